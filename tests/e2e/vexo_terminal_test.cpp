#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include "services/text_columns.h"
#include "tmux_helpers.h"
#include "vexo_run_helpers.h"

// The real vexo in a real terminal: a private tmux server, keys sent as a
// user types them, the screen read back.
namespace {

// The key hint line as a UTF-8 terminal shows it: exactly 80 columns.
const std::string HintLine =
    "* selects all\u2502\u2191 or \u2193 Selects\u2502+ Marks  - Unmarks\u2502Space Toggles marks\u2502ENTER to end";
const std::string Marker = "\u25BA";  // code page 437 byte 0x10

std::size_t Columns(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

bool Blank(const std::string& row) {
    return row.find_first_not_of(' ') == std::string::npos;
}

class VexoTerminal : public ::testing::Test {
protected:
    VexoScratch Scratch;
    std::unique_ptr<TmuxSession> Session;
    std::string LastList;  // the list as last seen by ListIs, for failure messages

    void SetUp() override { Scratch.FiveFiles(); }

    // vexo with arguments in work/, pathFirst first on PATH. With a script,
    // vexo runs inside it as "$@" (what it prints before, redirections).
    void Start(int width,
               int height,
               const std::vector<std::string>& arguments,
               const std::string& pathFirst,
               const std::string& term = "",
               const std::string& script = "",
               const std::map<std::string, std::string>& extraEnvironment = {}) {
        std::vector<std::string> command{Scratch.VexoFor(pathFirst)};
        if (!script.empty())
            command = {"/bin/sh", "-c", script, "sh", Scratch.VexoFor(pathFirst)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> environment = Scratch.Environment(pathFirst);
        if (!term.empty())
            environment["TERM"] = term;
        for (const auto& [name, value] : extraEnvironment)
            environment[name] = value;
        Session = std::make_unique<TmuxSession>(width, height, Scratch.Work, command, environment);
    }

    void StartList(int width = 80, int height = 25, const std::string& term = "") {
        Start(width, height, {"arc"}, Scratch.FakeBin, term);
        ASSERT_TRUE(Session->WaitForText("xray.bin"));
    }

    // A left click at a cell in the mouse reports of tmux's own terminal
    // description (X10 form: press, then release).
    void Click(int column, int row) {
        const std::string at{static_cast<char>(32 + column), static_cast<char>(32 + row)};
        Session->SendRaw("\x1b[M " + at);
        Session->SendRaw("\x1b[M#" + at);
    }

    // The marks of the five list rows ('x' marked, '.' not) and the row of
    // the highlight, e.g. "x.x.. 6".
    std::string List() {
        const std::vector<std::string> rows = Session->Screen();
        std::string marks;
        for (std::size_t row = 2; row < 7; ++row) {
            const std::string text = row < rows.size() ? rows[row] : "";
            marks += text.rfind(Marker, 0) == 0 ? 'x' : text.rfind(" ", 0) == 0 ? '.' : '?';
        }
        return marks + " " + std::to_string(Session->HighlightedRow(3));
    }

    // Waits until the list looks like expected.
    bool ListIs(const std::string& expected) {
        return Session->WaitUntil([&] { return (LastList = List()) == expected; });
    }

    void ExpectTerminalRestored() { ::ExpectTerminalRestored(*Session); }

    bool RecorderRan() { return Exists(Scratch.Record + "args"); }
};

TEST_F(VexoTerminal, LayoutKeysMarksSearchAndMouseThenEscapeKeepsEverything) {
    ASSERT_EQ(Columns(HintLine), 80u);
    StartList();
    std::vector<std::string> screen = Session->Screen();
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_EQ(screen[0], HintLine);
    EXPECT_EQ(screen[1], Scratch.Work + "*.* ==> arc");
    const char* names[] = {" a.c  ", " notes.txt  ", " readme.txt  ", " report.doc  ", " xray.bin  "};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(screen[static_cast<std::size_t>(2 + i)].rfind(names[i], 0), 0u)
            << screen[static_cast<std::size_t>(2 + i)];
    EXPECT_NE(screen[3].find("Meeting notes"), std::string::npos);
    EXPECT_NE(screen[4].find("Read me first"), std::string::npos);
    for (std::size_t row = 7; row < 25; ++row)
        EXPECT_TRUE(Blank(screen[row])) << "row " << row + 1 << ": " << screen[row];
    EXPECT_TRUE(ListIs("..... 3")) << LastList;

    // F1 does nothing.
    Session->SendKeys({"F1"});
    Session->Settle();
    EXPECT_EQ(Session->Screen(), screen);
    EXPECT_TRUE(ListIs("..... 3")) << LastList;

    // TAB shows the 'A' field (empty where a file has none), and back.
    Session->SendKeys({"Tab"});
    ASSERT_TRUE(Session->WaitForText("alt notes"));
    EXPECT_EQ(Session->Row(5).find("Read me first"), std::string::npos);
    Session->SendKeys({"Tab"});
    ASSERT_TRUE(Session->WaitForText("Meeting notes"));
    EXPECT_NE(Session->Row(5).find("Read me first"), std::string::npos);

    // Incremental search: R finds readme.txt, RE stays there, REX finds
    // nothing and X alone goes on to xray.bin.
    Session->SendText("r");
    EXPECT_TRUE(ListIs("..... 5")) << LastList;
    Session->SendText("e");
    EXPECT_TRUE(ListIs("..... 5")) << LastList;
    Session->SendText("x");
    EXPECT_TRUE(ListIs("..... 7")) << LastList;

    // Marking and unmarking a row moves the highlight on, except on the last row.
    Session->SendKeys({"Home", "Space"});
    EXPECT_TRUE(ListIs("x.... 4")) << LastList;
    Session->SendKeys({"IC"});
    EXPECT_TRUE(ListIs("xx... 5")) << LastList;
    Session->SendText("-");
    EXPECT_TRUE(ListIs("xx... 6")) << LastList;
    Session->SendKeys({"Up", "Up"});
    Session->SendText("-");
    EXPECT_TRUE(ListIs("x.... 5")) << LastList;
    Session->SendText("+");
    EXPECT_TRUE(ListIs("x.x.. 6")) << LastList;
    Session->SendText("+");
    EXPECT_TRUE(ListIs("x.xx. 7")) << LastList;
    Session->SendKeys({"Space"});
    EXPECT_TRUE(ListIs("x.xxx 7")) << LastList;
    Session->SendKeys({"Space"});
    EXPECT_TRUE(ListIs("x.xx. 7")) << LastList;

    // '*' unmarks all when any is marked, else marks all; Ctrl-K Ctrl-H unmarks all.
    Session->SendKeys({"Home"});
    Session->SendText("*");
    EXPECT_TRUE(ListIs("..... 7")) << LastList;
    Session->SendText("*");
    EXPECT_TRUE(ListIs("xxxxx 7")) << LastList;
    Session->SendKeys({"Home", "C-k", "C-h"});
    EXPECT_TRUE(ListIs("..... 7")) << LastList;

    // F7 on notes.txt, F8 on report.doc marks the block; the highlight ends below it.
    Session->SendKeys({"Home", "Down", "F7", "Down", "Down", "F8"});
    EXPECT_TRUE(ListIs(".xxx. 7")) << LastList;

    // A left click toggles the row under the mouse and leaves the highlight on it.
    Click(5, 4);
    EXPECT_TRUE(ListIs("..xx. 4")) << LastList;
    Click(5, 4);
    EXPECT_TRUE(ListIs(".xxx. 4")) << LastList;
    // Below the list a click does nothing.
    Click(5, 12);
    Session->Settle();
    EXPECT_TRUE(ListIs(".xxx. 4")) << LastList;

    // ESC: nothing is archived and nothing is said.
    Session->SendKeys({"Escape"});
    EXPECT_EQ(Session->WaitExit(), 0);
    EXPECT_FALSE(RecorderRan());
    EXPECT_TRUE(NamesIn(Scratch.Temp).empty());
    EXPECT_EQ(NamesIn(Scratch.Work),
              (std::vector<std::string>{"DESCRIPT.ION", "a.c", "notes.txt", "readme.txt", "report.doc", "xray.bin"}));
    for (const std::string& row : Session->Screen())
        EXPECT_TRUE(Blank(row)) << row;
    ExpectTerminalRestored();
}

TEST_F(VexoTerminal, EnterArchivesTheTwoMarkedFilesWithTheirComments) {
    Start(80, 25, {"arc"}, BinDir());
    ASSERT_TRUE(Session->WaitForText("xray.bin"));
    Session->SendKeys({"Down", "Down", "Space", "Space"});
    ASSERT_TRUE(ListIs("..xx. 7")) << LastList;
    Session->SendKeys({"Enter"});
    ASSERT_EQ(Session->WaitExit(), 0);
    ExpectTerminalRestored();

    const RunResult names = RunShell("zipinfo -1 " + ShellQuote(Scratch.Work + "arc.zip") + " 2>&1");
    ASSERT_EQ(names.Status, 0) << names.Out;
    EXPECT_EQ(names.Out, "readme.txt\nreport.doc\n");
    const RunResult notes = RunShell("zipnote " + ShellQuote(Scratch.Work + "arc.zip") + " 2>&1");
    EXPECT_NE(notes.Out.find("@ readme.txt\nRead me first\n@ (comment above this line)\n"), std::string::npos)
        << notes.Out;
    EXPECT_NE(notes.Out.find("@ report.doc\nThe yearly report\n@ (comment above this line)\n"), std::string::npos)
        << notes.Out;
    EXPECT_TRUE(NamesIn(Scratch.Temp).empty());
    // The files stay, and no member file is left in the source directory.
    EXPECT_EQ(NamesIn(Scratch.Work), (std::vector<std::string>{"DESCRIPT.ION", "a.c", "arc.zip", "notes.txt",
                                                               "readme.txt", "report.doc", "xray.bin"}));
}

TEST_F(VexoTerminal, WithoutAnAFieldTabChangesNothingAndEnterWithNothingMarkedRunsNoArchiver) {
    WriteFile(Scratch.Work + "DESCRIPT.ION", "readme.txt Read me first\r\n");
    Scratch.FakePkzip();
    StartList();
    const std::vector<std::string> before = Session->Screen();
    Session->SendKeys({"Tab"});
    Session->Settle();
    EXPECT_EQ(Session->Screen(), before);
    EXPECT_TRUE(ListIs("..... 3")) << LastList;

    Session->SendKeys({"Enter"});
    EXPECT_EQ(Session->WaitExit(), 0);
    EXPECT_FALSE(RecorderRan());
    EXPECT_TRUE(NamesIn(Scratch.Temp).empty());
    EXPECT_EQ(NamesIn(Scratch.Work),
              (std::vector<std::string>{"DESCRIPT.ION", "a.c", "notes.txt", "readme.txt", "report.doc", "xray.bin"}));
    ExpectTerminalRestored();
}

TEST_F(VexoTerminal, FailedArchiverRunEndsBelowWhatTheNormalScreenShowed) {
    Scratch.FakePkzip(3, "archiver output\n");
    Start(80, 25, {"arc"}, Scratch.FakeBin, "", "echo 'typed before vexo'; echo 'its output'; \"$@\"");
    ASSERT_TRUE(Session->WaitForText("xray.bin"));
    Session->SendKeys({"Space", "Enter"});
    EXPECT_EQ(Session->WaitExit(), 6);
    EXPECT_TRUE(RecorderRan());
    ExpectTerminalRestored();
    // What the screen showed before is still there, the archiver's output and
    // the outcome line follow it, and nothing of the list is left.
    const std::vector<std::string> screen = Session->Screen();
    ASSERT_GE(screen.size(), 4u);
    EXPECT_EQ(screen[0], "typed before vexo");
    EXPECT_EQ(screen[1], "its output");
    EXPECT_EQ(screen[2], "archiver output");
    EXPECT_EQ(screen[3], "Error 3 when executing PKZIP in VEXO");
    for (std::size_t row = 4; row < screen.size(); ++row)
        EXPECT_TRUE(Blank(screen[row])) << "row " << row + 1 << ": " << screen[row];
}

// The display column where the first match of pattern begins in row.
std::size_t ColumnOf(const std::string& row, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(row, match, std::regex(pattern)))
        return 0;
    return TextColumns(row.substr(0, static_cast<std::size_t>(match.position(0)))) + 1;
}

TEST_F(VexoTerminal, ARowWithADoubleWidthNameLinesUpWithItsNeighbours) {
    // Two ideographs and ".c": six columns in eight bytes; the description
    // is in double-width characters too, and the row is cut at the edge.
    // Sorted: a.c, the accented name, notes.txt, ..., xray.bin, the wide name.
    const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC.c";
    const std::string description = "\xE8\xAA\xAC\xE6\x98\x8E";  // two more ideographs
    WriteFile(Scratch.Work + name, "content of a.c\n");
    // A combining mark takes no column and shows on its letter.
    const std::string accentedName = "cafe\xCC\x81.c";
    WriteFile(Scratch.Work + accentedName, "content of a.c\n");
    WriteFile(Scratch.Work + "DESCRIPT.ION", name + " " + description + "\r\n");
    Start(40, 12, {"arc"}, Scratch.FakeBin);
    ASSERT_TRUE(Session->WaitForText(name));
    const std::vector<std::string> screen = Session->Screen();
    ASSERT_GE(screen.size(), 9u);
    const std::string& plain = screen[2];     // a.c, same size
    const std::string& accented = screen[3];  // "cafe" with a combining acute
    const std::string& wide = screen[8];      // sorted after the ASCII names
    ASSERT_EQ(wide.find(" " + name), 0u) << wide;
    ASSERT_EQ(accented.find(" " + accentedName), 0u) << accented;
    for (const char* field : {" 15 ", "[0-9][0-9]/[0-9][0-9]/[0-9][0-9]", "[0-9][0-9]:[0-9][0-9]"}) {
        SCOPED_TRACE(field);
        EXPECT_GT(ColumnOf(plain, field), 0u) << plain;
        EXPECT_EQ(ColumnOf(wide, field), ColumnOf(plain, field)) << plain << "\n" << wide;
        EXPECT_EQ(ColumnOf(accented, field), ColumnOf(plain, field)) << plain << "\n" << accented;
    }
    // The time ends at column 39; the description's first character, two
    // columns wide, does not fit into column 40 and is left out whole.
    EXPECT_LE(TextColumns(wide), 40u) << wide;
    EXPECT_EQ(wide.find(description.substr(0, 3)), std::string::npos) << wide;
    Session->SendKeys({"Escape"});
    EXPECT_EQ(Session->WaitExit(), 0);
}

TEST_F(VexoTerminal, TheWheelMovesTheHighlightAndDragsDoNothing) {
    StartList();
    ASSERT_TRUE(ListIs("..... 3")) << LastList;
    // SGR reports (the form vexo asks for): wheel down, wheel up.
    Session->SendRaw("\x1b[<65;10;4M");
    EXPECT_TRUE(ListIs("..... 6")) << LastList;
    Session->SendRaw("\x1b[<65;10;4M");
    EXPECT_TRUE(ListIs("..... 7")) << LastList;
    Session->SendRaw("\x1b[<64;10;4M");
    EXPECT_TRUE(ListIs("..... 4")) << LastList;
    // A drag and a motion report without a press, in both forms, do nothing.
    Session->SendRaw("\x1b[<32;5;5M");
    Session->SendRaw("\x1b[<35;5;6M");
    Session->SendRaw("\x1b[M@%%");
    Session->Settle();
    EXPECT_TRUE(ListIs("..... 4")) << LastList;
    // A click after them still marks its row.
    Session->SendRaw("\x1b[<0;5;5M");
    Session->SendRaw("\x1b[<0;5;5m");
    EXPECT_TRUE(ListIs("..x.. 5")) << LastList;
    Session->SendKeys({"Escape"});
    EXPECT_EQ(Session->WaitExit(), 0);
    ExpectTerminalRestored();
}

// The keypad's grey keys in application mode: under xterm's description the
// library knows them by names, under tmux's they are unknown sequences.
TEST_F(VexoTerminal, TheKeypadsGreyKeysMarkAndItsEnterAccepts) {
    Scratch.FakePkzip();
    for (const std::string term : {"tmux-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        StartList(80, 25, term);
        Session->SendRaw("\x1bOk");  // grey +
        EXPECT_TRUE(ListIs("x.... 4")) << LastList;
        Session->SendKeys({"KP+"});  // as tmux sends the key itself
        EXPECT_TRUE(ListIs("xx... 5")) << LastList;
        Session->SendKeys({"Up"});
        Session->SendRaw("\x1bOm");  // grey -
        EXPECT_TRUE(ListIs("x.... 5")) << LastList;
        Session->SendRaw("\x1bOj");  // grey *: one is marked, so all are unmarked
        EXPECT_TRUE(ListIs("..... 7")) << LastList;
        Session->SendKeys({"KP*"});
        EXPECT_TRUE(ListIs("xxxxx 7")) << LastList;
        Session->SendRaw("\x1bOM");  // keypad Enter
        EXPECT_EQ(Session->WaitExit(), 0);
        EXPECT_TRUE(RecorderRan());
        std::filesystem::remove_all(Scratch.Record);
        std::filesystem::create_directory(Scratch.Record);
    }
}

TEST_F(VexoTerminal, WithoutCursorAddressingThereIsNoTerminal) {
    const std::string errors = Scratch.Root + "errors";
    struct Case {
        std::string Script;
        std::string Why;
    } cases[] = {
        {"\"$@\" 2>" + ShellQuote(errors), "the terminal type \"dumb\" cannot move the cursor"},
        {"unset TERM; \"$@\" 2>" + ShellQuote(errors), "TERM is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        Start(80, 25, {"arc"}, Scratch.FakeBin, "dumb", c.Script);
        EXPECT_EQ(Session->WaitExit(), 210);
        // Nothing on the screen (no list, no bell); the reason on standard error.
        for (const std::string& row : Session->Screen())
            EXPECT_TRUE(Blank(row)) << row;
        EXPECT_EQ(ReadFile(errors), "Init Failure in ZL Status=6\nVEXO: no terminal to draw on: " + c.Why +
                                        ". Use -a to run without the pick list.\n");
        EXPECT_FALSE(RecorderRan());
    }
}

// On xterm's description: another mouse report form, and keys that tmux
// sends in a form that description does not list.
TEST_F(VexoTerminal, WideXtermScreenThenSigtermRestoresTheTerminal) {
    StartList(132, 30, "xterm-256color");
    const std::vector<std::string> screen = Session->Screen();
    ASSERT_EQ(screen.size(), 30u);
    // 26 blanks, the 80 columns of the line, then blanks to column 132.
    EXPECT_EQ(screen[0], std::string(26, ' ') + HintLine);
    EXPECT_EQ(screen[1], Scratch.Work + "*.* ==> arc");
    EXPECT_EQ(screen[6].rfind(" xray.bin", 0), 0u);
    for (std::size_t row = 7; row < 30; ++row)
        EXPECT_TRUE(Blank(screen[row])) << "row " << row + 1 << ": " << screen[row];
    EXPECT_TRUE(ListIs("..... 3")) << LastList;

    // End and Home are keys, not Esc with letters after it.
    Session->SendKeys({"End"});
    EXPECT_TRUE(ListIs("..... 7")) << LastList;
    Session->SendKeys({"Home"});
    EXPECT_TRUE(ListIs("..... 3")) << LastList;
    // An SGR mouse report: a left click on row 5, column 9.
    Session->SendRaw("\x1b[<0;9;5M");
    Session->SendRaw("\x1b[<0;9;5m");
    EXPECT_TRUE(ListIs("..x.. 5")) << LastList;

    ASSERT_TRUE(Session->AlternateScreenOn());
    const int pid = Session->ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(Session->WaitExit(), 128 + SIGTERM);
    EXPECT_FALSE(RecorderRan());
    ExpectTerminalRestored();
}

TEST_F(VexoTerminal, UsageShowsBothHelpPagesThenTheVersionBoxBelowWhatWasThere) {
    // NO_COLOR takes the colours from the help pages and the version box too.
    for (const bool noColour : {false, true}) {
        SCOPED_TRACE(noColour ? "NO_COLOR" : "colours");
        std::map<std::string, std::string> environment;
        if (noColour)
            environment["NO_COLOR"] = "1";
        Start(80, 25, {}, Scratch.FakeBin, "", "echo 'typed before vexo'; \"$@\"", environment);
        ASSERT_TRUE(Session->WaitForText("VEXO  -  zip the files you pick"));
        EXPECT_TRUE(Session->AlternateScreenOn());
        const std::vector<TmuxSession::RowStyle> page = Session->RowStyles();
        EXPECT_EQ(page.at(0).Background != -1, !noColour);
        // The wheel pages like PgDn and PgUp.
        Session->SendRaw("\x1b[<65;10;10M");
        ASSERT_TRUE(Session->WaitForText("VEXO  -  keys of the pick list"));
        EXPECT_TRUE(Session->WaitForText("Ctrl-J"));
        Session->SendRaw("\x1b[<64;10;10M");
        ASSERT_TRUE(Session->WaitForText("VEXO  -  zip the files you pick"));
        Session->SendKeys({"PageDown"});
        ASSERT_TRUE(Session->WaitForText("VEXO  -  keys of the pick list"));
        Session->SendKeys({"Escape"});
        EXPECT_EQ(Session->WaitExit(), 5);
        ExpectTerminalRestored();
        const std::vector<std::string> screen = Session->Screen();
        ASSERT_GE(screen.size(), 3u);
        EXPECT_EQ(screen[0], "typed before vexo");
        EXPECT_NE(screen[1].find(" VEXO Ver "), std::string::npos) << screen[1];
        const std::vector<TmuxSession::RowStyle> box = Session->RowStyles();
        EXPECT_EQ(box.at(1).Background != -1, !noColour) << screen[1];
        EXPECT_EQ(box.at(2).Foreground != -1, !noColour) << screen[2];
    }
}

TEST_F(VexoTerminal, AccessDeniedEndsWithFiveAndNoHelp) {
    const std::string denied = AccessDeniedDir(Scratch.Root);
    if (denied.empty())
        GTEST_SKIP() << "no directory here denies this user access";
    Scratch.Temp = denied;
    // With the help pages the program would wait for a key.
    Start(80, 25, {"-a", "arc"}, Scratch.FakeBin);
    EXPECT_EQ(Session->WaitExit(), 5);
    EXPECT_FALSE(RecorderRan());
    // No help, only the line that says why.
    const std::string line = "VEXO: Cannot create a temporary file (access denied) - " + denied;
    const std::vector<std::string> screen = Session->Screen();
    for (const std::string& row : screen)
        EXPECT_TRUE(Blank(row) || row.rfind(line, 0) == 0) << row;
    EXPECT_EQ(std::count_if(screen.begin(), screen.end(), [&](const std::string& row) { return !Blank(row); }), 1);
    ExpectTerminalRestored();
}

}  // namespace
