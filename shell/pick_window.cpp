/*
 * Implements the scrolling pick list. Process reads keys through ReadKey, maps them to commands
 * with the key table, applies each one in Run and redraws after every command. Current is the
 * highlighted row and First the top shown row; MoveTo keeps Current inside the Height rows that
 * start at First. The cells under the window are saved in Covered so that Erase can restore them.
 * Marks holds one flag per row and reaches the row source only when the loop ends with Accept,
 * while a resize goes through Relayout, which resizes, clamps the scroll and redraws.
 */
#include "shell/pick_window.h"

#include <algorithm>
#include <new>
#include "services/text_chars.h"
#include "shell/fatal_error_handler.h"
#include "shell/screen_attributes.h"
#include "shell/screen_text.h"

namespace {
// Once the search text holds this many characters, the next typed character clears it and is not
// added.
constexpr std::size_t SearchLimit = 15;
constexpr std::size_t WheelRows = 3;  // rows a notch of the mouse wheel moves
constexpr std::uint16_t NoItemsCode = 28200;
// Also the status ConstructPickWindow reports when building the window runs out of memory.
constexpr std::uint16_t NoMemoryCode = 8;
// The control byte written in front of a marked row; ScreenChars turns it into a visible glyph.
const std::string Marker = "\x10";
}  // namespace

// Keys is built from the member Settings, not from the moved-from parameter, which works because
// Settings is declared before Keys; the mouse is bound only outside view-only mode. ToScreenEdge
// is set when the rectangle reaches the screen's width and height, so that Relayout can make it
// follow a resize.
PickWindow::PickWindow(TerminalDevice& terminal,
                       PickRowSource& rows,
                       int left,
                       int top,
                       int right,
                       int bottom,
                       PickWindowSettings settings)
    : Terminal(terminal),
      Rows(rows),
      Settings(std::move(settings)),
      Keys(Settings.ViewOnly, !Settings.ViewOnly),
      Count(rows.RowCount()),
      Left(left),
      Top(top),
      Right(right),
      Bottom(bottom),
      ToScreenEdge(right >= terminal.Screen().Width() && bottom >= terminal.Screen().Height()),
      Colour(terminal.ColourDisplay()),
      Alternate(Settings.ShowAlternate) {
    Layout();
}

void PickWindow::Layout() {
    // Height is the smaller of the rows between Top and Bottom and the row count, but never below
    // 1: Top 3, Bottom 25 and 40 rows give 22, 5 rows give 5 and 0 rows give 1.
    int lines = std::max(Bottom - Top, 1);
    Height = static_cast<int>(std::max<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(lines), Count), 1));
}

std::uint8_t PickWindow::RowAttr() const {
    return DisplayAttr(Settings.TextAttr, Colour);
}

void PickWindow::DrawRow(std::size_t row) {
    // Rows that are scrolled out of view or past the end are not drawn.
    if (row < First || row >= First + static_cast<std::size_t>(Height) || row >= Count)
        return;
    CellScreen& screen = Terminal.Screen();
    int y = Top + static_cast<int>(row - First);
    // The current row always uses HighlightAttr, whatever the display; every other row uses the
    // text attribute in its colour or monochrome form.
    std::uint8_t attr = row == Current ? HighlightAttr : RowAttr();
    // The whole width is blanked first, so a shorter text leaves nothing behind from the row drawn
    // there before.
    screen.Fill(y, Left, y, Right, U' ', attr);
    std::string text = (Marks[row] ? Marker : std::string(" ")) + Rows.RowText(row, Alternate);
    WriteScreenTextUpTo(screen, y, Left, text, attr, Right);
}

void PickWindow::Draw() {
    for (std::size_t row = First; row < First + static_cast<std::size_t>(Height) && row < Count; ++row)
        DrawRow(row);
    CellScreen& screen = Terminal.Screen();
    screen.ShowCursor(false);
    // The mouse cell glyph is put only when the last click lies inside the window, and never in
    // view-only mode.
    if (!Settings.ViewOnly && MouseCell.Row >= Top && MouseCell.Row < Top + Height && MouseCell.Column >= Left &&
        MouseCell.Column <= Right)
        screen.Put(MouseCell.Row, MouseCell.Column, Cp437ToUnicode(0x04),
                   Colour ? MouseCellColourAttr : MouseCellMonoAttr);
}

void PickWindow::Relayout() {
    CellScreen& screen = Terminal.Screen();
    if (Settings.RedrawBackground)
        Settings.RedrawBackground();
    // Only a window that reached the screen edges grows or shrinks with the screen; any other
    // window keeps its rectangle.
    if (ToScreenEdge) {
        Right = screen.Width();
        Bottom = screen.Height();
    }
    Layout();
    std::size_t height = static_cast<std::size_t>(Height);
    // First is clamped so that the last page stays full: with 30 rows, Height 10 and First 25,
    // First becomes 20. Current is then brought back into view.
    if (First + height > Count)
        First = Count > height ? Count - height : 0;
    if (Current < First)
        First = Current;
    if (Current >= First + height)
        First = Current - height + 1;
    // The cells are saved again after the background is redrawn, so Erase puts back the new-size
    // background.
    Covered = screen.Save(Top, Left, Top + Height - 1, Right);
    Draw();
}

bool PickWindow::ReportError(std::uint16_t code, const std::string& message) {
    FatalErrorHandler(Terminal, 0, code, message, Settings.TextAttr);
    return code / 10000 != 0 && code / 10000 < 4;
}

void PickWindow::Process() {
    // Last stays None on both early returns, so no mark reaches the row source.
    Last = PickCommand::None;
    if (Count == 0) {
        // Nothing to pick from: the error is shown and the window ends.
        ReportError(NoItemsCode, "No items to pick");
        return;
    }
    try {
        // Allocating one flag per row can throw bad_alloc; that is reported like any other error
        // and the window ends.
        Marks.assign(Count, false);
    } catch (const std::bad_alloc&) {
        ReportError(NoMemoryCode, "Insufficient memory");
        return;
    }
    // Each run starts on the first row with no marks, no search text and no block start.
    Current = 0;
    First = 0;
    Search.clear();
    BlockStart.reset();
    ClickPending = false;
    CellScreen& screen = Terminal.Screen();
    // The cells are saved before the first draw, and Shown lets Erase know there is something to
    // restore.
    Covered = screen.Save(Top, Left, Top + Height - 1, Right);
    Shown = true;
    Draw();
    for (;;) {
        std::uint16_t key = ReadKey();
        // A resize is handled before the key table sees the key, so it never becomes a command.
        if (key == Key::ScreenResized) {
            Relayout();
            continue;
        }
        PickCommand command = Keys.CommandFor(key);
        // Accept and Abandon end the loop without going through Run.
        if (command == PickCommand::Accept || command == PickCommand::Abandon) {
            Last = command;
            break;
        }
        Run(command, key);
        Draw();
    }
    // Marks are written back only on Accept, in row order.
    if (Last == PickCommand::Accept)
        for (std::size_t row = 0; row < Count; ++row)
            if (Marks[row])
                Rows.SetMarked(row);
}

void PickWindow::Erase() {
    // Erase does nothing when it is called before Process or a second time.
    if (!Shown)
        return;
    Terminal.Screen().Restore(Covered);
    Shown = false;
}

std::uint16_t PickWindow::ReadKey() {
    std::uint16_t key = Terminal.ReadKey();
    // Both mouse buttons read as ENTER, so the key table turns them into Accept.
    if (key == Key::MouseBoth)
        return Key::Enter;
    // TAB switches the shown text and redraws at once, but the key is still returned and passed to
    // the key table.
    if ((key == Key::Tab || key == Key::ShiftTab) && Settings.AlternateSwitch && Rows.HasAlternate()) {
        Alternate = !Alternate;
        Draw();
    }
    return key;
}

void PickWindow::MoveTo(std::size_t row) {
    Current = row;
    std::size_t height = static_cast<std::size_t>(Height);
    // The view scrolls by the least needed: Current 25 with First 10 and Height 10 gives First 16.
    if (Current < First)
        First = Current;
    if (Current >= First + height)
        First = Current - height + 1;
}

void PickWindow::SetMark(std::size_t row, bool marked) {
    Marks[row] = marked;
    // A mark made by a click leaves the highlight on the clicked row. Any other mark on the
    // current row moves the highlight down one row, so repeated Space marks consecutive rows.
    // ClickPending covers a single SetMark only.
    if (ClickPending) {
        ClickPending = false;
        return;
    }
    if (row == Current && Current + 1 < Count)
        MoveTo(Current + 1);
}

void PickWindow::MarkRange(std::size_t from, std::size_t to, bool marked) {
    // Each SetMark that hits the current row advances it, so the highlight follows a range that
    // starts at or before Current: ToggleAll over 5 rows from row 0 leaves Current at 4.
    for (std::size_t row = from; row <= to; ++row)
        SetMark(row, marked);
}

bool PickWindow::FindFrom(std::size_t start, const std::string& prefix, std::size_t& found) const {
    // The search starts at start itself and wraps around. The row text is upper-cased and compared
    // as a prefix; a text shorter than the prefix does not match.
    for (std::size_t step = 0; step < Count; ++step) {
        std::size_t row = (start + step) % Count;
        std::string text = UpperAscii(Rows.RowText(row, Alternate));
        if (text.compare(0, prefix.size(), prefix) == 0) {
            found = row;
            return true;
        }
    }
    return false;
}

bool PickWindow::SearchFor(char typed) {
    if (Search.size() >= SearchLimit) {
        Search.clear();
        return false;
    }
    std::string letter = UpperAscii(std::string(1, typed));
    Search += letter;
    std::size_t found = 0;
    // The extended search starts at the current row, so the highlight stays where it is while that
    // row still matches.
    if (FindFrom(Current, Search, found)) {
        MoveTo(found);
        return true;
    }
    // When the extended text fails, a new search begins with only the typed letter from the next
    // row: with "AL" on ALPHA, typing B fails on "ALB" and then finds BETA from "B". Count is at
    // least 1 here because Process returns when there are no rows.
    if (Search.size() > 1) {
        Search = letter;
        if (FindFrom((Current + 1) % Count, Search, found)) {
            MoveTo(found);
            return true;
        }
    }
    Search.clear();
    return false;
}

void PickWindow::Run(PickCommand command, std::uint16_t key) {
    // Any command other than a typed character ends the incremental search.
    if (command != PickCommand::Search)
        Search.clear();
    std::size_t height = static_cast<std::size_t>(Height);
    switch (command) {
    case PickCommand::Up:
    case PickCommand::Left:
        if (Current > 0)
            MoveTo(Current - 1);
        break;
    case PickCommand::Down:
    case PickCommand::Right:
        if (Current + 1 < Count)
            MoveTo(Current + 1);
        break;
    case PickCommand::WheelUp:
        // Both wheel moves clamp: Current 2 moves up to 0, and a move down stops at the last row.
        MoveTo(Current > WheelRows ? Current - WheelRows : 0);
        break;
    case PickCommand::WheelDown:
        MoveTo(std::min(Current + WheelRows, Count - 1));
        break;
    case PickCommand::PageUp:
        // Page Up scrolls the view and the highlight by one page each, both clamped at 0: with
        // Height 10, First 12 and Current 15 it gives First 2 and Current 5.
        First = First >= height ? First - height : 0;
        MoveTo(Current >= height ? Current - height : 0);
        break;
    case PickCommand::PageDown: {
        // With 25 rows, Height 10, First 10 and Current 12, lastFirst is 15, First becomes 15 and
        // Current becomes 22.
        std::size_t lastFirst = Count > height ? Count - height : 0;
        First = std::min(First + height, lastFirst);
        MoveTo(std::min(Current + height, Count - 1));
        break;
    }
    case PickCommand::FirstRow:
        MoveTo(0);
        break;
    case PickCommand::LastRow:
        MoveTo(Count - 1);
        break;
    case PickCommand::Mark:
        SetMark(Current, true);
        break;
    case PickCommand::Unmark:
        SetMark(Current, false);
        break;
    case PickCommand::Toggle:
        SetMark(Current, !Marks[Current]);
        break;
    case PickCommand::ToggleAll:
        // Marks every row when none is marked; otherwise unmarks every row.
        MarkRange(0, Count - 1, std::find(Marks.begin(), Marks.end(), true) == Marks.end());
        break;
    case PickCommand::UnmarkAll:
        MarkRange(0, Count - 1, false);
        break;
    case PickCommand::BlockBegin:
        BlockStart = Current;
        break;
    case PickCommand::BlockEnd:
        // A block end above the block start marks nothing; in both cases the block start is
        // cleared.
        if (BlockStart && Current >= *BlockStart)
            MarkRange(*BlockStart, Current, true);
        BlockStart.reset();
        break;
    case PickCommand::Help:
        // The screen size is compared before and after the help. Only a changed size clears the
        // screen and relays out the window; otherwise the help must leave the screen as it found
        // it.
        if (Settings.HelpRequest) {
            CellScreen& screen = Terminal.Screen();
            int width = screen.Width(), screenHeight = screen.Height();
            Settings.HelpRequest();
            if (Terminal.Screen().Width() != width || Terminal.Screen().Height() != screenHeight) {
                Terminal.Screen().Clear(Settings.TextAttr);
                Relayout();
            }
        }
        break;
    case PickCommand::MouseSelect: {
        // The click point is kept so that Draw shows it, even when the click falls outside the
        // rows.
        MouseCell = Terminal.LastMousePoint();
        int line = MouseCell.Row - Top;
        if (line < 0 || line >= Height || MouseCell.Column < Left || MouseCell.Column > Right)
            break;
        std::size_t row = First + static_cast<std::size_t>(line);
        if (row >= Count)
            break;
        MoveTo(row);
        // Set before SetMark, so the toggle does not move the highlight.
        ClickPending = true;
        SetMark(row, !Marks[row]);
        break;
    }
    case PickCommand::Search:
        // The low byte of the key word is the typed character.
        SearchFor(static_cast<char>(key & 0xFF));
        break;
    default:
        break;
    }
}

std::unique_ptr<PickWindow> ConstructPickWindow(TerminalDevice& terminal,
                                                PickRowSource& rows,
                                                int left,
                                                int top,
                                                int right,
                                                int bottom,
                                                const PickWindowSettings& settings,
                                                int& status) {
    // status stays 0 on success, is NoTerminalStatus without a full screen and NoMemoryCode when
    // allocation fails.
    status = 0;
    if (!terminal.FullScreenAvailable()) {
        status = NoTerminalStatus;
        return nullptr;
    }
    try {
        return std::make_unique<PickWindow>(terminal, rows, left, top, right, bottom, settings);
    } catch (const std::bad_alloc&) {
        status = NoMemoryCode;
        return nullptr;
    }
}
