#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One character cell of the screen. A double-width character fills its own
// cell and the Continuation cell to its right. Combining marks (of no width)
// ride on the character before them: up to MaxMarks, 0 where none.
struct Cell {
    static constexpr int MaxMarks = 2;
    char32_t Char = U' ';
    std::uint8_t Attr = 0x07;
    bool Continuation = false;
    char32_t Marks[MaxMarks] = {};
    bool operator==(const Cell&) const = default;
};

// A saved rectangle of cells (rows and columns 1-based, inclusive).
struct CellBlock {
    int Top = 1, Left = 1, Bottom = 0, Right = 0;
    std::vector<Cell> Cells;  // row by row
};

// The screen as memory: W x H cells, each a code point and a PC text
// attribute byte, plus a cursor. Everything is drawn here first; a terminal
// session only copies it to the terminal. Rows and columns count from 1;
// writes outside the screen are clipped.
class CellScreen {
public:
    CellScreen(int width = 80, int height = 25, std::uint8_t attr = 0x07);

    int Width() const { return W; }
    int Height() const { return H; }
    // New size; the cells are blanked in attr.
    void Resize(int width, int height, std::uint8_t attr = 0x07);

    const Cell& At(int row, int column) const;

    // Writes code points from (row, column) on, clipped at the right edge;
    // a double-width character that does not fit becomes a blank. Returns the
    // column after the last one written.
    int Write(int row, int column, std::u32string_view text, std::uint8_t attr);
    // One character (of width 1 or 2) at (row, column).
    void Put(int row, int column, char32_t c, std::uint8_t attr);
    // A combining mark on the character at (row, column); dropped where it is
    // no combining mark (IsCombiningMark), where the cell holds no character
    // of its own, or where it has no room for another mark.
    void AddMark(int row, int column, char32_t mark);
    void Fill(int top, int left, int bottom, int right, char32_t c, std::uint8_t attr);
    void Clear(std::uint8_t attr) { Fill(1, 1, H, W, U' ', attr); }
    // Changes the attribute of a rectangle, keeping the characters.
    void Paint(int top, int left, int bottom, int right, std::uint8_t attr);

    CellBlock Save(int top, int left, int bottom, int right) const;
    // Puts a saved block back at its place, clipped to the current size.
    void Restore(const CellBlock& block);

    void SetCursor(int row, int column) {
        CursorRowValue = row;
        CursorColumnValue = column;
    }
    int CursorRow() const { return CursorRowValue; }
    int CursorColumn() const { return CursorColumnValue; }
    void ShowCursor(bool visible) { CursorShown = visible; }
    bool CursorVisible() const { return CursorShown; }

    // The characters of a row as UTF-8, marks after their character
    // (continuation cells left out).
    std::string RowText(int row) const;
    // The attributes of columns left..right of a row.
    std::vector<std::uint8_t> RowAttrs(int row, int left, int right) const;

private:
    bool Inside(int row, int column) const { return row >= 1 && row <= H && column >= 1 && column <= W; }
    Cell& CellAt(int row, int column) { return Cells[static_cast<std::size_t>((row - 1) * W + (column - 1))]; }
    const Cell& CellAt(int row, int column) const {
        return Cells[static_cast<std::size_t>((row - 1) * W + (column - 1))];
    }
    // Overwriting one half of a double-width character blanks the other half.
    void Unpair(int row, int column);
    void SetCell(int row, int column, const Cell& cell);

    int W, H;
    std::vector<Cell> Cells;
    int CursorRowValue = 1, CursorColumnValue = 1;
    bool CursorShown = true;
};
