/*
 * Drives the screen picker against a real file list built from a scratch directory, with a
 * scripted terminal that replays keys and keeps one screen snapshot per key read. Snapshots[i]
 * shows the screen after the first i keys, so each check reads the effect of the keys before it.
 * The fixture's Settings and List helpers must run in that order: the settings parsed from a
 * command line feed BuildFileList, and both go to PickFiles.
 */
#include <gtest/gtest.h>

#include "builder/command_line.h"
#include "builder/file_list.h"
#include "builder/screen_picker.h"
#include "builder/vexo_shell_texts.h"
#include "platform/terminal_text_output.h"
#include "screen/terminal_scripted.h"
#include "tests/support/zip_records.h"

// The picking step over a real file list, on a terminal in memory.
namespace {

class ScreenPickerTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    ScriptedTerminal Terminal;
    CapturedTextOutput Output;
    ShellTexts Texts = VexoShellTexts();
    ShellContext Shell{Terminal, Output, Texts};
    CountrySettings Country;
    PictureSeparators Separators;

    void SetUp() override {
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(Dir / name, name);
        // Only b.txt gets extra text after the Mark byte and 'A'; the picker shows that text as
        // the 'A' field. c.txt has a plain description and a.txt has none.
        WriteFile(Dir / "DESCRIPT.ION",
                  "b.txt Bee\x04"
                  "Abee field\r\nc.txt Sea\r\n");
    }

    BuilderSettings Settings(const std::vector<std::string>& arguments) {
        // Dir.Path() ends with a separator, which is dropped for the current directory: "/tmp/d/"
        // becomes "/tmp/d".
        const std::string current = Dir.Path().substr(0, Dir.Path().size() - 1);
        // The callback answers false for any string it is given.
        return ParseCommandLine(
            arguments, current, [](const std::string&) { return false; }, Country, Separators);
    }

    std::unique_ptr<FileList> List(const BuilderSettings& settings) {
        return BuildFileList(settings, Country, Separators);
    }

    // Rows are numbered from 1 to Count() inclusive, so the vector's index 0 is row 1.
    static std::vector<bool> Marks(const FileList& list) {
        std::vector<bool> marks;
        for (std::size_t row = 1; row <= list.Count(); ++row)
            marks.push_back(list.GetRow(row).Marked);
        return marks;
    }
};

TEST_F(ScreenPickerTest, HeadingRowsAndTheSwitchToTheAField) {
    const BuilderSettings settings = Settings({"ARC", "*.txt"});
    const auto list = List(settings);
    ScreenPicker picker(Shell);
    Terminal.AddKeys({Key::F1, Key::Tab, Key::Tab, Key::Space, Key::Enter});
    picker.PickFiles(*list, settings);

    ASSERT_EQ(Terminal.Snapshots.size(), 5u);
    const CellScreen& first = Terminal.Snapshots[0];
    // Row 2 is the heading: the directory, the pattern, then the archive name in lower case
    // although "ARC" was typed; "*.txt ==> arc " is 14 characters.
    EXPECT_EQ(first.RowText(2).substr(0, Dir.Path().size() + 14), Dir.Path() + "*.txt ==> arc ");
    // Row 3 is a.txt. Its size is 5 because each file holds its own name, and the date and time
    // come from the list's own formatting; descriptions start at column 39.
    EXPECT_EQ(first.RowText(3).substr(0, 39),
              " a.txt               5" + list->Date(list->GetRow(1)) + list->Time(list->GetRow(1)));
    EXPECT_EQ(first.RowText(4).substr(39, 12), "Bee         ");
    // F1 does nothing; TAB shows the 'A' field, and TAB again the description.
    EXPECT_EQ(Terminal.Snapshots[1].RowText(4), first.RowText(4));
    EXPECT_EQ(Terminal.Snapshots[2].RowText(4).substr(39, 12), "bee field   ");
    // c.txt has no 'A' field, so in that mode its column is blank rather than showing "Sea".
    EXPECT_EQ(Terminal.Snapshots[2].RowText(5).substr(39, 12), std::string(12, ' '));
    EXPECT_EQ(Terminal.Snapshots[3].RowText(4), first.RowText(4));
    // Space marked the first row; ENTER wrote it into the list.
    EXPECT_EQ(Terminal.Snapshots[4].RowText(3).substr(0, 8), "\u25BAa.txt");
    EXPECT_EQ(Marks(*list), (std::vector<bool>{true, false, false}));
    // The full screen is handed back.
    EXPECT_GE(Terminal.Suspends, 1);
}

TEST_F(ScreenPickerTest, AFieldOrderStartsWithTheAFieldAndEscapeMarksNothing) {
    // Here the first row is b.txt and it already shows its 'A' field before any key.
    const BuilderSettings settings = Settings({"-oc", "arc"});
    const auto list = List(settings);
    // The test pre-marks row 3 to show that Escape leaves the caller's marks as they were, not
    // cleared.
    list->GetRow(3).Marked = true;  // as the caller had it
    ScreenPicker picker(Shell);
    Terminal.AddKeys({Key::Char('*'), Key::Escape});
    picker.PickFiles(*list, settings);
    ASSERT_EQ(Terminal.Snapshots.size(), 2u);
    EXPECT_EQ(Terminal.Snapshots[0].RowText(3).substr(39, 12), "bee field   ");
    EXPECT_EQ(Terminal.Snapshots[1].RowText(3).substr(0, 8), "\u25BAb.txt");
    EXPECT_EQ(Marks(*list), (std::vector<bool>{false, false, true}));
}

TEST_F(ScreenPickerTest, WithoutAnAFieldTabChangesNothing) {
    WriteFile(Dir / "DESCRIPT.ION", "b.txt Bee\r\n");
    const BuilderSettings settings = Settings({"arc"});
    const auto list = List(settings);
    ScreenPicker picker(Shell);
    Terminal.AddKeys({Key::Tab, Key::Enter});
    picker.PickFiles(*list, settings);
    ASSERT_EQ(Terminal.Snapshots.size(), 2u);
    // All 25 screen rows must match, so TAB redraws nothing when no row has an 'A' field.
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(Terminal.Snapshots[1].RowText(row), Terminal.Snapshots[0].RowText(row)) << row;
}

TEST_F(ScreenPickerTest, ViewOnlyBrowsesTheAFieldsWithoutMarkAllOrSearch) {
    const BuilderSettings settings = Settings({"-v", "arc"});
    const auto list = List(settings);
    ScreenPicker picker(Shell);
    Terminal.AddKeys({Key::Char('*'), Key::Char('+'), Key::Up, Key::Char('+'), Key::Char('c'), Key::Escape});
    picker.PickFiles(*list, settings);
    ASSERT_EQ(Terminal.Snapshots.size(), 6u);
    auto marker = [&](std::size_t shot, int row) { return Terminal.Snapshots[shot].RowText(row).substr(0, 1); };
    auto highlighted = [&](std::size_t shot, int row) {
        // A cell counts as highlighted when its attribute byte equals 0x70; this is how the cursor
        // row is found.
        return Terminal.Snapshots[shot].RowAttrs(row, 1, 1)[0] == 0x70;
    };
    EXPECT_EQ(Terminal.Snapshots[0].RowText(3).substr(39, 9), "bee field");
    EXPECT_EQ(marker(1, 3), " ");  // '*' does nothing
    EXPECT_TRUE(highlighted(1, 3));
    EXPECT_NE(marker(2, 3), " ");  // '+' toggles: marked...
    // After '+' the cursor moves down one row, so the second '+' after Up toggles row 3 back.
    EXPECT_TRUE(highlighted(2, 4));
    EXPECT_EQ(marker(4, 3), " ");    // ...and unmarked again
    EXPECT_TRUE(highlighted(5, 4));  // 'c' does not search for c.txt
}

TEST_F(ScreenPickerTest, NoTerminalEndsWithTheStatusAfterItsPause) {
    const BuilderSettings settings = Settings({"arc"});
    const auto list = List(settings);
    // With no full screen the picker must exit with 210, print nothing to standard output, and
    // write the status line to error output. It must pause once for 2000 and take no snapshot.
    Terminal.FullScreen = false;
    ScreenPicker picker(Shell);
    EXPECT_EQ(ExitCodeOf([&] { picker.PickFiles(*list, settings); }), 210);
    EXPECT_EQ(Output.Text, "");
    EXPECT_EQ(Output.ErrorText.rfind("Init Failure in ZL Status=6\n", 0), 0u) << Output.ErrorText;
    EXPECT_EQ(Terminal.Delays, std::vector<int>{2000});
    EXPECT_TRUE(Terminal.Snapshots.empty());
}

}  // namespace
