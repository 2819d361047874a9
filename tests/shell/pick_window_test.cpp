/*
 * Drives PickWindow and RunPickScreen with scripted keys and mouse events on a cell terminal. Each
 * test checks the drawn screen, the current and first shown rows, the marks, the search buffer or
 * the command the session ends with. PickRun builds the terminal, a VectorRows source and the
 * window in that order, because the window is built from the first two. Each snapshot is the
 * screen at the moment an input was read. Marks held in the window reach the row source only when
 * the session is accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "screen/terminal_scripted.h"
#include "shell/pick_screen.h"
#include "shell/pick_window.h"
#include "shell/screen_attributes.h"
#include "shell_test_rows.h"

namespace {

// A pick window on rows 3..H-1 of a scripted terminal.
struct PickRun {
    ScriptedTerminal Terminal;
    VectorRows Rows;
    PickWindow Window;

    // The window gets column 1, row 3 and the full width and height, and its rows run from row 3
    // to the row above the bottom, so 25 lines hold at most 22 rows.
    PickRun(std::vector<std::string> rows,
            std::initializer_list<std::uint16_t> keys,
            PickWindowSettings settings = {},
            int width = 80,
            int height = 25,
            std::vector<std::string> alternates = {})
        : Terminal(width, height),
          Rows(std::move(rows), std::move(alternates)),
          Window(Terminal, Rows, 1, 3, width, height, std::move(settings)) {
        Terminal.AddKeys(keys);
    }
    void Process() {
        Window.Process();
        EXPECT_EQ(Terminal.KeysLeft(), 0u) << "the window ended before all keys were read";
    }
    // The window's own marks, which are not the flags written back to Rows.
    std::vector<bool> Marks() const {
        std::vector<bool> marks;
        for (std::size_t i = 0; i < Rows.RowCount(); ++i)
            marks.push_back(Window.IsMarked(i));
        return marks;
    }
    // The screen as it stood when the last key was read.
    const CellScreen& LastScreen() const { return Terminal.Snapshots.back(); }
};

// 'x' gives true and any other character false.
std::vector<bool> Bits(const std::string& pattern) {
    std::vector<bool> bits;
    for (char c : pattern)
        bits.push_back(c == 'x');
    return bits;
}

const std::string Triangle = "\u25BA";  // the marker byte 0x10 on screen

TEST(PickWindowLayout, FiveRowsStandOnRowsThreeToSevenWithMarkerColumn) {
    PickRun run(NumberedRows(5), {Key::Down, Key::Insert, Key::Escape});
    run.Process();
    const CellScreen& screen = run.LastScreen();
    // The window shrinks to its five rows on screen rows 3 to 7, and the rows below stay blank.
    EXPECT_EQ(run.Window.WindowHeight(), 5);
    EXPECT_EQ(screen.RowText(3), " row 01" + std::string(73, ' '));
    // Column 1 holds the marker, a space or the triangle once Insert has marked the second row;
    // the text starts in column 2 and is padded to column 80.
    EXPECT_EQ(screen.RowText(4), Triangle + "row 02" + std::string(73, ' '));
    EXPECT_EQ(screen.RowText(7), " row 05" + std::string(73, ' '));
    for (int row = 8; row <= 25; ++row)
        EXPECT_EQ(screen.RowText(row), std::string(80, ' ')) << "row " << row;
    // The highlight moved on to row 3 of the list after the mark.
    EXPECT_EQ(screen.At(5, 1).Attr, HighlightAttr);
    // The highlight spans all 80 columns, and the row it left goes back to the default 0x07.
    EXPECT_EQ(screen.At(5, 80).Attr, HighlightAttr);
    EXPECT_EQ(screen.At(4, 1).Attr, 0x07);
    EXPECT_FALSE(screen.CursorVisible());
}

TEST(PickWindowLayout, RowsAreCutAtTheRightEdgeAndPaddedInTheirAttribute) {
    PickWindowSettings settings;
    settings.TextAttr = 0x1E;
    PickRun run({std::string(100, 'a'), "short"}, {Key::Escape}, settings);
    run.Process();
    const CellScreen& screen = run.LastScreen();
    // 79 of the 100 letters fit after the marker column. The short row is padded with spaces in
    // TextAttr, while the first row, being current, carries the highlight.
    EXPECT_EQ(screen.RowText(3), " " + std::string(79, 'a'));
    EXPECT_EQ(screen.RowText(4), " short" + std::string(74, ' '));
    EXPECT_EQ(screen.At(4, 80).Attr, 0x1E);
    EXPECT_EQ(screen.At(3, 80).Attr, HighlightAttr);
}

TEST(PickWindowLayout, DoubleWidthAndCodePage437TextShowAsCharacters) {
    // UTF-8 with a wide character, and a code page 437 byte (0x82, e acute).
    PickRun run({"\xE6\x97\xA5 x", "caf\x82"}, {Key::Escape});
    run.Process();
    const CellScreen& screen = run.LastScreen();
    // The wide character takes columns 2 and 3, the second as a continuation cell, and the space
    // and x follow in columns 4 and 5.
    EXPECT_EQ(screen.At(3, 2).Char, U'\u65E5');
    EXPECT_TRUE(screen.At(3, 3).Continuation);
    EXPECT_EQ(screen.At(3, 5).Char, U'x');
    EXPECT_EQ(screen.RowText(4).substr(0, 6), " caf\u00E9");
}

TEST(PickWindowLayout, ARowIsCutAtTheEdgeByColumnsNeverInsideACharacter) {
    const std::string wide = "\xE6\x97\xA5";
    // After the marker column and 78 letters one column is left: too narrow
    // for the wide character, which is left out whole.
    PickRun run({std::string(78, 'a') + wide, std::string(77, 'b') + wide + "c"}, {Key::Escape});
    run.Process();
    const CellScreen& screen = run.LastScreen();
    // Column 80 is a blank, not half a character, and it is still highlighted because row 3 is
    // current.
    EXPECT_EQ(screen.RowText(3), " " + std::string(78, 'a') + " ");
    EXPECT_FALSE(screen.At(3, 80).Continuation);
    EXPECT_EQ(screen.At(3, 80).Attr, HighlightAttr);
    // Where it fits it takes the last two columns, and what follows is cut.
    EXPECT_EQ(screen.RowText(4), " " + std::string(77, 'b') + wide);
    EXPECT_TRUE(screen.At(4, 80).Continuation);
}

TEST(PickWindowLayout, MonochromeDisplayMapsTheRowAttribute) {
    PickWindowSettings settings;
    settings.TextAttr = 0x1E;
    PickRun run(NumberedRows(3), {Key::Escape}, settings);
    run.Terminal.Colour = false;
    // A second window is built after colour is turned off: its TextAttr 1E shows as 0F, while the
    // current row keeps HighlightAttr.
    PickWindow window(run.Terminal, run.Rows, 1, 3, 80, 25, settings);
    run.Terminal.AddKey(Key::Escape);
    window.Process();
    const CellScreen& screen = run.Terminal.Snapshots.back();
    EXPECT_EQ(screen.At(4, 10).Attr, 0x0F);
    EXPECT_EQ(screen.At(3, 10).Attr, HighlightAttr);
}

TEST(PickWindowLayout, MonochromeMappingTable) {
    struct Case {
        std::uint8_t In, Out;
    } cases[] = {
        {0x00, 0x00}, {0x01, 0x01}, {0x02, 0x07}, {0x07, 0x07}, {0x0D, 0x07}, {0x0E, 0x0F},
        {0x0F, 0x0F}, {0x10, 0x70}, {0x11, 0x01}, {0x17, 0x07}, {0x1E, 0x0F}, {0x1F, 0x0F},
        {0x20, 0x70}, {0x4F, 0x70}, {0x70, 0x70}, {0x80, 0x80}, {0x9F, 0x8F}, {0xF0, 0xF0},
    };
    // Each pair pins one input to MonochromeAttr's output; 1E to 0F matches the window test above.
    for (const Case& c : cases)
        EXPECT_EQ(MonochromeAttr(c.In), c.Out) << std::hex << int(c.In);
    // SwapNibbles exchanges the high and low four bits, so 1F becomes F1.
    EXPECT_EQ(SwapNibbles(0x07), 0x70);
    EXPECT_EQ(SwapNibbles(0x1F), 0xF1);
}

TEST(PickWindowScreen, HintLineFillsEightyColumnsAndIsCentredOnWiderScreens) {
    const std::string hint =
        "* selects all\u2502\u2191 or \u2193 Selects\u2502+ Marks  - Unmarks\u2502"
        "Space Toggles marks\u2502ENTER to end";
    // On 80 columns the hint fills the row exactly. On 132 columns, (132 - 80) / 2 = 26 blanks
    // stand on each side, and the whole row is in 0x70.
    for (int width : {80, 132}) {
        ScriptedTerminal terminal(width, 25);
        CapturedTextOutput output;
        ShellTexts texts;
        ShellContext context{terminal, output, texts, 0x07};
        VectorRows rows(NumberedRows(2));
        PickScreenSetup setup{"/home/u/docs/*.txt", "arc", {}};
        terminal.AddKey(Key::Escape);
        int status = -1;
        EXPECT_EQ(RunPickScreen(context, setup, rows, status), PickOutcome::Abandoned);
        const CellScreen& shown = terminal.Snapshots.back();
        std::string blanks(static_cast<std::size_t>((width - 80) / 2), ' ');
        EXPECT_EQ(shown.RowText(1), blanks + hint + blanks) << width;
        EXPECT_EQ(shown.At(1, 1).Attr, 0x70);
        EXPECT_EQ(shown.At(1, width).Attr, 0x70);
        // Row 2 joins the two headings with " ==> " in the context attribute 0x07.
        EXPECT_EQ(shown.RowText(2).substr(0, 27), "/home/u/docs/*.txt ==> arc ");
        EXPECT_EQ(shown.At(2, 1).Attr, 0x07);
        // Afterwards the screen is cleared and full-screen mode is left.
        EXPECT_EQ(terminal.Screen().RowText(1), std::string(static_cast<std::size_t>(width), ' '));
        EXPECT_EQ(terminal.Suspends, 1);
    }
}

TEST(PickWindowScreen, NoTerminalMeansNoWindow) {
    ScriptedTerminal terminal;
    terminal.FullScreen = false;
    CapturedTextOutput output;
    ShellTexts texts;
    ShellContext context{terminal, output, texts, 0x07};
    VectorRows rows(NumberedRows(2));
    int status = 0;
    // Without full-screen mode no window is built, status is set to NoTerminalStatus and no input
    // is read.
    EXPECT_EQ(RunPickScreen(context, PickScreenSetup{}, rows, status), PickOutcome::NotConstructed);
    EXPECT_EQ(status, NoTerminalStatus);
    EXPECT_EQ(terminal.Snapshots.size(), 0u);
}

TEST(PickWindowScreen, ResizeRedrawsHeadingsAndRowsAtTheNewSize) {
    ScriptedTerminal terminal(80, 25);
    CapturedTextOutput output;
    ShellTexts texts;
    ShellContext context{terminal, output, texts, 0x07};
    VectorRows rows(NumberedRows(30));
    terminal.AddKeys({Key::End});
    terminal.AddResize(100, 12);
    terminal.AddKeys({Key::Insert, Key::Enter});
    int status = 0;
    // End moves to row 30. After the resize to 100 by 12, Insert marks that row and Enter accepts.
    EXPECT_EQ(RunPickScreen(context, PickScreenSetup{"left", "right", {}}, rows, status), PickOutcome::Accepted);
    const CellScreen& shown = terminal.Snapshots.back();  // before ENTER, after the resize
    ASSERT_EQ(shown.Width(), 100);
    // The hint is recentred with (100 - 80) / 2 = 10 blanks, so its star stands in column 11.
    EXPECT_EQ(shown.RowText(1).substr(0, 11), "          *");
    EXPECT_EQ(shown.RowText(2).substr(0, 14), "left ==> right");
    // Rows 3..11 hold the last nine rows, the current (last) one highlighted.
    EXPECT_EQ(shown.RowText(11).substr(0, 9), Triangle + "row 30");
    EXPECT_EQ(shown.RowText(3).substr(0, 7), " row 22");
    EXPECT_EQ(shown.At(11, 100).Attr, HighlightAttr);
    // The bottom row stays outside the window at the new height too.
    EXPECT_EQ(shown.RowText(12), std::string(100, ' '));
    // Insert on the last row marks it and keeps the highlight there, and Enter writes the mark
    // back to index 29.
    EXPECT_TRUE(rows.Marked[29]);
}

// Keys to send, then the expected current row and first shown row, both counted from 0.
struct MoveCase {
    const char* Name;
    std::vector<std::uint16_t> Keys;
    std::size_t Current;
    std::size_t First;
};

// Each case runs on a fresh window with Escape queued after its keys. Ctrl-X, Ctrl-Z, Ctrl-D and
// Right move down; Ctrl-E, Ctrl-W, Ctrl-S and Left move up. Ctrl-C and Ctrl-R page, and Ctrl-Q
// before them goes to the end or the start. PageDown moves the highlight 22 rows and the first
// shown row with it, held at 30 - 22 = 8. 22 Downs reach row 22, one past the last shown, and
// scroll by one. Eight wheel notches reach 24, shown from 24 - 21 = 3.
TEST(PickWindowKeys, MovementKeys) {
    // 30 rows in a 22-line window.
    const MoveCase cases[] = {
        {"down", {Key::Down, Key::Down}, 2, 0},
        {"ctrl-x ctrl-z", {Key::Ctrl('X'), Key::Ctrl('Z')}, 2, 0},
        {"up at top", {Key::Up}, 0, 0},
        {"down then ctrl-e ctrl-w", {Key::Down, Key::Down, Key::Ctrl('E'), Key::Ctrl('W')}, 0, 0},
        {"right left", {Key::Right, Key::Right, Key::Left}, 1, 0},
        {"ctrl-d ctrl-s", {Key::Ctrl('D'), Key::Ctrl('D'), Key::Ctrl('S')}, 1, 0},
        {"page down", {Key::PageDown}, 22, 8},
        {"ctrl-c pages down", {Key::Ctrl('C')}, 22, 8},
        {"page down twice stops at the last row", {Key::PageDown, Key::PageDown}, 29, 8},
        {"page up", {Key::End, Key::PageUp}, 7, 0},
        {"ctrl-r pages up", {Key::End, Key::Ctrl('R')}, 7, 0},
        {"end", {Key::End}, 29, 8},
        {"home", {Key::End, Key::Home}, 0, 0},
        {"ctrl-q ctrl-c", {Key::Ctrl('Q'), Key::Ctrl('C')}, 29, 8},
        {"ctrl-q ctrl-r", {Key::End, Key::Ctrl('Q'), Key::Ctrl('R')}, 0, 0},
        {"scrolls one row past the bottom", std::vector<std::uint16_t>(22, Key::Down), 22, 1},
        // A notch of the wheel moves three rows, stopping at either end.
        {"wheel down", {Key::WheelDown, Key::WheelDown}, 6, 0},
        {"wheel up", {Key::End, Key::WheelUp}, 26, 8},
        {"wheel up near the top", {Key::Down, Key::Down, Key::WheelUp}, 0, 0},
        {"wheel down near the end", {Key::End, Key::Up, Key::WheelDown}, 29, 8},
        {"wheel scrolls the list", std::vector<std::uint16_t>(8, Key::WheelDown), 24, 3},
    };
    for (const MoveCase& c : cases) {
        ScriptedTerminal terminal(80, 25);
        VectorRows rows(NumberedRows(30));
        PickWindow window(terminal, rows, 1, 3, 80, 25, {});
        for (std::uint16_t key : c.Keys)
            terminal.AddKey(key);
        terminal.AddKey(Key::Escape);
        window.Process();
        EXPECT_EQ(window.CurrentRow(), c.Current) << c.Name;
        EXPECT_EQ(window.FirstShownRow(), c.First) << c.Name;
        EXPECT_EQ(terminal.KeysLeft(), 0u) << c.Name;
    }
}

// Keys, then the expected marks and the row, counted from 0, that holds the highlight.
struct MarkCase {
    const char* Name;
    std::vector<std::uint16_t> Keys;
    const char* Marks;  // x marked, . not
    std::size_t Current;
};

// On five rows, Insert and + mark, Del and - unmark, and Space toggles; each then moves the
// highlight down one row unless it is on the last. * (also Ctrl-Enter and the grey star) marks
// every row when none is marked, otherwise clears them all, and leaves the highlight on the last
// row. F7 or Ctrl-K B sets a block start; F8 or Ctrl-K K marks from it to the current row and
// moves below the block. F8 above the start or without one does nothing, and a start once used is
// forgotten.
TEST(PickWindowKeys, MarkingKeysAndTheAdvanceRule) {
    const MarkCase cases[] = {
        {"ins marks and moves on", {Key::Insert}, "x....", 1},
        {"plus marks (not toggles)", {Key::Char('+'), Key::Up, Key::Char('+')}, "x....", 1},
        {"space toggles", {Key::Space, Key::Up, Key::Space}, ".....", 1},
        {"del unmarks", {Key::Insert, Key::Up, Key::Delete}, ".....", 1},
        {"minus unmarks", {Key::Space, Key::Up, Key::Char('-')}, ".....", 1},
        {"marking the last row keeps the highlight there", {Key::End, Key::Insert, Key::Space, Key::Space}, "....x", 4},
        {"star marks all, highlight on the last row", {Key::Down, Key::Char('*')}, "xxxxx", 4},
        {"star again unmarks all", {Key::Char('*'), Key::Char('*')}, ".....", 4},
        {"star with one mark unmarks", {Key::Insert, Key::Char('*')}, ".....", 4},
        {"ctrl-enter is star", {Key::CtrlEnter}, "xxxxx", 4},
        {"the keypad's grey keys", {Key::GreyPlus, Key::GreyPlus, Key::Up, Key::GreyMinus}, "x....", 2},
        {"the keypad's grey star", {Key::GreyStar}, "xxxxx", 4},
        {"f7 f8 marks the block, highlight below it", {Key::Down, Key::F7, Key::Down, Key::Down, Key::F8}, ".xxx.", 4},
        {"ctrl-k b, ctrl-k k",
         {Key::Down, Key::Ctrl('K'), Key::Ctrl('B'), Key::Down, Key::Ctrl('K'), Key::Ctrl('K')},
         ".xx..",
         3},
        {"ctrl-k with letters", {Key::Ctrl('K'), Key::Char('b'), Key::Ctrl('K'), Key::Char('K')}, "x....", 1},
        {"f8 above the block start does nothing", {Key::Down, Key::Down, Key::F7, Key::Up, Key::F8}, ".....", 1},
        {"f8 without f7 does nothing", {Key::Down, Key::F8}, ".....", 1},
        {"f8 forgets the block start", {Key::F7, Key::F8, Key::F8}, "x....", 1},
        {"ctrl-k ctrl-h unmarks all", {Key::Insert, Key::Insert, Key::Ctrl('K'), Key::Ctrl('H')}, ".....", 4},
        {"ctrl-k backspace is ctrl-k ctrl-h", {Key::Insert, Key::Ctrl('K'), Key::Backspace}, ".....", 4},
        {"ctrl-k then another key is nothing", {Key::Ctrl('K'), Key::Down, Key::Insert}, "x....", 1},
    };
    // Ctrl-K followed by a key it does not combine with uses that key up. In the last case Down is
    // lost, so Insert marks row 0 and the highlight ends on 1. Ctrl-K Ctrl-H, or Ctrl-K Backspace,
    // clears every mark and, like *, leaves the highlight on the last row.
    for (const MarkCase& c : cases) {
        ScriptedTerminal terminal(80, 25);
        VectorRows rows(NumberedRows(5));
        PickWindow window(terminal, rows, 1, 3, 80, 25, {});
        for (std::uint16_t key : c.Keys)
            terminal.AddKey(key);
        terminal.AddKey(Key::Escape);
        window.Process();
        std::string marks;
        for (std::size_t i = 0; i < 5; ++i)
            marks += window.IsMarked(i) ? 'x' : '.';
        EXPECT_EQ(marks, c.Marks) << c.Name;
        EXPECT_EQ(window.CurrentRow(), c.Current) << c.Name;
    }
}

TEST(PickWindowResult, EnterWritesMarksBackAndLeavesOthersAlone) {
    PickRun run(NumberedRows(5), {Key::Down, Key::Insert, Key::Down, Key::Insert, Key::Enter});
    run.Rows.Marked[0] = true;  // a flag the caller set before stays
    run.Process();
    EXPECT_EQ(run.Window.LastCommand(), PickCommand::Accept);
    // Rows 1 and 3 were marked in the window and written back, while row 0 keeps the flag the
    // caller set.
    EXPECT_EQ(run.Rows.Marked, Bits("xx.x."));
    // SetMarked is called once for each row marked in the window, and no flag is cleared.
    EXPECT_EQ(run.Rows.SetMarkedCalls, 2);
}

TEST(PickWindowResult, EscapeLeavesEveryFlagAsItWas) {
    PickRun run(NumberedRows(5), {Key::Char('*'), Key::Escape});
    run.Rows.Marked[2] = true;
    run.Process();
    EXPECT_EQ(run.Window.LastCommand(), PickCommand::Abandon);
    // Escape discards the window's marks, even after * marked every row.
    EXPECT_EQ(run.Rows.Marked, Bits("..x.."));
    EXPECT_EQ(run.Rows.SetMarkedCalls, 0);
}

TEST(PickWindowResult, BothButtonsAcceptAndTheRightButtonAbandons) {
    PickRun accept(NumberedRows(3), {Key::Insert, Key::MouseBoth});
    accept.Process();
    EXPECT_EQ(accept.Window.LastCommand(), PickCommand::Accept);
    // Both buttons together accept like Enter; the right button alone abandons like Escape.
    EXPECT_EQ(accept.Rows.Marked, Bits("x.."));

    PickRun abandon(NumberedRows(3), {Key::Insert, Key::MouseRight});
    abandon.Process();
    EXPECT_EQ(abandon.Window.LastCommand(), PickCommand::Abandon);
    EXPECT_EQ(abandon.Rows.Marked, Bits("..."));
}

TEST(PickWindowResult, EnterWithNothingMarkedAcceptsAnEmptySelection) {
    PickRun run(NumberedRows(3), {Key::Enter});
    run.Process();
    EXPECT_EQ(run.Window.LastCommand(), PickCommand::Accept);
    // Accepting with no marks makes no SetMarked call.
    EXPECT_EQ(run.Rows.SetMarkedCalls, 0);
}

TEST(PickWindowResult, EmptyListShowsNoItemsAndEndsWithoutCommand) {
    ScriptedTerminal terminal(80, 25);
    VectorRows rows({});
    PickWindow window(terminal, rows, 1, 3, 80, 25, {});
    terminal.AddKey(Key::Char('x'));
    window.Process();
    EXPECT_EQ(window.LastCommand(), PickCommand::None);
    // With no rows, the window shows the no-items notice on the bottom row, rings once, reads one
    // key and ends with PickCommand::None.
    EXPECT_EQ(terminal.Snapshots.back().RowText(25).substr(0, 44), "No items to pick, Press a key to continue...");
    EXPECT_EQ(terminal.Bells, 1);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
}

TEST(PickWindowMouse, ClickMarksWithoutAdvancingAndAgainUnmarks) {
    PickRun run(NumberedRows(5), {});
    run.Terminal.AddMouse(Key::MouseLeft, 5, 10);  // list row 3
    run.Terminal.AddMouse(Key::MouseLeft, 5, 10);
    run.Terminal.AddMouse(Key::MouseLeft, 6, 1);
    run.Terminal.AddKey(Key::Escape);
    run.Process();
    EXPECT_EQ(run.Marks(), Bits("...x."));
    // A click moves the highlight to the clicked row without advancing it. Two clicks on screen
    // row 5 mark and then unmark index 2, and a click on row 6, column 1 marks index 3 and leaves
    // the highlight there.
    EXPECT_EQ(run.Window.CurrentRow(), 3u);
    // The cell under the mouse shows the diamond in the mouse attribute.
    const CellScreen& screen = run.LastScreen();
    EXPECT_EQ(screen.At(6, 1).Char, U'\u2666');
    EXPECT_EQ(screen.At(6, 1).Attr, MouseCellColourAttr);
}

TEST(PickWindowMouse, TheClickFlagIsSpentByTheClickAlone) {
    PickRun run(NumberedRows(5), {});
    run.Terminal.AddMouse(Key::MouseLeft, 4, 3);  // list row 2
    run.Terminal.AddKeys({Key::Insert, Key::Escape});
    run.Process();
    // The click marks index 1 and leaves the highlight on it; Insert then finds that row already
    // marked, keeps it marked and moves on to 2.
    EXPECT_EQ(run.Marks(), Bits(".x..."));
    EXPECT_EQ(run.Window.CurrentRow(), 2u);
}

TEST(PickWindowMouse, ClickBelowTheLastRowOrOnTheHeadingsDoesNothing) {
    PickRun run(NumberedRows(5), {});
    run.Terminal.AddMouse(Key::MouseLeft, 8, 5);
    run.Terminal.AddMouse(Key::MouseLeft, 24, 5);
    run.Terminal.AddMouse(Key::MouseLeft, 1, 5);
    run.Terminal.AddKey(Key::Escape);
    run.Process();
    // Row 8 lies below the five rows on rows 3 to 7, row 24 further down still, and row 1 is the
    // hint line.
    EXPECT_EQ(run.Marks(), Bits("....."));
    EXPECT_EQ(run.Window.CurrentRow(), 0u);
}

TEST(PickWindowMouse, ClickOnAScrolledListPicksTheRowShownThere) {
    PickRun run(NumberedRows(40), {Key::End});
    run.Terminal.AddMouse(Key::MouseLeft, 3, 5);  // first shown row: 40 - 22 = 18
    run.Terminal.AddKey(Key::Escape);
    run.Process();
    EXPECT_TRUE(run.Window.IsMarked(18));
    // With rows 18 to 39 shown, screen row 3 is index 18, which the click marks and highlights.
    EXPECT_EQ(run.Window.CurrentRow(), 18u);
}

// Typed letters are upper-cased into a search buffer, and the highlight goes to the next matching
// row, with case ignored; r then E finds readme.txt.
TEST(PickWindowSearch, TypedLettersFindRowsAndFallBackToTheLastLetter) {
    std::vector<std::string> rows = {"a.txt", "readme.txt", "report.doc", "xray.txt", "zeta"};
    PickRun run(rows, {Key::Char('r'), Key::Char('E'), Key::Escape});
    run.Process();
    EXPECT_EQ(run.Window.CurrentRow(), 1u);

    PickRun further(rows, {Key::Char('r'), Key::Char('e'), Key::Char('p'), Key::Escape});
    further.Process();
    EXPECT_EQ(further.Window.CurrentRow(), 2u);

    // "REX" matches nothing: the search starts again with "X" after the current row.
    PickRun fallback(rows, {Key::Char('R'), Key::Char('E'), Key::Char('X')});
    // This script has no Escape, so Process ends by throwing KeyScriptEnded, and the window state
    // is read afterwards.
    EXPECT_THROW(fallback.Window.Process(), KeyScriptEnded);
    // REX matches nothing, so the search restarts with the last letter X alone, looks after the
    // current row 1 and finds xray.txt at 3.
    EXPECT_EQ(fallback.Window.CurrentRow(), 3u);
    EXPECT_EQ(fallback.Window.SearchText(), "X");
}

TEST(PickWindowSearch, StartsAtTheCurrentRowAndWraps) {
    std::vector<std::string> rows = {"readme.txt", "a.txt", "report.doc", "b.txt"};
    PickRun run(rows, {Key::Down, Key::Down, Key::Down, Key::Char('r'), Key::Escape});
    run.Process();
    // From b.txt at 3, r finds nothing further down and wraps to readme.txt at 0.
    EXPECT_EQ(run.Window.CurrentRow(), 0u);

    PickRun here(rows, {Key::Down, Key::Down, Key::Char('r'), Key::Escape});
    here.Process();
    // From report.doc at 2, the search includes the current row, so the highlight stays.
    EXPECT_EQ(here.Window.CurrentRow(), 2u);
}

TEST(PickWindowSearch, NoMatchEmptiesTheBufferAndMovementEmptiesIt) {
    std::vector<std::string> rows = {"alpha", "beta"};
    PickRun none(rows, {Key::Char('q')});
    EXPECT_THROW(none.Window.Process(), KeyScriptEnded);
    // A letter that matches nothing empties the buffer and leaves the highlight where it was.
    EXPECT_EQ(none.Window.SearchText(), "");
    EXPECT_EQ(none.Window.CurrentRow(), 0u);

    PickRun moved(rows, {Key::Char('b'), Key::Up});
    EXPECT_THROW(moved.Window.Process(), KeyScriptEnded);
    // A movement key, and Tab, also empty the buffer.
    EXPECT_EQ(moved.Window.SearchText(), "");

    PickRun tab(rows, {Key::Char('b'), Key::Tab});
    EXPECT_THROW(tab.Window.Process(), KeyScriptEnded);
    EXPECT_EQ(tab.Window.SearchText(), "");
}

TEST(PickWindowSearch, TheBufferHoldsAtMostFifteenCharacters) {
    std::string name(20, 'a');
    PickRun run({"b", name}, {});
    for (int i = 0; i < 15; ++i)
        run.Terminal.AddKey(Key::Char('a'));
    EXPECT_THROW(run.Window.Process(), KeyScriptEnded);
    // Fifteen letters fit in the buffer and still match the 20-letter row.
    EXPECT_EQ(run.Window.SearchText(), std::string(15, 'A'));
    EXPECT_EQ(run.Window.CurrentRow(), 1u);

    PickRun full({"b", name}, {});
    for (int i = 0; i < 16; ++i)
        full.Terminal.AddKey(Key::Char('a'));
    EXPECT_THROW(full.Window.Process(), KeyScriptEnded);
    // A sixteenth letter leaves the buffer empty.
    EXPECT_EQ(full.Window.SearchText(), "");
}

TEST(PickWindowAlternate, TabSwitchesTextsWhenThereIsAnAlternate) {
    PickWindowSettings settings;
    settings.AlternateSwitch = true;
    PickRun run({"one  description"}, {Key::Tab, Key::ShiftTab, Key::Tab, Key::Escape}, settings, 80, 25,
                {"one  afield"});
    run.Process();
    ASSERT_EQ(run.Terminal.Snapshots.size(), 4u);
    // One snapshot per key read. First comes the description, then after Tab the alternate padded
    // with blanks, then after Shift-Tab the description again; the final Tab leaves the alternate
    // on.
    EXPECT_EQ(run.Terminal.Snapshots[0].RowText(3).substr(0, 17), " one  description");
    EXPECT_EQ(run.Terminal.Snapshots[1].RowText(3).substr(0, 17), " one  afield     ");
    EXPECT_EQ(run.Terminal.Snapshots[2].RowText(3).substr(0, 17), " one  description");
    EXPECT_TRUE(run.Window.ShowsAlternate());
}

TEST(PickWindowAlternate, TabChangesNothingWithoutAnAlternate) {
    PickWindowSettings settings;
    settings.AlternateSwitch = true;
    PickRun run({"one  description"}, {Key::Tab, Key::Escape}, settings);
    // With the row source reporting no alternate, Tab changes neither the rows nor ShowsAlternate,
    // even though switching is allowed.
    run.Rows.Alternate = false;
    run.Process();
    EXPECT_EQ(run.Terminal.Snapshots[0].RowText(3), run.Terminal.Snapshots[1].RowText(3));
    EXPECT_FALSE(run.Window.ShowsAlternate());
}

TEST(PickWindowAlternate, StartsWithTheAlternateText) {
    PickWindowSettings settings;
    settings.ShowAlternate = true;
    PickRun run({"one  description"}, {Key::Escape}, settings, 80, 25, {"one  afield"});
    run.Process();
    // ShowAlternate in the settings selects the alternate text for the first drawing.
    EXPECT_EQ(run.LastScreen().RowText(3).substr(0, 12), " one  afield");
}

TEST(PickWindowMouse, TheWheelMovesTheHighlightEvenInAListForLooking) {
    PickWindowSettings settings;
    settings.ViewOnly = true;
    PickRun run(NumberedRows(10), {Key::WheelDown, Key::WheelDown, Key::WheelUp, Key::Escape}, settings);
    run.Process();
    // In a view-only list the wheel still moves, 3 + 3 - 3 = 3, and nothing gets marked.
    EXPECT_EQ(run.Window.CurrentRow(), 3u);
    EXPECT_EQ(run.Marks(), Bits(".........."));
}

TEST(PickWindowViewOnly, PlusTogglesStarAndLettersAndClicksDoNothing) {
    PickWindowSettings settings;
    settings.ViewOnly = true;
    PickRun run({"alpha", "beta", "gamma"}, {Key::Char('+'), Key::Up, Key::Char('+'), Key::Char('*'), Key::Char('g')},
                settings);
    run.Terminal.AddMouse(Key::MouseLeft, 5, 2);
    run.Terminal.AddKey(Key::Escape);
    run.Process();
    // In a view-only list + only moves the highlight down, while *, letters and clicks do nothing.
    // The highlight goes from 0 to 1 on +, back to 0 on Up and to 1 again on +, where it stays.
    EXPECT_EQ(run.Marks(), Bits("..."));
    EXPECT_EQ(run.Window.CurrentRow(), 1u);
}

TEST(PickWindowHelp, F1CallsTheHelpRoutineAndTheListGoesOn) {
    int calls = 0;
    PickWindowSettings settings;
    settings.HelpRequest = [&] { ++calls; };
    PickRun run(NumberedRows(3), {Key::F1, Key::Insert, Key::Enter}, settings);
    run.Process();
    // F1 calls HelpRequest once, and the session then goes on to mark and accept.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(run.Rows.Marked, Bits("x.."));

    PickRun nothing(NumberedRows(3), {Key::F1, Key::Enter});
    nothing.Process();
    // Without a HelpRequest, F1 leaves the rows as they were drawn.
    EXPECT_EQ(nothing.Terminal.Snapshots[0].RowText(3), nothing.Terminal.Snapshots[1].RowText(3));
}

TEST(PickWindowErase, PutsBackWhatTheWindowCovered) {
    ScriptedTerminal terminal(80, 25);
    terminal.Screen().Fill(1, 1, 25, 80, U'#', 0x1F);
    VectorRows rows(NumberedRows(4));
    PickWindow window(terminal, rows, 1, 3, 80, 25, {});
    terminal.AddKey(Key::Escape);
    window.Process();
    // Process leaves the window drawn: row 3, column 4 is the w of " row 01".
    EXPECT_EQ(terminal.Screen().At(3, 4).Char, U'w');
    // Erase restores the characters and the 0x1F attribute that the window covered.
    window.Erase();
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(terminal.Screen().RowText(row), std::string(80, '#')) << row;
    EXPECT_EQ(terminal.Screen().At(4, 4).Attr, 0x1F);
}

}  // namespace
