#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "screen/terminal_device.h"
#include "shell/pick_commands.h"
#include "shell/pick_row_source.h"
#include "shell/status_line.h"

struct PickWindowSettings {
    // The text attribute in force when the window is built: the rows' colour.
    std::uint8_t TextAttr = 0x07;
    // Browse only (the builder's -v): '+' toggles, '*' is unbound, typed
    // characters do not search, the mouse buttons are not bound.
    bool ViewOnly = false;
    // Rows start with their alternate text.
    bool ShowAlternate = false;
    // TAB and Shift-TAB switch between the two texts when the rows have an
    // alternate one (the builder).
    bool AlternateSwitch = false;
    // F1; nothing happens when empty. The screen under it must be as before
    // when it returns.
    std::function<void()> HelpRequest;
    // After a resize: redraw what lies outside the window (the heading rows);
    // the screen is blank when it is called.
    std::function<void()> RedrawBackground;
};

// The scrolling multiple-choice list: one row per entry from row Top down,
// full width, a marker column in front; ENTER accepts, ESC abandons.
class PickWindow {
public:
    // Fills the rectangle from column left, row top to column right, row
    // bottom - 1 (row bottom stays free for error messages), shortened to the
    // number of rows.
    PickWindow(TerminalDevice& terminal,
               PickRowSource& rows,
               int left,
               int top,
               int right,
               int bottom,
               PickWindowSettings settings);

    // Draws the window (saving what it covers) and runs its commands until
    // ENTER or ESC. On ENTER the marked rows are written to the row source.
    void Process();
    // Removes the window and puts back what it covered.
    void Erase();

    // Accept (3) after ENTER (or both mouse buttons), Abandon (4) after ESC
    // (or the right button), None (0) when an error ended the window.
    PickCommand LastCommand() const { return Last; }

    // State, for the caller and for tests (rows count from 0).
    std::size_t CurrentRow() const { return Current; }
    std::size_t FirstShownRow() const { return First; }
    bool IsMarked(std::size_t row) const { return row < Marks.size() && Marks[row]; }
    bool ShowsAlternate() const { return Alternate; }
    const std::string& SearchText() const { return Search; }
    int WindowTop() const { return Top; }
    int WindowHeight() const { return Height; }

private:
    void Layout();
    void Draw();
    void DrawRow(std::size_t row);
    void Relayout();
    void Run(PickCommand command, std::uint16_t key);
    void MoveTo(std::size_t row);
    void SetMark(std::size_t row, bool marked);
    void MarkRange(std::size_t from, std::size_t to, bool marked);
    bool SearchFor(char typed);
    bool FindFrom(std::size_t start, const std::string& prefix, std::size_t& found) const;
    std::uint16_t ReadKey();
    std::uint8_t RowAttr() const;
    bool ReportError(std::uint16_t code, const std::string& message);

    TerminalDevice& Terminal;
    PickRowSource& Rows;
    PickWindowSettings Settings;
    PickKeyTable Keys;
    std::size_t Count;
    int Left, Top, Right, Bottom;
    int Height = 1;
    bool ToScreenEdge;
    bool Colour;
    std::size_t Current = 0;
    std::size_t First = 0;
    std::vector<bool> Marks;
    std::optional<std::size_t> BlockStart;
    bool Alternate;
    bool ClickPending = false;  // a click's mark does not move the highlight
    std::string Search;
    PickCommand Last = PickCommand::None;
    bool Shown = false;
    CellBlock Covered;
    MousePoint MouseCell;
};

// Builds a pick window when the terminal can show one; nullptr when
// standard input and output are no terminal. status receives the number a
// failure reports.
std::unique_ptr<PickWindow> ConstructPickWindow(TerminalDevice& terminal,
                                                PickRowSource& rows,
                                                int left,
                                                int top,
                                                int right,
                                                int bottom,
                                                const PickWindowSettings& settings,
                                                int& status);
