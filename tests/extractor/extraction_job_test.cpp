/*
 * Checks RunExtraction, which writes the chosen member names into a list file under the temporary
 * directory and hands ProgramCommands to the context's runner. It runs pkunzip to extract, pkzip
 * -d to delete, or both for a move. The fixture's runner records each command together with the
 * list file as read at that moment, since no file is left in Temp afterwards, and returns queued
 * results. The file also checks FindProgram's search order and DropLongDescriptionNames.
 * Successful jobs here end with -1 from ExitCodeOf, and failures end with ExtractorExitCode
 * values.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "extractor/exit_codes.h"
#include "extractor/extraction_job.h"
#include "extractor/program_search.h"
#include "tests/support/test_support.h"

namespace {

// One run the job asked for: its words and the list file as it was then.
struct Call {
    std::vector<std::string> Words;
    std::string List;
};

class ExtractionJobTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    std::string Temp = Dir.MakeDirectory("temp") + "/";
    std::string Bin = Dir.MakeDirectory("bin") + "/";
    ExtractorOutcome Outcome;
    std::vector<Call> Calls;
    std::vector<int> Results;  // what the runs report, in turn (0 after the last)
    ExtractorSettings Settings;
    FileList List;
    LongDescriptionTable Table;

    void SetUp() override {
        // These are executable scripts in Bin, so FindProgram finds both programs.
        Dir.WriteScript("bin/pkunzip", "exit 0\n");
        Dir.WriteScript("bin/pkzip", "exit 0\n");
        Settings.ArchiveName = "/w/ARC.ZIP";
        Settings.TargetDir = "/w/dest/";
        for (const char* name : {"README.TXT", "skip.me", "A.DOC"}) {
            FileEntry row;
            row.Name = name;
            // skip.me stays unmarked, so KeepMarked drops it and it appears in no list.
            row.Marked = row.Name != "skip.me";
            List.Rows.push_back(row);
        }
        // The table holds one long-description member. Its name is added to extraction lists but
        // not to deletion lists.
        Table.Enter("VEXO_QRS.TUV", 1);
    }

    int Run() {
        ExtractionContext context{Temp, Bin, "/usr/bin:/bin",
                                  [this](const ProgramCommand& command) {
                                      // The last word is "@" followed by the list path, and
                                      // substr(1) drops the "@".
                                      const std::string& last = command.Words.back();
                                      Calls.push_back({command.Words, ReadFile(last.substr(1))});
                                      // Results are taken from the front, one per run, and the
                                      // runner returns 0 once they run out.
                                      const int result = Results.empty() ? 0 : Results.front();
                                      if (!Results.empty())
                                          Results.erase(Results.begin());
                                      return result;
                                  },
                                  Outcome};
        return ExitCodeOf([&] {
            KeepMarked(List);
            RunExtraction(Settings, List, Table, context);
        });
    }

    std::string ListFileOf(const Call& call) const { return call.Words.back().substr(1); }
};

TEST_F(ExtractionJobTest, ExtractsTheMarkedMembersWithTheLongDescriptionMembers) {
    Settings.UnzipOptionWords = {"-q", "-s"};
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(Calls.size(), 1u);
    // The list holds the marked rows in their order, then the table's names, each ending in CR LF.
    EXPECT_EQ(Calls[0].List, "README.TXT\r\nA.DOC\r\nVEXO_QRS.TUV\r\n");
    const std::string list = ListFileOf(Calls[0]);
    EXPECT_EQ(Calls[0].Words,
              (std::vector<std::string>{Bin + "pkunzip", "-o", "-q", "-s", "/w/ARC.ZIP", "/w/dest/", "@" + list}));
    // The list file sits directly in Temp and its name starts with TALMER-. An empty Temp
    // afterwards shows it was removed.
    EXPECT_EQ(list.rfind(Temp + "TALMER-", 0), 0u);
    EXPECT_TRUE(NamesIn(Temp).empty());
}

TEST_F(ExtractionJobTest, DeletionLeavesTheLongDescriptionMembers) {
    Settings.DeleteMembers = true;
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].List, "README.TXT\r\nA.DOC\r\n");
    EXPECT_EQ(Calls[0].Words,
              (std::vector<std::string>{Bin + "pkzip", "-d", "/w/ARC.ZIP", "@" + ListFileOf(Calls[0])}));
    EXPECT_TRUE(NamesIn(Temp).empty());
}

TEST_F(ExtractionJobTest, MoveExtractsAllThenDeletesOnlyTheMarked) {
    Settings.MoveMembers = true;
    Table.Enter("vexo_abc.def", 2);  // a lower-case name is kept in the archive too
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Words[0], Bin + "pkunzip");
    // The extraction takes both table names, while the deletion in the second call lists only the
    // marked rows.
    EXPECT_EQ(Calls[0].List, "README.TXT\r\nA.DOC\r\nVEXO_QRS.TUV\r\nvexo_abc.def\r\n");
    EXPECT_EQ(Calls[1].Words[0], Bin + "pkzip");
    EXPECT_EQ(Calls[1].Words[1], "-d");
    EXPECT_EQ(Calls[1].List, "README.TXT\r\nA.DOC\r\n");
    EXPECT_TRUE(NamesIn(Temp).empty());
}

TEST_F(ExtractionJobTest, NothingMarkedRunsNothing) {
    for (FileEntry& row : List.Rows)
        row.Marked = false;
    Settings.MoveMembers = true;
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(Calls.empty());
    // KeepMarked leaves no rows, and with nothing to extract or delete, no program runs, even for
    // a move.
    EXPECT_TRUE(List.Rows.empty());
    EXPECT_TRUE(NamesIn(Temp).empty());
}

TEST_F(ExtractionJobTest, AFailedExtractionEndsWith6BeforeAnyDeletion) {
    Settings.MoveMembers = true;
    // The extraction reports 3 and the move stops there, so pkzip never runs.
    Results = {3};
    EXPECT_EQ(Run(), ExtractorExitCode::RunFailed);
    ASSERT_EQ(Calls.size(), 1u);
    // Outcome names the program in upper case along with the result it returned.
    EXPECT_EQ(Outcome.ProgramName, "PKUNZIP");
    EXPECT_EQ(Outcome.RunResult, 3);
    EXPECT_TRUE(NamesIn(Temp).empty());

    // A failed deletion after the extraction names pkzip.
    Calls.clear();
    // The extraction succeeds and the deletion then reports 137.
    Results = {0, 137};
    EXPECT_EQ(Run(), ExtractorExitCode::RunFailed);
    EXPECT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Outcome.ProgramName, "PKZIP");
    EXPECT_EQ(Outcome.RunResult, 137);
    EXPECT_TRUE(NamesIn(Temp).empty());
}

TEST_F(ExtractionJobTest, ProgramsFoundNowhereEndWith10) {
    std::filesystem::remove(Bin + "pkunzip");
    EXPECT_EQ(Run(), ExtractorExitCode::ProgramNotFound);
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(NamesIn(Temp).empty());

    // A move whose pkzip is missing has extracted, and deletes nothing.
    Dir.WriteScript("bin/pkunzip", "exit 0\n");
    std::filesystem::remove(Bin + "pkzip");
    Settings.MoveMembers = true;
    // pkzip is looked up only after the extraction, which ran once.
    EXPECT_EQ(Run(), ExtractorExitCode::ProgramNotFound);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Words[0], Bin + "pkunzip");
}

TEST(FindProgram, OwnDirectoryThenAbsolutePathEntriesNeverTheCurrentDirectory) {
    ScratchDir dir;
    const std::string own = dir.MakeDirectory("own") + "/";
    const std::string onPath = dir.MakeDirectory("path") + "/";
    const std::string work = dir.MakeDirectory("work") + "/";
    dir.WriteScript("path/pkunzip", "exit 0\n");
    dir.WriteScript("work/pkunzip", "exit 0\n");
    dir.Write("own/pkzip", "not executable\n");
    dir.WriteScript("path/pkzip", "exit 0\n");
    CurrentDirectoryChange change(work);

    // The own directory has no executable pkunzip. Empty entries, "." and the relative "work" are
    // skipped even though work/pkunzip exists in the current directory, so the absolute onPath
    // entry is used.
    EXPECT_EQ(FindProgram("pkunzip", own, "::.:work:" + onPath), onPath + "pkunzip");
    // With no absolute entry on the path, the result is empty.
    EXPECT_EQ(FindProgram("pkunzip", own, ".::"), "");
    EXPECT_EQ(FindProgram("pkzip", own, onPath), onPath + "pkzip");  // only executable files count
    dir.WriteScript("own/pkunzip", "exit 0\n");
    // Once own/pkunzip is executable, it wins over the same program on the path.
    EXPECT_EQ(FindProgram("pkunzip", own, onPath), own + "pkunzip");
}

TEST(DropLongDescriptionNames, RemovesTheBuilderNamesWhateverTheirCase) {
    ScratchDir dir;
    const std::string list =
        dir.Write("list.tmp", "README.TXT\r\nvexo.txt\r\nVEXO_QRS.TUV\r\nvexo_abc.def\r\nVexo_X.Y\r\nA.DOC\r\n");
    DropLongDescriptionNames(dir.Path(), list);
    // Names starting with vexo_ are removed in any case, while vexo.txt has no underscore and
    // stays. The list is rewritten in place and no other file is left beside it.
    EXPECT_EQ(ReadFile(list), "README.TXT\r\nvexo.txt\r\nA.DOC\r\n");
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"list.tmp"}));
}

}  // namespace
