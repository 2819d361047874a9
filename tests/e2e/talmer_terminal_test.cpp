/*
 * Drives the real talmer inside a private tmux session of 80 by 25 cells and checks what the
 * screen shows and what lands in dest/. SetUp builds a five-member archive with the real
 * archivers. Start launches talmer with the scratch environment. The tests send key names, wait
 * for text or mark patterns, and then wait for the exit status. Marks reads the first column of
 * screen rows 3 to 7, where the five members are listed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include "talmer_run_helpers.h"
#include "tmux_helpers.h"

// The real talmer in a real terminal: a private tmux server, keys sent as a
// user types them, the screen read back.
namespace {

// The marker is written as UTF-8, because the pane runs under a UTF-8 locale.
const std::string Marker = "\u25BA";  // code page 437 byte 0x10

class TalmerTerminal : public ::testing::Test {
protected:
    TalmerScratch Scratch;
    std::unique_ptr<TmuxSession> Session;
    std::string LastMarks;

    void SetUp() override {
        Scratch.RealArchivers();
        // README.TXT gets 1234 bytes and its own date, so its list row can be checked exactly.
        Scratch.Source("README.TXT", std::string(1234, 'r'), 1991, 3, 7, 14, 5);
        for (const char* name : {"b.txt", "c.doc", "d.txt", "e.bin"})
            Scratch.Source(name, std::string("content of ") + name, 2001, 2, 3, 4, 6);
        Scratch.Archive({{"README.TXT", "Read me first"}, {"b.txt", ""}, {"c.doc", ""}, {"d.txt", ""}, {"e.bin", ""}});
    }

    void Start(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{Scratch.Bin + "talmer"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        Session = std::make_unique<TmuxSession>(80, 25, Scratch.Work, command, Scratch.Environment());
    }

    // The marks of the five rows ('x' marked, '.' not).
    std::string Marks() {
        const std::vector<std::string> rows = Session->Screen();
        std::string marks;
        // Indexes 2 to 6 are screen rows 3 to 7, since Row counts from 1; a missing row counts as
        // empty and gives '?'.
        for (std::size_t row = 2; row < 7; ++row) {
            const std::string text = row < rows.size() ? rows[row] : "";
            // 'x' when the row starts with the marker, '.' when it starts with a blank, and '?'
            // for anything else, such as a half-drawn screen.
            marks += text.rfind(Marker, 0) == 0 ? 'x' : text.rfind(" ", 0) == 0 ? '.' : '?';
        }
        return marks;
    }

    bool MarksAre(const std::string& expected) {
        // Polls until the marks match; LastMarks keeps the last reading for the failure message.
        return Session->WaitUntil([&] { return (LastMarks = Marks()) == expected; });
    }
};

TEST_F(TalmerTerminal, HeadingRowsAndEnterExtractsExactlyTheTwoMarked) {
    // The heading row shows the archive's full path, then " ==> " and the target directory.
    Start({"-24", "arc", Scratch.Dest});
    ASSERT_TRUE(Session->WaitForText("e.bin"));
    EXPECT_TRUE(Session->AlternateScreenOn());
    EXPECT_EQ(Session->Row(2).rfind(Scratch.Work + "arc.zip ==> " + Scratch.Dest, 0), 0u) << Session->Row(2);
    EXPECT_EQ(Session->Row(3).rfind(" README.TXT       1234  03/07/91  14:05 Read me first", 0), 0u) << Session->Row(3);

    // From the first row, Down then Space marks b.txt, and the same again marks d.txt.
    Session->SendKeys({"Down", "Space", "Down", "Space"});
    ASSERT_TRUE(MarksAre(".x.x.")) << LastMarks;
    Session->SendKeys({"Enter"});
    EXPECT_EQ(Session->WaitExit(), 0);
    EXPECT_EQ(NamesIn(Scratch.Dest), (std::vector<std::string>{"DESCRIPT.ION", "b.txt", "d.txt"}));
    // After exit the alternate screen is off and TEMP holds no list file.
    EXPECT_FALSE(Session->AlternateScreenOn());
    EXPECT_EQ(NamesIn(Scratch.Temp), std::vector<std::string>{});
}

TEST_F(TalmerTerminal, F1ShowsTheKeysPageAndEscapeKeepsTheMarks) {
    Start({"arc", Scratch.Dest});
    ASSERT_TRUE(Session->WaitForText("e.bin"));
    // Marks README.TXT and d.txt before leaving the list for the help pages.
    Session->SendKeys({"Space", "Down", "Down", "Space"});
    ASSERT_TRUE(MarksAre("x..x.")) << LastMarks;
    Session->SendKeys({"F1"});
    ASSERT_TRUE(Session->WaitForText("TALMER  -  keys of the pick list"));
    Session->SendKeys({"PageUp"});
    ASSERT_TRUE(Session->WaitForText("TALMER  -  unzip the members you pick"));
    // Escape from help returns to the list with the marks as they were, and Enter then extracts
    // those two.
    Session->SendKeys({"Escape"});
    ASSERT_TRUE(Session->WaitForText("e.bin"));
    EXPECT_TRUE(MarksAre("x..x.")) << LastMarks;
    Session->SendKeys({"Enter"});
    EXPECT_EQ(Session->WaitExit(), 0);
    EXPECT_EQ(NamesIn(Scratch.Dest), (std::vector<std::string>{"DESCRIPT.ION", "README.TXT", "d.txt"}));
}

TEST_F(TalmerTerminal, EscapeExtractsNothing) {
    Start({"arc", Scratch.Dest});
    ASSERT_TRUE(Session->WaitForText("e.bin"));
    // Escape leaves the list without extracting, even with a member marked, and talmer exits with
    // 0.
    Session->SendKeys({"Space", "Escape"});
    EXPECT_EQ(Session->WaitExit(), 0);
    EXPECT_EQ(NamesIn(Scratch.Dest), std::vector<std::string>{});
}

TEST_F(TalmerTerminal, UsageShowsTheHelpPagesThenTheVersionBox) {
    Start({});
    ASSERT_TRUE(Session->WaitForText("TALMER  -  unzip the members you pick"));
    EXPECT_TRUE(Session->AlternateScreenOn());
    Session->SendKeys({"PageDown"});
    ASSERT_TRUE(Session->WaitForText("TALMER  -  keys of the pick list"));
    Session->SendKeys({"Escape"});
    // Escape from the usage pages exits with 9, and the version box appears on the normal screen
    // after the alternate screen is left.
    EXPECT_EQ(Session->WaitExit(), 9);
    EXPECT_TRUE(Session->WaitForText(" TALMER Ver 2.01 "));
    EXPECT_FALSE(Session->AlternateScreenOn());
}

}  // namespace
