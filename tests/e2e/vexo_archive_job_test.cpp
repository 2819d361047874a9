/*
 * Runs the built vexo through a shell in a scratch directory and checks what it hands to pkzip and
 * what it leaves behind. The fixture owns a VexoScratch and installs the recording pkzip in SetUp.
 * Vexo builds the shell line with the chosen bin directory first on PATH, and Recorded picks
 * FakeBin. Tests with the recording pkzip read the files it writes under Record (args, list,
 * comments, member). Tests with the built pkzip open the resulting arc.zip with zipnote, zipinfo
 * and unzip, and skip when that pkzip is not built. Most tests end by checking that Temp is empty
 * and Work holds only its own files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include "tests/support/zip_records.h"
#include "vexo_run_helpers.h"

// The real vexo's archive job, run by a shell in a scratch directory, with
// the recording pkzip or our own first on PATH.
namespace {

// Exactly 70 characters, as the first test asserts. Zip comments are expected to keep only the
// first 59 of them, while the member keeps the whole line.
const std::string Seventy = "Seventy characters of description, so that the comment gets cut there.";

class VexoArchiveJob : public ::testing::Test {
protected:
    VexoScratch Scratch;
    // Work, FakeBin and Record are references into Scratch, which is declared first so it is built
    // before they bind. Temp is a copy, so AccessDeniedIsNoUsageRequest can point it elsewhere
    // without touching Scratch.
    const std::string& Work = Scratch.Work;
    std::string Temp = Scratch.Temp;
    const std::string& FakeBin = Scratch.FakeBin;
    const std::string& Record = Scratch.Record;

    void SetUp() override { Scratch.FakePkzip(); }

    // Runs vexo with the given shell words in Work; binDir comes first on PATH.
    RunResult Vexo(const std::string& words, const std::string& binDir, const std::string& environment = "") {
        // env -u COMSPEC drops any inherited COMSPEC, so only a test that passes one in
        // environment sets it. The environment words come after TEMP and PATH, and env's last
        // assignment wins, so a test can override TEMP. The words are not quoted, so the shell
        // expands unquoted globs in Work first.
        return RunShell("cd " + ShellQuote(Work) + " && env -u COMSPEC TEMP=" + ShellQuote(Temp) +
                        " PATH=" + ShellQuote(binDir) + ":/usr/bin:/bin " + environment + " " +
                        ShellQuote(Scratch.VexoFor(binDir)) + " " + words);
    }

    RunResult Recorded(const std::string& words, const std::string& environment = "") {
        return Vexo(words, FakeBin, environment);
    }

    // readme.txt gets the 70-character description as one CRLF line of DESCRIPT.ION; a.c gets
    // none.
    void ExampleDirectory() {
        WriteFile(Work + "readme.txt", "Read me.\n");
        WriteFile(Work + "a.c", "int a;\n");
        WriteFile(Work + "DESCRIPT.ION", "readme.txt " + Seventy + "\r\n");
    }

    bool HaveOurPkzip() { return Exists(BinDir() + "/pkzip"); }
};

// The recording pkzip sees a list file with each name padded to 12 characters plus CRLF. Here that
// is "a.c" plus 9 blanks and "readme.txt" plus 2, followed by the member kept in Temp. Beside the
// list is a comments file, one line per list entry, empty for a.c. The member name is taken as the
// 12 characters that start at the last "vexo_". The args check takes Temp.size() + 9 characters:
// one for "@" and eight for "ziptmp1-".
TEST_F(VexoArchiveJob, ArchiveJobInputsAsThePkzipSeesThem) {
    ASSERT_EQ(Seventy.size(), 70u);
    ExampleDirectory();
    const RunResult result = Recorded("-a arc");
    ASSERT_EQ(result.Status, 0) << result.Out;
    EXPECT_EQ(result.Out, "");

    const std::string args = ReadFile(Record + "args");
    const std::string list = ReadFile(Record + "list");
    const std::string member = ReadFile(Record + "member");
    const std::size_t memberAt = list.rfind("vexo_");
    ASSERT_NE(memberAt, std::string::npos);
    const std::string memberName = list.substr(memberAt, 12);
    // The member is made among the temporary files, not in the directory archived.
    EXPECT_EQ(list, Work + "a.c         \r\n" + Work + "readme.txt  \r\n" + Temp + memberName + "\r\n");
    EXPECT_EQ(ReadFile(Record + "comments"),
              "\r\n" + Seventy.substr(0, 59) + "\r\nExtended Description Info for TALMER\r\n");
    EXPECT_EQ(member, "readme.txt " + Seventy + "\r\n");
    EXPECT_EQ(args.substr(0, args.find("@")), "-ac\n" + Work + "arc.zip\n");
    EXPECT_EQ(args.substr(args.find("@"), Temp.size() + 9), "@" + Temp + "ziptmp1-");

    // Nothing of the job stays behind.
    EXPECT_TRUE(NamesIn(Temp).empty());
    EXPECT_EQ(NamesIn(Work), (std::vector<std::string>{"DESCRIPT.ION", "a.c", "readme.txt"}));
}

// zipnote prints "@ name", the comment, then "@ (comment above this line)". For a.c, whose comment
// is empty, the leading newline of below is dropped. The +2 skips "@ " to reach the member's name.
// zipinfo must show 59 characters of the description but not 60, which shows where the comment is
// cut.
TEST_F(VexoArchiveJob, RealPkzipStoresTheCommentsAndTheMember) {
    if (!HaveOurPkzip())
        GTEST_SKIP() << "pkzip is not built";
    ExampleDirectory();
    const RunResult result = Vexo("-a arc", BinDir());
    ASSERT_EQ(result.Status, 0) << result.Out;

    const RunResult notes = RunShell("cd " + ShellQuote(Work) + " && zipnote arc.zip");
    ASSERT_EQ(notes.Status, 0);
    const std::string below = "\n@ (comment above this line)\n";
    EXPECT_NE(notes.Out.find("@ readme.txt\n" + Seventy.substr(0, 59) + below), std::string::npos) << notes.Out;
    EXPECT_NE(notes.Out.find("@ a.c\n" + below.substr(1)), std::string::npos) << notes.Out;
    const std::size_t memberAt = notes.Out.find("@ vexo_");
    ASSERT_NE(memberAt, std::string::npos) << notes.Out;
    const std::string memberName = notes.Out.substr(memberAt + 2, 12);
    EXPECT_NE(notes.Out.find("@ " + memberName + "\nExtended Description Info for TALMER" + below), std::string::npos);

    const RunResult info = RunShell("cd " + ShellQuote(Work) + " && zipinfo -v arc.zip");
    EXPECT_NE(info.Out.find(Seventy.substr(0, 59)), std::string::npos);
    EXPECT_EQ(info.Out.find(Seventy.substr(0, 60)), std::string::npos);
    const RunResult content = RunShell("cd " + ShellQuote(Work) + " && unzip -p arc.zip " + memberName);
    EXPECT_EQ(content.Out, "readme.txt " + Seventy + "\r\n");
    EXPECT_FALSE(Exists(Work + memberName));
    EXPECT_TRUE(NamesIn(Temp).empty());
}

// The two masks are joined by "+". Both matched files and the member go into arc.zip. zipinfo -1
// is expected to begin with "a.c\n" and "readme.txt\n", 4 + 11 = 15 characters, and then the
// member's "vexo_" name.
TEST_F(VexoArchiveJob, MoveWithRealPkzipTakesTheFilesAndTheMember) {
    if (!HaveOurPkzip())
        GTEST_SKIP() << "pkzip is not built";
    ExampleDirectory();
    const RunResult result = Vexo("-am arc '*.txt+*.c'", BinDir());
    ASSERT_EQ(result.Status, 0) << result.Out;
    EXPECT_EQ(result.Out.find("Insufficient"), std::string::npos);
    EXPECT_EQ(NamesIn(Work), (std::vector<std::string>{"DESCRIPT.ION", "arc.zip"}));
    const RunResult names = RunShell("cd " + ShellQuote(Work) + " && zipinfo -1 arc.zip");
    EXPECT_EQ(names.Out.substr(0, 15), "a.c\nreadme.txt\n");
    EXPECT_EQ(names.Out.substr(15, 5), "vexo_");
}

TEST_F(VexoArchiveJob, ExistingArchiveOrderIsKept) {
    const std::string other = Scratch.Root + "other/";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    WriteFile(other + "B.TXT", "b");
    WriteFile(other + "A.TXT", "a");
    const RunResult made =
        RunShell("cd " + ShellQuote(other) + " && zip -q " + ShellQuote(Work + "arc.zip") + " B.TXT A.TXT");
    ASSERT_EQ(made.Status, 0);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        WriteFile(Work + name, name);
    const RunResult result = Recorded("-a arc '*.txt'");
    ASSERT_EQ(result.Status, 0) << result.Out;
    EXPECT_EQ(ReadFile(Record + "list"), Work + "b.txt       \r\n" + Work + "a.txt       \r\n" + Work +
                                             "d.txt       \r\n" + Work + "c.txt       \r\n");
}

// TEMP names a directory that does not exist, so the temporary files are expected under TMPDIR
// instead.
TEST_F(VexoArchiveJob, TemporaryFilesFallBackAndTheirFailureSaysWhy) {
    ExampleDirectory();
    // TEMP that names no directory: TMPDIR.
    const std::string tmpdir = Scratch.Root + "tmpdir/";
    ASSERT_EQ(mkdir(tmpdir.c_str(), 0755), 0);
    RunResult result =
        Recorded("-a arc", "TEMP=" + ShellQuote(Scratch.Root + "none") + " TMPDIR=" + ShellQuote(tmpdir));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const std::string args = ReadFile(Record + "args");
    EXPECT_NE(args.find("@" + tmpdir + "ziptmp1-"), std::string::npos) << args;
    EXPECT_TRUE(NamesIn(tmpdir).empty());

    // A directory that takes no files: no "Insufficient Memory", a line on
    // standard error that says what failed where.
    std::remove((Record + "args").c_str());
    result = Recorded("-a arc", "TEMP=/proc");
    EXPECT_EQ(result.Status, 5);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "VEXO: Cannot create a temporary file (access denied) - /proc/\n");
    EXPECT_FALSE(Exists(Record + "args"));
    EXPECT_EQ(NamesIn(Work), (std::vector<std::string>{"DESCRIPT.ION", "a.c", "readme.txt"}));
}

TEST_F(VexoArchiveJob, ViewOnlyWithMarkAllListsAndEnds) {
    ExampleDirectory();
    const RunResult result = Recorded("-av arc");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "");
    EXPECT_FALSE(Exists(Record + "args"));
    EXPECT_TRUE(NamesIn(Temp).empty());
    EXPECT_EQ(NamesIn(Work), (std::vector<std::string>{"DESCRIPT.ION", "a.c", "readme.txt"}));
}

// Each case's status and outcome line are checked together with an empty Temp. The args check
// after the loop covers all three runs.
TEST_F(VexoArchiveJob, ExitCodesAndTheirLines) {
    ExampleDirectory();
    struct Case {
        std::string Words;
        std::string Environment;
        int Status;
        std::string Line;
    };
    const std::vector<Case> cases = {
        {"-a arc '*.xyz'", "", 18, "VEXO: File(s) not found - " + Work + "*.xyz\n"},
        {"-a arc nodir/", "", 3, "VEXO: Path not found - " + Work + "arc.zip\n"},
        {"-a arc", "COMSPEC=" + Scratch.Root + "no-such-shell", 6, "Error 2 when executing PKZIP in VEXO\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Words + " " + c.Environment);
        const RunResult result = Recorded(c.Words, c.Environment);
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_EQ(result.Out, c.Line);
        EXPECT_TRUE(NamesIn(Temp).empty());
    }
    EXPECT_FALSE(Exists(Record + "args"));

    // Without pkzip on PATH the interpreter fails with 127.
    ASSERT_NE(RunShell("PATH=/usr/bin:/bin command -v pkzip").Status, 0) << "a pkzip is installed in /usr/bin";
    const RunResult missing = Vexo("-a arc", Scratch.Root + "empty");
    EXPECT_EQ(missing.Status, 6);
    EXPECT_EQ(missing.Out, "Error 127 when executing PKZIP in VEXO\n");
    EXPECT_TRUE(NamesIn(Temp).empty());
    EXPECT_EQ(NamesIn(Work), (std::vector<std::string>{"DESCRIPT.ION", "a.c", "readme.txt"}));
}

// A text file gives status 9. Sixty filler bytes followed by the end record from EndRecord(1, 46,
// 0) give 99, and pkzip is not run.
TEST_F(VexoArchiveJob, BrokenArchives) {
    ExampleDirectory();
    WriteFile(Work + "text.zip", "This is a text file, not an archive.\n");
    RunResult result = Recorded("-a text.zip");
    EXPECT_EQ(result.Status, 9);
    EXPECT_EQ(result.Out, "VEXO: Error in ZIPFILE - " + Work + "text.zip\n");

    WriteFile(Work + "bad.zip", std::string(60, 'L') + EndRecord(1, 46, 0));
    result = Recorded("-a bad '*.c'");
    EXPECT_EQ(result.Status, 99);
    EXPECT_EQ(result.Out, "VEXO: ZIPFILE may be corrupt - " + Work + "bad.zip\n");
    EXPECT_FALSE(Exists(Record + "args"));
    EXPECT_TRUE(NamesIn(Temp).empty());

    // A read-only archive is expected to give status 8. Root can write regardless of mode, so the
    // test stops first when running as root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores missing write permission";
    WriteFile(Work + "locked.zip", EndRecord(0, 0, 0));
    ASSERT_EQ(chmod((Work + "locked.zip").c_str(), 0444), 0);
    result = Recorded("-a locked '*.c'");
    EXPECT_EQ(result.Status, 8);
    EXPECT_EQ(result.Out, "VEXO: ZIPFILE not found - " + Work + "locked.zip\n");
}

TEST_F(VexoArchiveJob, AccessDeniedIsNoUsageRequest) {
    ExampleDirectory();
    // AccessDeniedDir gives an empty string when no such directory can be found here, and the test
    // then skips.
    Temp = AccessDeniedDir(Scratch.Root);
    if (Temp.empty())
        GTEST_SKIP() << "no directory here denies this user access";
    const RunResult result = Recorded("-a arc");
    EXPECT_EQ(result.Status, 5);
    EXPECT_EQ(result.Out, "");
    EXPECT_FALSE(Exists(Record + "args"));
    EXPECT_EQ(NamesIn(Work), (std::vector<std::string>{"DESCRIPT.ION", "a.c", "readme.txt"}));
}

// The same mask, quoted and left to the shell, must give identical lists. Only the names are
// padded, not "docs/": "a.txt" gets 7 blanks and "Notes.txt" gets 3. c.doc and top.txt are left
// out.
TEST_F(VexoArchiveJob, ShellExpandedMaskListsTheSameFiles) {
    ASSERT_EQ(mkdir((Work + "docs").c_str(), 0755), 0);
    for (const char* name : {"docs/a.txt", "docs/b.txt", "docs/Notes.txt", "docs/c.doc", "top.txt"})
        WriteFile(Work + name, name);
    ASSERT_EQ(Recorded("-a arc 'docs/*.txt'").Status, 0);
    const std::string quoted = ReadFile(Record + "list");
    ASSERT_EQ(Recorded("-a arc docs/*.txt").Status, 0);
    const std::string expanded = ReadFile(Record + "list");
    EXPECT_EQ(expanded, quoted);
    EXPECT_EQ(quoted, Work + "docs/a.txt       \r\n" + Work + "docs/b.txt       \r\n" + Work + "docs/Notes.txt   \r\n");
}

TEST_F(VexoArchiveJob, ExpandedAndQuotedNamesAreTakenWhole) {
    ASSERT_EQ(mkdir((Work + "docs").c_str(), 0755), 0);
    for (const char* name :
         {"a.txt", "my notes.txt", "c++.txt", "x;y.txt", "report-2024.txt", "report-2025.txt", "readme.txt", "b.doc"})
        WriteFile(Work + "docs/" + name, name);
    // Pads the name alone to 12 characters. Names of 12 or more characters, such as "my notes.txt"
    // or "report-2024.txt", get no blank.
    auto line = [&](const std::string& name) {
        return Work + "docs/" + name + std::string(name.size() < 12 ? 12 - name.size() : 0, ' ') + "\r\n";
    };
    struct Case {
        std::string Words;  // as typed at a shell prompt
        std::vector<std::string> Listed;
    };
    // Each expected list is in name order, across both masks of the last case. README.TXT matches
    // the file on disk regardless of case and is listed under its own name.
    const std::vector<Case> cases = {
        {"docs/*.txt",
         {"a.txt", "c++.txt", "my notes.txt", "readme.txt", "report-2024.txt", "report-2025.txt", "x;y.txt"}},
        {"'docs/my notes.txt'", {"my notes.txt"}},
        {"docs/c++.txt 'docs/x;y.txt'", {"c++.txt", "x;y.txt"}},
        {"docs/report-2024.txt", {"report-2024.txt"}},
        {"docs/README.TXT", {"readme.txt"}},
        {"'docs/*.doc+*.txt'",
         {"a.txt", "b.doc", "c++.txt", "my notes.txt", "readme.txt", "report-2024.txt", "report-2025.txt", "x;y.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Words);
        // The list is removed before each run, so a list left from an earlier case cannot pass.
        std::remove((Record + "list").c_str());
        const RunResult result = Recorded("-a arc " + c.Words);
        ASSERT_EQ(result.Status, 0) << result.Out;
        std::string expected;
        for (const std::string& name : c.Listed)
            expected += line(name);
        EXPECT_EQ(ReadFile(Record + "list"), expected);
    }
}

// Only the named file moves into the archive, even though the two names share their first
// characters.
TEST_F(VexoArchiveJob, MovingALongNameLeavesItsSiblings) {
    if (!HaveOurPkzip())
        GTEST_SKIP() << "pkzip is not built";
    for (const char* name : {"report-2024.txt", "report-2025.txt"})
        WriteFile(Work + name, name);
    const RunResult result = Vexo("-am arc report-2024.txt", BinDir());
    ASSERT_EQ(result.Status, 0) << result.Out;
    EXPECT_EQ(NamesIn(Work), (std::vector<std::string>{"arc.zip", "report-2025.txt"}));
    EXPECT_EQ(RunShell("cd " + ShellQuote(Work) + " && zipinfo -1 arc.zip").Out, "report-2024.txt\n");
}

// The directory name holds a quote and a blank. The brace group '{-b$HOME' '-k}' must reach pkzip
// as the two options before -ac, with $HOME left unexpanded. "my file.txt" has 11 characters, so
// one blank pads it to 12.
TEST_F(VexoArchiveJob, NamesWithBlanksAndShellCharactersReachPkzipWhole) {
    const std::string odd = Scratch.Root + "it's a dir/";
    ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    WriteFile(odd + "my file.txt", "x");
    const RunResult result =
        Recorded("-a " + ShellQuote(odd + "My Archive") + " " + ShellQuote(odd) + " '{-b$HOME' '-k}'");
    ASSERT_EQ(result.Status, 0) << result.Out;
    const std::string args = ReadFile(Record + "args");
    EXPECT_EQ(args.substr(0, args.find("@")), "-b$HOME\n-k\n-ac\n" + odd + "My Archive.zip\n");
    EXPECT_EQ(ReadFile(Record + "list"), odd + "my file.txt \r\n");
}

}  // namespace
