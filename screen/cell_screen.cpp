/*
 * Keeps the screen as a row-major vector of W*H cells addressed from 1. Every write keeps one
 * rule: a double-width character is a lead cell followed by a Continuation cell, and overwriting
 * either half blanks the other through Unpair. Write lays out text by display width and hangs
 * zero-width marks on the last character written. Save and Restore copy rectangles and mend pairs
 * cut by an edge.
 */
#include "screen/cell_screen.h"
#include <algorithm>
#include "platform/unicode.h"

CellScreen::CellScreen(int width, int height, std::uint8_t attr) : W(0), H(0) {
    Resize(width, height, attr);
}

void CellScreen::Resize(int width, int height, std::uint8_t attr) {
    // Sizes below 1 become 1, so the screen always has at least one cell.
    W = std::max(width, 1);
    H = std::max(height, 1);
    Cells.assign(static_cast<std::size_t>(W * H), Cell{U' ', attr, false});
}

const Cell& CellScreen::At(int row, int column) const {
    // Reads outside the screen get a shared default cell, a space in 0x07, instead of indexing
    // past the vector.
    static const Cell outside{};
    return Inside(row, column) ? CellAt(row, column) : outside;
}

void CellScreen::Unpair(int row, int column) {
    Cell& cell = CellAt(row, column);
    // Overwriting a continuation blanks its lead to the left; column > 1 guards the left edge.
    if (cell.Continuation && column > 1) {
        Cell& left = CellAt(row, column - 1);
        left.Char = U' ';
    }
    // Overwriting a lead whose right neighbour is its continuation turns that neighbour into a
    // plain blank.
    if (!cell.Continuation && column < W && CellAt(row, column + 1).Continuation) {
        Cell& right = CellAt(row, column + 1);
        right.Continuation = false;
        right.Char = U' ';
    }
}

void CellScreen::SetCell(int row, int column, const Cell& cell) {
    if (!Inside(row, column))
        return;
    Unpair(row, column);
    CellAt(row, column) = cell;
}

void CellScreen::Put(int row, int column, char32_t c, std::uint8_t attr) {
    if (!Inside(row, column))
        return;
    if (DisplayWidth(c) == 2) {
        // A wide character in the last column has no room for its second half, so a blank goes
        // there instead.
        if (column == W) {
            SetCell(row, column, Cell{U' ', attr, false});
            return;
        }
        SetCell(row, column, Cell{c, attr, false});
        // The right cell may be the lead of another wide character; Unpair blanks that character's
        // continuation before the cell is taken.
        Unpair(row, column + 1);
        CellAt(row, column + 1) = Cell{U' ', attr, true};
        return;
    }
    SetCell(row, column, Cell{c, attr, false});
}

void CellScreen::AddMark(int row, int column, char32_t mark) {
    if (!Inside(row, column) || !IsCombiningMark(mark))
        return;
    Cell& cell = CellAt(row, column);
    if (cell.Continuation)
        return;
    for (char32_t& slot : cell.Marks)
        if (slot == 0) {
            slot = mark;
            return;
        }
}

int CellScreen::Write(int row, int column, std::u32string_view text, std::uint8_t attr) {
    int last = 0;  // column of the last character written, for the marks after it
    for (char32_t c : text) {
        int width = DisplayWidth(c);
        if (width == 0) {
            // Combining marks and the like have no cell of their own.
            if (last != 0)
                AddMark(row, last, c);
            continue;
        }
        if (column > W)
            break;
        last = 0;
        // Characters left of column 1 are skipped but still advance column, so text that starts
        // off-screen keeps its place.
        if (column >= 1) {
            Put(row, column, c, attr);
            // A wide character that did not fit became a blank: no marks on it.
            if (At(row, column).Char == c)
                last = column;
        }
        column += width;
    }
    // A wide character put at column 80 of an 80-column screen leaves column at 82, returned as
    // 81.
    return std::min(column, W + 1);
}

void CellScreen::Fill(int top, int left, int bottom, int right, char32_t c, std::uint8_t attr) {
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, H);
    right = std::min(right, W);
    for (int r = top; r <= bottom; ++r)
        for (int col = left; col <= right; ++col)
            Put(r, col, c, attr);
}

void CellScreen::Paint(int top, int left, int bottom, int right, std::uint8_t attr) {
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, H);
    right = std::min(right, W);
    for (int r = top; r <= bottom; ++r)
        for (int col = left; col <= right; ++col)
            CellAt(r, col).Attr = attr;
}

// The clipped bounds are stored in the block so that Restore walks exactly the cells saved; an
// empty clip leaves no cells.
CellBlock CellScreen::Save(int top, int left, int bottom, int right) const {
    CellBlock block;
    block.Top = std::max(top, 1);
    block.Left = std::max(left, 1);
    block.Bottom = std::min(bottom, H);
    block.Right = std::min(right, W);
    for (int r = block.Top; r <= block.Bottom; ++r)
        for (int col = block.Left; col <= block.Right; ++col)
            block.Cells.push_back(CellAt(r, col));
    return block;
}

void CellScreen::Restore(const CellBlock& block) {
    std::size_t i = 0;
    for (int r = block.Top; r <= block.Bottom; ++r) {
        for (int col = block.Left; col <= block.Right; ++col, ++i) {
            if (!Inside(r, col))
                continue;
            // i also advances for skipped cells, which keeps it in step with the block's
            // row-by-row order after the screen has shrunk.
            Cell cell = block.Cells[i];
            // A half of a double-width character cut off by the block's edge
            // or by a smaller screen becomes a blank.
            if (cell.Continuation && (col == block.Left))
                cell = Cell{U' ', cell.Attr, false};
            if (!cell.Continuation && DisplayWidth(cell.Char) == 2 && (col == block.Right || col == W))
                cell = Cell{U' ', cell.Attr, false};
            // A continuation is stored directly, because SetCell's Unpair would blank the lead
            // just restored to its left.
            if (cell.Continuation)
                CellAt(r, col) = cell;
            else
                SetCell(r, col, cell);
        }
    }
}

std::string CellScreen::RowText(int row) const {
    std::string out;
    if (row < 1 || row > H)
        return out;
    for (int col = 1; col <= W; ++col) {
        const Cell& cell = CellAt(row, col);
        if (cell.Continuation)
            continue;
        out += EncodeUtf8(cell.Char);
        for (char32_t mark : cell.Marks)
            if (mark != 0)
                out += EncodeUtf8(mark);
    }
    return out;
}

std::vector<std::uint8_t> CellScreen::RowAttrs(int row, int left, int right) const {
    std::vector<std::uint8_t> out;
    for (int col = left; col <= right; ++col)
        out.push_back(At(row, col).Attr);
    return out;
}
