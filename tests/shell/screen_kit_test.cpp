#include <gtest/gtest.h>

#include <curses.h>
#include "screen/cell_screen.h"
#include "screen/terminal_colours.h"
#include "screen/terminal_glyphs.h"
#include "screen/terminal_key_map.h"
#include "screen/terminal_keys.h"
#include "shell/screen_text.h"

namespace {

TEST(CellScreen, WritesAreClippedAtTheRightEdgeAndOutsideTheScreen) {
    CellScreen screen(10, 3);
    EXPECT_EQ(screen.Write(1, 8, U"abcdef", 0x1F), 11);
    EXPECT_EQ(screen.RowText(1), "       abc");
    EXPECT_EQ(screen.At(1, 10).Attr, 0x1F);
    screen.Write(0, 1, U"zz", 0x1F);
    screen.Write(4, 1, U"zz", 0x1F);
    screen.Write(2, -1, U"xyz", 0x20);
    EXPECT_EQ(screen.RowText(2), "z         ");
    EXPECT_EQ(screen.RowText(3), "          ");
}

TEST(CellScreen, DoubleWidthCharactersTakeTwoCellsAndNeverHalfOne) {
    CellScreen screen(6, 2);
    screen.Write(1, 1, U"\u65E5\u672Cx", 0x07);
    EXPECT_EQ(screen.RowText(1), "\u65E5\u672Cx ");
    EXPECT_TRUE(screen.At(1, 2).Continuation);
    // Overwriting the right half blanks the left half.
    screen.Put(1, 2, U'a', 0x07);
    EXPECT_EQ(screen.RowText(1), " a\u672Cx ");
    // Overwriting the left half blanks the right half.
    screen.Put(1, 3, U'b', 0x07);
    EXPECT_EQ(screen.RowText(1), " ab x ");
    EXPECT_FALSE(screen.At(1, 4).Continuation);
    // A wide character in the last column becomes a blank.
    screen.Write(2, 6, U"\u65E5", 0x07);
    EXPECT_EQ(screen.At(2, 6).Char, U' ');
}

TEST(CellScreen, WritingCountsColumnsNotCharacters) {
    CellScreen screen(8, 1);
    // A combining mark takes no cell, a double-width character two.
    EXPECT_EQ(screen.Write(1, 1, U"e\u0301\u65E5x", 0x07), 5);
    EXPECT_EQ(screen.At(1, 1).Char, U'e');
    EXPECT_EQ(screen.At(1, 2).Char, U'\u65E5');
    EXPECT_TRUE(screen.At(1, 3).Continuation);
    EXPECT_EQ(screen.At(1, 4).Char, U'x');
    // Cut at the edge by columns: the wide character that would straddle it
    // is a blank, and nothing follows.
    EXPECT_EQ(screen.Write(1, 6, U"ab\u65E5z", 0x07), 9);
    EXPECT_EQ(screen.RowText(1), "e\u0301\u65E5x ab ");
    EXPECT_FALSE(screen.At(1, 8).Continuation);
    // Format characters of no width are no marks and show nowhere; a third
    // mark finds no room; a new character in the cell drops the marks.
    CellScreen marks(4, 1);
    marks.Write(1, 1, U"a\u202E\u200Bb\u0301\u0302\u0303", 0x07);
    EXPECT_EQ(marks.RowText(1), "ab\u0301\u0302  ");
    marks.Put(1, 2, U'c', 0x07);
    EXPECT_EQ(marks.RowText(1), "ac  ");
}

TEST(CellScreen, SaveAndRestoreARectangle) {
    CellScreen screen(8, 4);
    screen.Fill(1, 1, 4, 8, U'.', 0x07);
    CellBlock saved = screen.Save(2, 3, 3, 6);
    screen.Fill(1, 1, 4, 8, U'#', 0x4F);
    screen.Restore(saved);
    EXPECT_EQ(screen.RowText(1), "########");
    EXPECT_EQ(screen.RowText(2), "##....##");
    EXPECT_EQ(screen.RowText(3), "##....##");
    EXPECT_EQ(screen.At(2, 3).Attr, 0x07);
    EXPECT_EQ(screen.At(2, 2).Attr, 0x4F);
    // After a shrink, the block is put back clipped.
    screen.Resize(4, 2);
    screen.Restore(saved);
    EXPECT_EQ(screen.RowText(2), "  ..");
}

TEST(ScreenText, ControlBytesShowAsPcGlyphsAndHighBytesAsCodePage437) {
    EXPECT_EQ(ScreenChars("\x10\x04\x18\x19"), U"\u25BA\u2666\u2191\u2193");
    EXPECT_EQ(ScreenChars("\xB3\xC9\xCD"), U"\u2502\u2554\u2550");
    EXPECT_EQ(ScreenChars("\xC3\xA9t\xC3\xA9"), U"\u00E9t\u00E9");
    EXPECT_EQ(KeyHintLine().size(), 80u);
}

TEST(TerminalGlyphs, StandInsForTerminalsWithoutUtf8) {
    struct Case {
        char32_t In;
        char Letter, Ascii;
    } cases[] = {
        {U'\u2502', 'x', '|'}, {U'\u2550', 'q', '='}, {U'\u2554', 'l', '+'}, {U'\u255D', 'j', '+'},
        {U'\u2191', '-', '^'}, {U'\u2193', '.', 'v'}, {U'\u25BA', '+', '>'}, {U'\u2666', '`', '*'},
        {U'a', 0, 'a'},        {U'\u00E9', 0, '?'},   {U'\u65E5', 0, '?'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineDrawingLetter(c.In), c.Letter) << std::hex << unsigned(c.In);
        EXPECT_EQ(AsciiStandIn(c.In), c.Ascii) << std::hex << unsigned(c.In);
    }
}

TEST(TerminalColours, AttributesBecomeTerminalColours) {
    // The start-up attribute keeps the terminal's own colours.
    EXPECT_EQ(LookForAttribute(0x07, 256), TerminalLook{});
    // Blue background (PC 1 = terminal 4), bright white foreground.
    TerminalLook look = LookForAttribute(0x1F, 256);
    EXPECT_EQ(look.Foreground, 15);
    EXPECT_EQ(look.Background, 4);
    // Bit 7 is a bright background, not blinking.
    EXPECT_EQ(LookForAttribute(0xC0, 16).Background, 9);
    // Eight colours: bright foreground is bold, bright background is dropped.
    look = LookForAttribute(0xCE, 8);
    EXPECT_EQ(look.Foreground, 3);
    EXPECT_TRUE(look.Bold);
    EXPECT_EQ(look.Background, 1);
    // The highlight: black on light grey.
    look = LookForAttribute(0x70, 8);
    EXPECT_EQ(look.Foreground, 0);
    EXPECT_EQ(look.Background, 7);
}

TEST(TerminalColours, MonochromeUsesVideoAttributes) {
    EXPECT_TRUE(LookForAttribute(0x70, 0).Reverse);
    EXPECT_TRUE(LookForAttribute(0x0F, 0).Bold);
    EXPECT_TRUE(LookForAttribute(0x01, 0).Underline);
    EXPECT_TRUE(LookForAttribute(0x00, 0).Invisible);
    EXPECT_EQ(LookForAttribute(0x07, 0), TerminalLook{});
}

TEST(TerminalKeyMap, KeysBecomePcKeyWords) {
    EXPECT_EQ(PcKeyForFunctionKey(KEY_UP), Key::Up);
    EXPECT_EQ(PcKeyForFunctionKey(KEY_NPAGE), Key::PageDown);
    EXPECT_EQ(PcKeyForFunctionKey(KEY_IC), Key::Insert);
    EXPECT_EQ(PcKeyForFunctionKey(KEY_DC), Key::Delete);
    EXPECT_EQ(PcKeyForFunctionKey(KEY_F(1)), Key::F1);
    EXPECT_EQ(PcKeyForFunctionKey(KEY_F(7)), Key::F7);
    EXPECT_EQ(PcKeyForFunctionKey(KEY_F(8)), Key::F8);
    EXPECT_EQ(PcKeyForFunctionKey(KEY_BTAB), Key::ShiftTab);
    EXPECT_EQ(PcKeyForCharacter('\r'), Key::Enter);
    EXPECT_EQ(PcKeyForCharacter('\n'), Key::CtrlEnter);
    EXPECT_EQ(PcKeyForCharacter(0x1B), Key::Escape);
    EXPECT_EQ(PcKeyForCharacter('\t'), Key::Tab);
    EXPECT_EQ(PcKeyForCharacter(' '), Key::Space);
    EXPECT_EQ(PcKeyForCharacter(0x03), 0x0003);  // Ctrl-C is a key
    EXPECT_EQ(PcKeyForCharacter('a'), 'a');
    EXPECT_EQ(PcKeyForCharacter(0xE9), 0);
}

TEST(TerminalKeyMap, MouseReportsGivePressesAndWheelNotchesOnly) {
    struct Case {
        int Button;
        bool Release;
        std::uint16_t Expected;
    };
    const Case cases[] = {
        {0, false, Key::MouseLeft},
        {2, false, Key::MouseRight},
        {1, false, Key::MouseBoth},
        {0, true, 0},
        {3, false, 0},                    // SGR release, X10 release
        {4 + 16, false, Key::MouseLeft},  // Shift-Ctrl-click is a click
        {32, false, 0},
        {34, false, 0},
        {35, false, 0},  // drag and motion reports
        {64, false, Key::WheelUp},
        {65, false, Key::WheelDown},    //
        {64 + 8, false, Key::WheelUp},  // with Alt
        {66, false, 0},
        {67, false, 0},
        {96, false, 0},  // sideways, wheel with motion
        {128, false, 0},
        {-1, false, 0},  // extra buttons, nonsense
    };
    for (const Case& c : cases)
        EXPECT_EQ(PcKeyForMouseReport(c.Button, c.Release), c.Expected) << c.Button << (c.Release ? " release" : "");

    int button = -1, column = -1, row = -1;
    ASSERT_TRUE(ParseSgrMouseReport("<64;120;40", button, column, row));
    EXPECT_EQ(button, 64);
    EXPECT_EQ(column, 120);
    EXPECT_EQ(row, 40);
    for (const char* bad : {"", "<", "<0;1", "<0;1;2;3", "<0;;2", "0;1;2", "<a;1;2", "<0;1;2x", "<1;99999999;2"})
        EXPECT_FALSE(ParseSgrMouseReport(bad, button, column, row)) << bad;
}

TEST(TerminalKeyMap, EscapeSequencesTheTerminalDescriptionMisses) {
    // Read whole, so that none is taken for Esc (which would end the list).
    struct Case {
        char Introducer;
        const char* Parameters;
        char Final;
        std::uint16_t Expected;
    };
    const Case cases[] = {
        {'[', "", 'A', Key::Up},
        {'O', "", 'B', Key::Down},
        {'[', "1;5", 'C', Key::Right},
        {'[', "", 'H', Key::Home},
        {'[', "", 'F', Key::End},
        {'[', "", 'Z', Key::ShiftTab},
        {'[', "1", '~', Key::Home},
        {'[', "7", '~', Key::Home},
        {'[', "4", '~', Key::End},
        {'[', "2", '~', Key::Insert},
        {'[', "3", '~', Key::Delete},
        {'[', "5", '~', Key::PageUp},
        {'[', "6", '~', Key::PageDown},
        {'O', "", 'P', Key::F1},
        // The keypad's grey keys and Enter in application mode.
        {'O', "", 'k', 0x4E2B},
        {'O', "", 'm', 0x4A2D},
        {'O', "", 'j', 0x372A},
        {'O', "", 'M', Key::Enter},
        {'[', "", 'k', 0},
        {'[', "11", '~', Key::F1},
        {'[', "18", '~', Key::F7},
        {'[', "19;2", '~', Key::F8},
        {'[', "", 'P', 0},
        {'[', "99", '~', 0},
        {'[', "", 'x', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PcKeyForEscapeSequence(c.Introducer, c.Parameters, c.Final), c.Expected)
            << "ESC " << c.Introducer << c.Parameters << c.Final;
    // The keypad sequences a terminal description may list under its own names.
    int listed = 0;
    for (const char* const* sequence = KeypadSequences; *sequence != nullptr; ++sequence, ++listed)
        EXPECT_NE(PcKeyForEscapeSequence('O', "", (*sequence)[2]), 0) << *sequence;
    EXPECT_EQ(listed, 4);
}

}  // namespace
