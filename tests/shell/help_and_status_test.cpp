/*
 * Tests the shell's help and status pieces against a scripted terminal and captured text output.
 * They cover the bell-and-pause status line and its move to standard error without a full-screen
 * terminal, the binary help library format, and where OpenHelpLibrary looks for a library. They
 * also cover the page viewer, which puts the screen back afterwards, the version box, the usage
 * exit and the page source markup. Most tests build a Shell, whose context joins the terminal and
 * output with one program's texts; the last test reads the libraries built beside the test binary.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "help/help_library_format.h"
#include "help/help_page_source.h"
#include "platform/terminal_text_output.h"
#include "screen/terminal_scripted.h"
#include "services/program_exit.h"
#include "shell/help_library.h"
#include "shell/help_viewer.h"
#include "shell/status_line.h"
#include "shell/usage_exit.h"
#include "shell/version_box.h"
#include "tests/support/test_support.h"

namespace {

// One program's texts, in order: library file name, the signature its library must carry, the name
// that prefixes messages, the text shown when the library is refused, and the version box header.
const ShellTexts BuilderTexts{"vexo.hlp", "ZIPHELP", "VEXO", "VEXO: Failed to open library vexo.hlp",
                              " VEXO Ver 2.01 "};
// The other program's texts; its padded name keeps its spaces in messages such as " TALMER : Can't
// find help file."
const ShellTexts ExtractorTexts{"talmer.hlp", "UNZIPHLP", " TALMER ", " TALMER : Failed to open library talmer.hlp",
                                " TALMER Ver 2.01 "};

// Parses one page source and fails the current test with the reported line and message if parsing
// fails; the page is returned either way.
HelpPage Page(const std::string& source) {
    HelpPage page;
    HelpSourceError error;
    EXPECT_TRUE(ParseHelpPageSource(source, page, error)) << error.Line << ": " << error.Message;
    return page;
}

// Help1 is 20 by 3 in attribute 1F with the word "page" in 1E; Help2 is 10 by 2 in attribute 30 at
// column 5, row 2. Later tests count on these positions and attributes.
std::vector<HelpPage> TwoPages() {
    return {Page("@page Help1\n@size 20 3\n@attr 1F\nfirst {1E}page{} here\n"),
            Page("@page Help2\n@position 5 2\n@size 10 2\n@attr 30\nsecond\n")};
}

// Terminal and Output are declared before Context, which is built from them, so both exist when it
// is constructed.
struct Shell {
    ScriptedTerminal Terminal{80, 25};
    CapturedTextOutput Output;
    ShellContext Context{Terminal, Output, BuilderTexts, 0x07};
};

TEST(ShowStatus, WritesBellMessageStatusAndPauses) {
    Shell shell;
    ShowStatus(shell.Context, "Win Failure", 0, false);
    // Standard output gets a bell, the message, " Status=" and the number, followed by a 2000
    // delay and one suspend of the terminal.
    EXPECT_EQ(shell.Output.Text, "\aWin Failure Status=0\n");
    EXPECT_EQ(shell.Terminal.Delays, std::vector<int>{2000});
    EXPECT_EQ(shell.Terminal.Suspends, 1);

    Shell halted;
    // With the last argument true, the same output is written and the program then ends with code
    // 210.
    EXPECT_EQ(ExitCodeOf([&] { ShowStatus(halted.Context, "Init Failure in ZL", 6, true); }), 210);
    EXPECT_EQ(halted.Output.Text, "\aInit Failure in ZL Status=6\n");
    EXPECT_EQ(halted.Output.ErrorText, "");
}

TEST(ShowStatus, WithoutATerminalGoesToStandardErrorWithoutTheBellAndSaysWhy) {
    Shell shell;
    shell.Terminal.FullScreen = false;
    shell.Terminal.NoTerminalReason = "the terminal type \"dumb\" cannot move the cursor";
    // Without full-screen mode there is no bell, and the text goes to standard error. It is
    // followed by a line built from the program name and the terminal's NoTerminalReason.
    EXPECT_EQ(ExitCodeOf([&] { ShowStatus(shell.Context, "Init Failure in ZL", 6, true); }), 210);
    EXPECT_EQ(shell.Output.Text, "");
    EXPECT_EQ(shell.Output.ErrorText,
              "Init Failure in ZL Status=6\n"
              "VEXO: no terminal to draw on: the terminal type \"dumb\" cannot move the cursor. Use -a to run "
              "without the pick list.\n");

    // The other program says so under its own name.
    Shell plain;
    ShellContext context{plain.Terminal, plain.Output, ExtractorTexts, 0x07};
    plain.Terminal.FullScreen = false;
    // Here no reason is set, so the scripted terminal's own reason is given; with the last
    // argument false, the program goes on.
    ShowStatus(context, "Init Failure in List", 6, false);
    EXPECT_EQ(plain.Output.ErrorText,
              "Init Failure in List Status=6\n TALMER : no terminal to draw on: standard input is not a terminal. "
              "Use -a to run without the pick list.\n");

    // Another failure keeps its one line; it is not about the terminal.
    Shell other;
    other.Terminal.FullScreen = false;
    // Status 11 with the library failure text gets no second line, unlike the status 6 cases
    // above.
    ShowStatus(other.Context, "VEXO: Failed to open library vexo.hlp", 11, false);
    EXPECT_EQ(other.Output.ErrorText, "VEXO: Failed to open library vexo.hlp Status=11\n");
    EXPECT_EQ(other.Output.Text, "");
}

TEST(HelpLibraryFile, RoundTripKeepsCellsAndPositions) {
    std::vector<HelpPage> pages = TwoPages();
    std::vector<HelpPage> back;
    // Encoding and decoding under the same signature gives back equal pages, positions included.
    ASSERT_EQ(DecodeHelpLibrary(EncodeHelpLibrary("ZIPHELP", pages), "ZIPHELP", back), HelpDecodeResult::Ok);
    EXPECT_EQ(back, pages);
    EXPECT_EQ(back[1].Column, 5);
    EXPECT_EQ(back[1].Row, 2);
    // "first " fills columns 1 to 6, so the marked word starts at column 7 in 1E. Column 11, after
    // "{}", is back in the page attribute 1F, and so is the unwritten padding at row 3, column 20.
    EXPECT_EQ(back[0].At(1, 7), (HelpCell{U'p', 0x1E}));
    EXPECT_EQ(back[0].At(1, 11), (HelpCell{U' ', 0x1F}));
    EXPECT_EQ(back[0].At(3, 20), (HelpCell{U' ', 0x1F}));
}

TEST(HelpLibraryFile, WrongSignatureAndDamageAreRefused) {
    std::string bytes = EncodeHelpLibrary("ZIPHELP", TwoPages());
    std::vector<HelpPage> pages;
    // A library is accepted only under the signature it was written with.
    EXPECT_EQ(DecodeHelpLibrary(bytes, "UNZIPHLP", pages), HelpDecodeResult::WrongSignature);
    // Empty input is reported as a wrong signature, not as damage.
    EXPECT_EQ(DecodeHelpLibrary("", "ZIPHELP", pages), HelpDecodeResult::WrongSignature);
    // One byte missing or one byte too many at the end is reported as damage.
    EXPECT_EQ(DecodeHelpLibrary(bytes.substr(0, bytes.size() - 1), "ZIPHELP", pages), HelpDecodeResult::Damaged);
    EXPECT_EQ(DecodeHelpLibrary(bytes + "x", "ZIPHELP", pages), HelpDecodeResult::Damaged);
    // After all four refusals, the output vector is still empty.
    EXPECT_TRUE(pages.empty());
}

TEST(OpenHelpLibrary, LoadsTheFileFromTheProgramDirectory) {
    ScratchDir dir;
    dir.Write("vexo.hlp", EncodeHelpLibrary("ZIPHELP", TwoPages()));
    Shell shell;
    // The second argument is the program directory and the third a colon-separated search path;
    // here the file is found in the program directory and nothing is printed.
    HelpLibrary library = OpenHelpLibrary(shell.Context, dir.Path(), "");
    EXPECT_EQ(library.Pages, TwoPages());
    EXPECT_EQ(shell.Output.Text, "");
}

TEST(OpenHelpLibrary, FoundAlongPath) {
    ScratchDir dir;
    dir.Write("talmer.hlp", EncodeHelpLibrary("UNZIPHLP", TwoPages()));
    Shell shell;
    ShellContext context{shell.Terminal, shell.Output, ExtractorTexts, 0x07};
    // The program directory and the first path entry do not exist, so the file is found through
    // the second entry, under the other program's name and signature.
    HelpLibrary library = OpenHelpLibrary(context, "/nonexistent/", "/nonexistent:" + dir.Path());
    EXPECT_EQ(library.Pages.size(), 2u);
}

TEST(OpenHelpLibrary, MissingFileEndsTheProgramWithTwo) {
    Shell builder;
    // When no directory holds the file, the program name and "Can't find help file." go to
    // standard output and the program ends with code 2.
    EXPECT_EQ(ExitCodeOf([&] { OpenHelpLibrary(builder.Context, "/nonexistent/", "/nonexistent"); }), 2);
    EXPECT_EQ(builder.Output.Text, "VEXO: Can't find help file.\n");

    Shell extractor;
    ShellContext context{extractor.Terminal, extractor.Output, ExtractorTexts, 0x07};
    EXPECT_EQ(ExitCodeOf([&] { OpenHelpLibrary(context, "/nonexistent/", ""); }), 2);
    EXPECT_EQ(extractor.Output.Text, " TALMER : Can't find help file.\n");
}

TEST(OpenHelpLibrary, SearchOrderNeverTheCurrentDirectory) {
    // A program directory that already ends in a slash stands first, as given.
    EXPECT_EQ(HelpDirectories("/opt/vt/bin/", "/usr/bin::.:/bin").front(), "/opt/vt/bin/");
    const std::vector<std::string> dirs = HelpDirectories("/opt/vt/bin", "/usr/bin::.:/bin");
    ASSERT_GE(dirs.size(), 4u);
    // Without a trailing slash, one is added before ../share/vexo-talmer, which is searched
    // second.
    EXPECT_EQ(dirs[1], "/opt/vt/bin/../share/vexo-talmer");
    // From "/usr/bin::.:/bin", exactly one entry stands between /usr/bin and the final /bin, so
    // the empty entry is dropped while "." stays in the list.
    EXPECT_EQ(dirs[dirs.size() - 3], "/usr/bin");
    EXPECT_EQ(dirs.back(), "/bin");  // the relative "." is kept here and skipped by the search

    ScratchDir dir;
    // The current directory holds a good library, yet a path of ".:" still ends with code 2:
    // neither "." nor the empty entry reaches it.
    CurrentDirectoryChange into(dir.Path());
    dir.Write("vexo.hlp", EncodeHelpLibrary("ZIPHELP", TwoPages()));
    Shell shell;
    EXPECT_EQ(ExitCodeOf([&] { OpenHelpLibrary(shell.Context, "/nonexistent/", ".:"); }), 2);
}

TEST(OpenHelpLibrary, WrongSignatureShowsTheLibraryFailure) {
    ScratchDir dir;
    dir.Write("vexo.hlp", EncodeHelpLibrary("UNZIPHLP", TwoPages()));
    Shell shell;
    // A file found under the wrong signature goes through ShowStatus with the library failure text
    // and status 11, halting with 210 rather than 2.
    EXPECT_EQ(ExitCodeOf([&] { OpenHelpLibrary(shell.Context, dir.Path(), ""); }), 210);
    EXPECT_EQ(shell.Output.Text, "\aVEXO: Failed to open library vexo.hlp Status=11\n");
    EXPECT_EQ(shell.Terminal.Delays, std::vector<int>{2000});
}

TEST(ShowHelpPages, PageKeysAndButtonsAndTheScreenIsPutBack) {
    Shell shell;
    CellScreen& screen = shell.Terminal.Screen();
    screen.Fill(1, 1, 25, 80, U'#', 0x07);
    screen.SetCursor(7, 9);
    HelpLibrary library{TwoPages()};
    // Seven inputs, with one screen snapshot taken as each one is read.
    shell.Terminal.AddKeys(
        {Key::PageDown, Key::PageDown, Key::Char('x'), Key::MouseLeft, Key::MouseLeft, Key::PageUp, Key::Escape});
    ShowHelpPages(shell.Context, library, true);
    const auto& shots = shell.Terminal.Snapshots;
    ASSERT_EQ(shots.size(), 7u);
    // The page shown as each input is read. PageDown goes to Help2 and stays there at the last
    // page, and x changes nothing. Each left click switches to the other page, and PageUp goes
    // back to Help1.
    const char* expected[] = {"Help1", "Help2", "Help2", "Help2", "Help1", "Help2", "Help1"};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        bool page1 = std::string(expected[i]) == "Help1";
        EXPECT_EQ(shots[i].RowText(1).substr(0, 15), page1 ? "first page here" : std::string(15, ' ')) << i;
        EXPECT_EQ(shots[i].RowText(2).substr(4, 6), page1 ? std::string(6, ' ') : "second") << i;
        EXPECT_FALSE(shots[i].CursorVisible());
    }
    // On a colour terminal the page attributes are drawn as written, and the rest of the screen is
    // blank while a page is up.
    EXPECT_EQ(shots[0].At(1, 7).Attr, 0x1E);
    EXPECT_EQ(shots[1].At(2, 5).Attr, 0x30);
    EXPECT_EQ(shots[1].RowText(25), std::string(80, ' '));
    // Afterwards every cell of the # fill is put back, along with the cursor row and its
    // visibility.
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(screen.RowText(row), std::string(80, '#'));
    EXPECT_EQ(screen.CursorRow(), 7);
    EXPECT_TRUE(screen.CursorVisible());
}

TEST(ShowHelpPages, StartsWithPageTwoForThePickWindowHelp) {
    Shell shell;
    HelpLibrary library{TwoPages()};
    shell.Terminal.AddKeys({Key::PageUp, Key::MouseRight});
    // With false the viewer starts on Help2; PageUp returns to Help1, and the right button leaves
    // after both queued inputs are read.
    ShowHelpPages(shell.Context, library, false);
    EXPECT_EQ(shell.Terminal.Snapshots[0].RowText(2).substr(4, 6), "second");
    EXPECT_EQ(shell.Terminal.Snapshots[1].RowText(1).substr(0, 5), "first");
    EXPECT_EQ(shell.Terminal.KeysLeft(), 0u);
}

TEST(ShowHelpPages, TheWheelPages) {
    Shell shell;
    HelpLibrary library{TwoPages()};
    // Each wheel notch turns one page and stops at the last one, as PageDown and PageUp do.
    shell.Terminal.AddKeys({Key::WheelDown, Key::WheelDown, Key::WheelUp, Key::Escape});
    ShowHelpPages(shell.Context, library, true);
    const auto& shots = shell.Terminal.Snapshots;
    ASSERT_EQ(shots.size(), 4u);
    const bool page1[] = {true, false, false, true};
    for (std::size_t i = 0; i < shots.size(); ++i)
        EXPECT_EQ(shots[i].RowText(1).substr(0, 15), page1[i] ? "first page here" : std::string(15, ' ')) << i;
}

TEST(ShowHelpPages, MissingPageIsBlankAndMonochromeMapsAttributes) {
    Shell shell;
    shell.Terminal.Colour = false;
    // A library holding only Help1, shown on a terminal without colour.
    HelpLibrary library{{TwoPages()[0]}};
    shell.Terminal.AddKeys({Key::PageDown, Key::Escape});
    ShowHelpPages(shell.Context, library, true);
    // Without colour, both the marked 1E and the page attribute 1F come out as 0F.
    EXPECT_EQ(shell.Terminal.Snapshots[0].At(1, 7).Attr, 0x0F);
    EXPECT_EQ(shell.Terminal.Snapshots[0].At(1, 1).Attr, 0x0F);
    // Paging on to the missing Help2 shows a blank screen.
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(shell.Terminal.Snapshots[1].RowText(row), std::string(80, ' '));
}

TEST(ShowHelpPages, WithoutATerminalIsAWindowFailure) {
    Shell shell;
    shell.Terminal.FullScreen = false;
    HelpLibrary library{TwoPages()};
    // Without full-screen mode the viewer reports "Win Failure" with status 6 through the
    // no-terminal path of ShowStatus and ends with 210.
    EXPECT_EQ(ExitCodeOf([&] { ShowHelpPages(shell.Context, library, true); }), 210);
    EXPECT_EQ(shell.Output.Text, "");
    EXPECT_EQ(shell.Output.ErrorText.rfind("Win Failure Status=6\nVEXO: no terminal to draw on: ", 0), 0u)
        << shell.Output.ErrorText;
}

TEST(VersionBox, PlainFrameWithTheHeaderCentred) {
    std::string box = VersionBoxText(" VEXO Ver 2.01 ", false, true, 0x07);
    std::istringstream lines(box);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line))
        rows.push_back(line);
    // Eight box lines, plus the empty line left by the extra closing newline.
    ASSERT_EQ(rows.size(), 9u);
    // The 15-column header sits inside a 29-column interior, so (29 - 15) / 2 = 7 border
    // characters stand on each side.
    EXPECT_EQ(rows[0], "╔═══════ VEXO Ver 2.01 ═══════╗");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(rows[i], "║                             ║");
    EXPECT_EQ(rows[7], "╚═════════════════════════════╝");
    EXPECT_EQ(rows[8], "");

    // With the third argument false the frame uses plain characters, and the 17-column header
    // leaves 6 on each side; with the second argument false, no escape sequence is written.
    std::string talmer = VersionBoxText(" TALMER Ver 2.01 ", false, false, 0x07);
    EXPECT_EQ(talmer.substr(0, talmer.find('\n')), "+====== TALMER Ver 2.01 ======+");
    EXPECT_EQ(talmer.find('\x1b'), std::string::npos);
}

TEST(VersionBox, ColoursOnAColourTerminal) {
    std::string box = VersionBoxText(" VEXO Ver 2.01 ", true, true, 0x07);
    // Frame cyan on blue, header bright white on cyan, inside bright white on blue.
    EXPECT_EQ(box.rfind("\x1b[0;36;44m╔", 0), 0u);
    EXPECT_NE(box.find("\x1b[0;97;46m VEXO Ver 2.01 "), std::string::npos);
    EXPECT_NE(box.find("\x1b[0;97;44m" + std::string(29, ' ')), std::string::npos);
    // The colour box resets the attributes before its two closing newlines.
    EXPECT_EQ(box.substr(box.size() - 5), "[0m\n\n");

    Shell shell;
    // With the output marked as a terminal, ShowVersionBox writes the colour form.
    shell.Output.Terminal = true;
    ShowVersionBox(shell.Context);
    EXPECT_EQ(shell.Output.Text, box);
}

TEST(UsageExit, WithoutATerminalBothPagesAsTextThenTheBox) {
    Shell shell;
    shell.Terminal.FullScreen = false;
    HelpLibrary library{TwoPages()};
    RunUsageExit(shell.Context, library);
    // Each page row is written as text without its trailing blanks ("first page here" is 15 of
    // Help1's 20 columns), then the plain version box follows; nothing is drawn on the terminal.
    std::string expected = "first page here\n\n\n\nsecond\n\n\n" + VersionBoxText(" VEXO Ver 2.01 ", false, true, 0x07);
    EXPECT_EQ(shell.Output.Text, expected);
    EXPECT_EQ(shell.Terminal.Snapshots.size(), 0u);
}

TEST(UsageExit, OnATerminalShowsThePagesAndThenTheBox) {
    Shell shell;
    HelpLibrary library{TwoPages()};
    shell.Terminal.AddKey(Key::Escape);
    RunUsageExit(shell.Context, library);
    EXPECT_EQ(shell.Terminal.Snapshots.at(0).RowText(1).substr(0, 5), "first");
    // On a terminal the pages are shown first and full-screen mode is left. With this output not
    // marked as a terminal, the box then comes without colour.
    EXPECT_GE(shell.Terminal.Suspends, 1);
    EXPECT_EQ(shell.Output.Text, VersionBoxText(" VEXO Ver 2.01 ", false, true, 0x07));
}

TEST(HelpPageSource, MarkupAndErrors) {
    // @# is a comment and @attr takes lower-case hex. {{ writes a brace, {4E} sets an attribute
    // and {} goes back to the page's, and @@ at the start of a line writes an at sign.
    HelpPage page = Page("@# a comment\n@page Help9\n@size 6 3\n@attr 1f\n{{x{4E}y{}z\n@@at\n");
    EXPECT_EQ(page.Name, "Help9");
    EXPECT_EQ(page.At(1, 1), (HelpCell{U'{', 0x1F}));
    EXPECT_EQ(page.At(1, 3), (HelpCell{U'y', 0x4E}));
    EXPECT_EQ(page.At(1, 4), (HelpCell{U'z', 0x1F}));
    EXPECT_EQ(page.At(2, 1), (HelpCell{U'@', 0x1F}));
    // Cells the source never reaches are spaces in the page attribute.
    EXPECT_EQ(page.At(3, 6), (HelpCell{U' ', 0x1F}));

    // Each bad source with the line its error must report; 0 is expected for a source that never
    // names a page. The first source shows that @size may come before @page.
    struct Bad {
        const char* Source;
        int Line;
    } bad[] = {
        {"@size 3 1\n@page P\nabcd\n", 3},  // row too long
        {"@page P\n@size 3 1\na\nb\n", 4},  // too many rows
        {"@page P\nx{4}y\n", 2},            // bad mark
        {"@page P\n@colour 07\n", 2},       // unknown directive
        {"@page P\n\xE6\x97\xA5\n", 2},     // double width
        {"just text\n", 0},                 // no name
    };
    for (const Bad& b : bad) {
        HelpPage out;
        HelpSourceError error;
        EXPECT_FALSE(ParseHelpPageSource(b.Source, out, error)) << b.Source;
        EXPECT_EQ(error.Line, b.Line) << b.Source;
    }
}

TEST(BuiltHelpLibraries, HoldBothPagesOnTheStandardScreen) {
    struct Library {
        const char* File;
        const char* Signature;
        const char* Other;
    } libraries[] = {{"vexo.hlp", "ZIPHELP", "UNZIPHLP"}, {"talmer.hlp", "UNZIPHLP", "ZIPHELP"}};
    for (const Library& library : libraries) {
        // The built libraries are read from the test binary's directory.
        std::ifstream in(BinDir() + "/" + library.File, std::ios::binary);
        ASSERT_TRUE(in) << library.File;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::vector<HelpPage> pages;
        ASSERT_EQ(DecodeHelpLibrary(bytes.str(), library.Signature, pages), HelpDecodeResult::Ok);
        // Each library is refused under the other program's signature.
        EXPECT_EQ(DecodeHelpLibrary(bytes.str(), library.Other, pages), HelpDecodeResult::WrongSignature);
        for (const char* name : {"Help1", "Help2"}) {
            const HelpPage* page = FindHelpPage(pages, name);
            ASSERT_NE(page, nullptr) << library.File << " " << name;
            EXPECT_EQ(page->Column, 1);
            EXPECT_EQ(page->Row, 1);
            // Both pages fill 80 by 24 from the top-left corner, one row less than an 80 by 25
            // screen.
            EXPECT_EQ(page->Width, 80);
            EXPECT_EQ(page->Height, 24);
            // The last row is the key bar.
            std::string text = HelpPageText(*page, true);
            // The text ends with a newline, so searching back from the character before it finds
            // where the last row starts.
            std::string lastRow = text.substr(text.rfind('\n', text.size() - 2) + 1);
            EXPECT_NE(lastRow.find("Esc: leave"), std::string::npos) << library.File << " " << name;
            // The bottom-right cell, on the key bar row, is in attribute 30.
            EXPECT_EQ(page->At(24, 80).Attr, 0x30) << library.File << " " << name;
        }
    }
}

}  // namespace
