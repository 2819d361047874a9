/*
 * Runs `RunExtractor` against a scratch directory holding a four-entry zip directory, with a fake
 * picker and a `RunDirect` that records command words instead of starting `pkunzip`. `Start` sets
 * the arguments and returns the exit code through `ExitCodeOf`. `Run` keeps its list, outcome and
 * request between `Start` calls, so tests reset `Outcome` when a later case must not see an
 * earlier one.
 */
#include <gtest/gtest.h>

#include "extractor/exit_codes.h"
#include "extractor/run_extractor.h"
#include "tests/support/zip_records.h"

namespace {

// Marks the rows it is told to, and remembers what it was shown.
struct FakePicker : ExtractorPicker {
    std::vector<std::size_t> ToMark;
    int Calls = 0;
    std::vector<std::string> Shown;
    // Names are recorded before any row is marked, so `Shown` is exactly the list the picker was
    // offered.
    void PickMembers(FileList& list, const ExtractorSettings&) override {
        ++Calls;
        for (const FileEntry& row : list.Rows)
            Shown.push_back(row.Name);
        for (const std::size_t row : ToMark)
            list.Rows[row].Marked = true;
    }
};

class RunExtractorTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    FakePicker Picker;
    std::vector<std::vector<std::string>> Runs;
    ExtractorRun Run;

    void SetUp() override {
        std::string directory;
        for (const char* name : {"a.txt", "VEXO_ABC.DEF", "b.doc", "c.bin"})
            directory += CentralHeader(name, 1, 0x16670000);
        // The end record counts 4 entries and gives the directory's size, so the whole directory
        // is read.
        Dir.Write("arc.zip", directory + EndRecord(4, static_cast<std::uint32_t>(directory.size()), 0));
        Dir.WriteScript("pkunzip", "exit 0\n");
        Run.CurrentDir = Dir.Path();
        Run.TempDir = Dir.MakeDirectory("temp") + "/";
        Run.ProgramDir = Dir.Path();
        Run.IsDirectory = [](const std::string&) { return false; };
        Run.Picker = &Picker;
        // Each command's words are kept, and 0 is reported as if the program succeeded.
        Run.RunDirect = [this](const ProgramCommand& command) {
            Runs.push_back(command.Words);
            return 0;
        };
    }

    int Start(const std::vector<std::string>& arguments) {
        Run.Arguments = arguments;
        return ExitCodeOf([&] { RunExtractor(Run); });
    }
};

TEST_F(RunExtractorTest, ThePickDecidesWhatIsExtracted) {
    Picker.ToMark = {1};
    EXPECT_EQ(Start({"arc"}), -1);
    EXPECT_EQ(Picker.Calls, 1);
    // `VEXO_ABC.DEF` is in the archive but is never offered to the picker.
    EXPECT_EQ(Picker.Shown, (std::vector<std::string>{"a.txt", "b.doc", "c.bin"}));
    // Only marked rows remain. Marking offered row 1 keeps `b.doc`.
    ASSERT_EQ(Run.List.Rows.size(), 1u);
    EXPECT_EQ(Run.List.Rows[0].Name, "b.doc");
    ASSERT_EQ(Runs.size(), 1u);
    EXPECT_EQ(Runs[0][0], Dir / "pkunzip");
}

TEST_F(RunExtractorTest, MarkAllNeedsNoPicker) {
    Run.Picker = nullptr;
    // `-a` marks every member matching a pattern: `*.txt` gives `a.txt` and `*.bin` gives `c.bin`,
    // so 2 rows remain.
    EXPECT_EQ(Start({"-a", "arc", "*.txt;*.bin"}), -1);
    EXPECT_EQ(Run.List.Rows.size(), 2u);
    EXPECT_EQ(Runs.size(), 1u);
    // Without `-a` a picker is needed, and with none the run ends with `ScreenFailure`.
    EXPECT_EQ(Start({"arc"}), ExtractorExitCode::ScreenFailure);
}

TEST_F(RunExtractorTest, UsageAndCommandLinesWithoutAnArchive) {
    EXPECT_EQ(Start({}), ExtractorExitCode::Usage);
    EXPECT_TRUE(Run.Outcome.UsageRequested);
    EXPECT_EQ(Start({"arc", "--move"}), ExtractorExitCode::Usage);
    EXPECT_EQ(Run.Outcome.UnknownWord, "--move");
    // Clears the usage flag and unknown word left by the two runs above.
    Run.Outcome = ExtractorOutcome();
    // Options with no archive name end as a bad archive, not as usage.
    EXPECT_EQ(Start({"-am", "{-s}"}), ExtractorExitCode::BadArchive);
    EXPECT_FALSE(Run.Outcome.UsageRequested);
    // `--version` returns without picking or running any program.
    EXPECT_EQ(Start({"--version"}), -1);
    EXPECT_EQ(Run.Request, CommandRequest::Version);
    EXPECT_EQ(Picker.Calls, 0);
    EXPECT_TRUE(Runs.empty());
}

}  // namespace
