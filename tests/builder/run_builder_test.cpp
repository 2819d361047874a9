#include <gtest/gtest.h>

#include <sstream>
#include "builder/builder_exit.h"
#include "builder/run_builder.h"
#include "tests/builder/builder_test_helpers.h"

namespace {

TEST(OutcomeLine, EveryCodeOfTheTable)
{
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
        {TooManyFilesCode, "VEXO: Too many files (more than 65535) - /w/*.xyz"},
    };
    for (const auto& [code, line] : lines) {
        SCOPED_TRACE(code);
        EXPECT_EQ(OutcomeLine(code, outcome), line);
    }
    for (const int code : {0, 4, 5, 10, 100, 101, 210, 255})
        EXPECT_EQ(OutcomeLine(code, outcome), std::nullopt) << code;
}

TEST(BuilderExit, WritesOneLineOrTheUsage)
{
    BuilderOutcome outcome;
    outcome.ZipErrorLevel = 2;
    int usageShown = 0;
    const UsageHook usage = [&] { ++usageShown; };

    std::ostringstream out;
    BuilderExit(6, outcome, usage, out);
    EXPECT_EQ(out.str(), "Error 2 when executing PKZIP in VEXO\n");
    out.str("");
    BuilderExit(0, outcome, usage, out);
    BuilderExit(210, outcome, usage, out);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(usageShown, 0);
    BuilderExit(5, outcome, usage, out);
    EXPECT_EQ(usageShown, 1);
    EXPECT_EQ(out.str(), "");

    WritePlainUsage(out);
    EXPECT_NE(out.str().find("Usage: vexo"), std::string::npos);
}

struct MarkFirstRow : BuilderPicker {
    int Calls = 0;
    std::string Heading;
    bool PickFiles(FileList& list, const BuilderSettings&, const std::string& firstArgumentLower) override
    {
        ++Calls;
        Heading = firstArgumentLower;
        list.GetRow(1).Marked = true;
        return true;
    }
};

class RunBuilderTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    std::ostringstream Out;
    BuilderRun Run;
    std::vector<ProgramCommand> Commands;

    void SetUp() override
    {
        WriteBytes(Dir / "a.txt", "a");
        WriteBytes(Dir / "b.txt", "b");
        Run.CurrentDir = Dir.Path().substr(0, Dir.Path().size() - 1);
        Run.TempDir = Dir.Path();
        Run.MemberDir = Dir.Path();
        Run.IsDirectory = [](const std::string&) { return false; };
        Run.Out = &Out;
        Run.RunThroughInterpreter = [&](const ProgramCommand& command) {
            Commands.push_back(command);
            return 0;
        };
    }

    int Start(const std::vector<std::string>& arguments)
    {
        Run.Arguments = arguments;
        return ExitCodeOf([&] { RunBuilder(Run); });
    }
};

TEST_F(RunBuilderTest, WithoutAPickerTheListCannotBeShown)
{
    EXPECT_EQ(Start({"ARC"}), 210);
    EXPECT_EQ(Out.str(), "\aInit Failure in ZL Status=0\n");
    EXPECT_TRUE(Commands.empty());
    EXPECT_EQ(Run.Outcome.ArchiveName, Dir / "ARC.zip");
    EXPECT_EQ(Run.Outcome.HeaderPath, Dir / "*.*");
}

TEST_F(RunBuilderTest, ThePickersMarksReachTheJob)
{
    MarkFirstRow picker;
    Run.Picker = &picker;
    EXPECT_EQ(Start({"ARC", "*.TXT"}), -1);
    EXPECT_EQ(picker.Calls, 1);
    EXPECT_EQ(picker.Heading, "arc");
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0].Words[2], Dir / "ARC.zip");
    EXPECT_EQ(Out.str(), "");
}

TEST_F(RunBuilderTest, MarkAllSkipsThePicker)
{
    MarkFirstRow picker;
    Run.Picker = &picker;
    EXPECT_EQ(Start({"-a", "arc"}), -1);
    EXPECT_EQ(picker.Calls, 0);
    EXPECT_EQ(Commands.size(), 1u);
}

TEST_F(RunBuilderTest, ViewOnlyRunsNoJob)
{
    EXPECT_EQ(Start({"-av", "arc"}), -1);
    EXPECT_TRUE(Commands.empty());
    EXPECT_EQ(NamesIn(Dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(RunBuilderTest, NoMatchingFile)
{
    EXPECT_EQ(Start({"-a", "arc", "*.xyz"}), 18);
    EXPECT_EQ(Run.Outcome.HeaderPath, Dir / "*.xyz");
}

}  // namespace
