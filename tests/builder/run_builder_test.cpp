/*
 * Checks how a builder run ends and drives whole runs. OutcomeLine maps an exit code and the
 * recorded BuilderOutcome to one status line, or nullopt. BuilderExit writes that line to standard
 * output, writes a failure line to standard error, or calls the usage hook, depending on the code
 * and on what the exit says to show. RunBuilderTest runs RunBuilder with a fake interpreter that
 * records each command and returns 0, and with a picker standing in for the interactive list.
 */
#include <gtest/gtest.h>

#include "builder/builder_exit.h"
#include "builder/exit_codes.h"
#include "builder/run_builder.h"
#include "tests/support/zip_records.h"

namespace {

// Codes 1, 2 and 203 share one line. Other lines name the archive or the header path, and code 6
// includes ZipErrorLevel. The codes in the last loop have no line at all.
TEST(OutcomeLine, EveryCodeOfTheTable) {
    BuilderOutcome outcome;
    outcome.ArchiveName = "/w/ARC.zip";
    outcome.HeaderPath = "/w/*.xyz";
    outcome.ZipErrorLevel = -4;
    const std::vector<std::pair<int, std::string>> lines = {
        {1, "Insufficient Memory"},
        {2, "Insufficient Memory"},
        {203, "Insufficient Memory"},
        {3, "VEXO: Path not found - /w/ARC.zip"},
        {6, "Error -4 when executing PKZIP in VEXO"},
        {7, "VEXO: Dir not found - /w/*.xyz"},
        {8, "VEXO: ZIPFILE not found - /w/ARC.zip"},
        {9, "VEXO: Error in ZIPFILE - /w/ARC.zip"},
        {18, "VEXO: File(s) not found - /w/*.xyz"},
        {99, "VEXO: ZIPFILE may be corrupt - /w/ARC.zip"},
        {150, "VEXO: Disk write-protected"},
        {152, "VEXO: Drive not ready - /w/ARC.zip"},
        {BuilderExitCode::TooManyFiles, "VEXO: Too many files (more than 65535) - /w/*.xyz"},
    };
    for (const auto& [code, line] : lines) {
        SCOPED_TRACE(code);
        EXPECT_EQ(OutcomeLine(code, outcome), line);
    }
    for (const int code : {0, 4, 5, 10, 100, 101, 210, 255})
        EXPECT_EQ(OutcomeLine(code, outcome), std::nullopt) << code;
}

// The outcome line goes to standard output. A plain exit 5 writes an access-denied line to
// standard error, while an exit 5 that asks for usage help calls the hook once and writes nothing.
TEST(BuilderExit, WritesOneLineOrTheUsage) {
    BuilderOutcome outcome;
    outcome.ZipErrorLevel = 2;
    outcome.HeaderPath = "/w/*.*";
    int usageShown = 0;
    const UsageHook usage = [&](bool) { ++usageShown; };

    CapturedTextOutput out, errors;
    BuilderExit(ProgramExit(6), outcome, usage, out, errors);
    EXPECT_EQ(out.Text, "Error 2 when executing PKZIP in VEXO\n");
    EXPECT_EQ(errors.Text, "");

    // 0 writes nothing; 210's status line was written already.
    out = CapturedTextOutput();
    BuilderExit(ProgramExit(0), outcome, usage, out, errors);
    BuilderExit(ProgramExit(210), outcome, usage, out, errors);
    EXPECT_EQ(out.Text, "");
    EXPECT_EQ(errors.Text, "");
    EXPECT_EQ(usageShown, 0);

    // Access denied is code 5 too: no help for it, a line on standard error.
    BuilderExit(ProgramExit(5), outcome, usage, out, errors);
    EXPECT_EQ(usageShown, 0);
    EXPECT_EQ(out.Text, "");
    EXPECT_EQ(errors.Text, "VEXO: Failed (access denied) - /w/*.*\n");

    ProgramExit usageExit(5);
    usageExit.Shows = ExitShows::UsageHelp;
    errors = CapturedTextOutput();
    BuilderExit(usageExit, outcome, usage, out, errors);
    EXPECT_EQ(usageShown, 1);
    EXPECT_EQ(out.Text, "");
    EXPECT_EQ(errors.Text, "");
}

// Every code without an outcome line still writes a failure line to standard error. FailureLine
// adds a cause in parentheses after What and then the path; with neither set, the line is generic.
TEST(BuilderExit, EveryCodeWithoutAnOutcomeLineNamesTheFailureAndThePath) {
    BuilderOutcome outcome;
    outcome.HeaderPath = "/w/*.*";
    for (const int code : {4, 5, 10, 80, 100, 101, 103, 255}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(OutcomeLine(code, outcome), std::nullopt);
        CapturedTextOutput out, errors;
        BuilderExit(ProgramExit(code), outcome, {}, out, errors);
        EXPECT_EQ(errors.Text.rfind("VEXO: ", 0), 0u) << errors.Text;
        EXPECT_EQ(errors.Text.back(), '\n');
    }
    ProgramExit named(101);
    named.What = "Cannot write";
    named.Path = "/tmp/ziptmp1-abcdef.tmp";
    EXPECT_EQ(FailureLine(named, outcome), "VEXO: Cannot write (write error or disk full) - /tmp/ziptmp1-abcdef.tmp\n");
    EXPECT_EQ(FailureLine(ProgramExit(255), outcome), "VEXO: Unexpected failure\n");
}

// A picker that counts its calls, keeps the lower-cased first argument and marks row 1, so the job
// always has one file.
struct MarkFirstRow : BuilderPicker {
    int Calls = 0;
    std::string Heading;
    void PickFiles(FileList& list, const BuilderSettings& settings) override {
        ++Calls;
        Heading = settings.FirstArgumentLower;
        list.GetRow(1).Marked = true;
    }
};

class RunBuilderTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    BuilderRun Run;
    std::vector<ProgramCommand> Commands;

    // Two files to list. CurrentDir drops the trailing "/" of the scratch path because the parser
    // adds one. No word counts as a directory, and no real archiver runs.
    void SetUp() override {
        WriteFile(Dir / "a.txt", "a");
        WriteFile(Dir / "b.txt", "b");
        Run.CurrentDir = Dir.Path().substr(0, Dir.Path().size() - 1);
        Run.TempDir = Dir.Path();
        Run.IsDirectory = [](const std::string&) { return false; };
        Run.RunThroughInterpreter = [&](const ProgramCommand& command) {
            Commands.push_back(command);
            return 0;
        };
    }

    // How the run ended: the exit it threw, or code -1 when it returned.
    ProgramExit End(const std::vector<std::string>& arguments) {
        Run.Arguments = arguments;
        return ExitOf([&] { RunBuilder(Run); });
    }

    int Start(const std::vector<std::string>& arguments) { return End(arguments).Code; }
};

// Without a picker the run ends with 210 before any command, but the outcome already holds the
// archive and header paths.
TEST_F(RunBuilderTest, WithoutAPickerTheListCannotBeShown) {
    const ProgramExit end = End({"ARC"});
    EXPECT_EQ(end.Code, 210);
    EXPECT_EQ(end.Shows, ExitShows::Outcome);
    EXPECT_TRUE(Commands.empty());
    EXPECT_EQ(Run.Outcome.ArchiveName, Dir / "ARC.zip");
    EXPECT_EQ(Run.Outcome.HeaderPath, Dir / "*.*");
}

// The picker runs once. The single command carries the archive path as its third word, with the
// typed case kept.
TEST_F(RunBuilderTest, ThePickersMarksReachTheJob) {
    MarkFirstRow picker;
    Run.Picker = &picker;
    EXPECT_EQ(Start({"ARC", "*.TXT"}), -1);
    EXPECT_EQ(picker.Calls, 1);
    EXPECT_EQ(picker.Heading, "arc");
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0].Words[2], Dir / "ARC.zip");
}

// "-a" marks every file, so the picker is never asked.
TEST_F(RunBuilderTest, MarkAllSkipsThePicker) {
    MarkFirstRow picker;
    Run.Picker = &picker;
    EXPECT_EQ(Start({"-a", "arc"}), -1);
    EXPECT_EQ(picker.Calls, 0);
    EXPECT_EQ(Commands.size(), 1u);
}

// "-v" runs no command, and the directory keeps exactly its two files.
TEST_F(RunBuilderTest, ViewOnlyRunsNoJob) {
    EXPECT_EQ(Start({"-av", "arc"}), -1);
    EXPECT_TRUE(Commands.empty());
    EXPECT_EQ(NamesIn(Dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(RunBuilderTest, OnlyTheCommandLineAsksForTheUsage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"-ah", "arc"}, std::vector<std::string>{"arc", "-?"},
          std::vector<std::string>{"-a"}}) {
        const ProgramExit end = End(arguments);
        EXPECT_EQ(end.Code, 5);
        EXPECT_EQ(end.Shows, ExitShows::UsageHelp);
    }

    // A temporary directory that denies access: also 5.
    const std::string locked = AccessDeniedDir(Dir.Path());
    if (locked.empty())
        GTEST_SKIP() << "no directory here denies this user access";
    Run.TempDir = locked;
    const ProgramExit denied = End({"-a", "arc", "*.txt"});
    EXPECT_EQ(denied.Code, 5);
    EXPECT_EQ(denied.Shows, ExitShows::Outcome);
    EXPECT_TRUE(Commands.empty());
}

// The header path records the typed mask, lower-cased, so the "not found" line can name it.
TEST_F(RunBuilderTest, NoMatchingFile) {
    EXPECT_EQ(Start({"-a", "arc", "*.xyz"}), 18);
    EXPECT_EQ(Run.Outcome.HeaderPath, Dir / "*.xyz");
}

}  // namespace
