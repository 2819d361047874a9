/*
 * End-to-end tests of talmer run through TalmerScratch::Run with no terminal, so only its
 * command-line modes are exercised. ExampleArchive fills src/ and builds work/arc.zip with member
 * comments. Each test then installs either the real pkunzip and pkzip or recording scripts beside
 * the talmer copy and runs it. The checks cover the exit status, the exact output, the files in
 * dest/, the words and list files the archivers received, the archive members left behind, and
 * that temp/ is left empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include "talmer_run_helpers.h"

// The real talmer without a terminal: standard input from /dev/null, output
// into pipes, the programs it runs beside a copy of it.
namespace {

using Names = std::vector<std::string>;

class TalmerWithoutTerminal : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test starts from its own empty tree.
    TalmerScratch Scratch;

    // README.TXT, A.DOC and OTHER.BIN with comments, and the builder's
    // long-description member VEXO_QRS.TUV.
    void ExampleArchive() {
        // Each file gets its own date, so the FileTime checks show that extraction restored every
        // member's own time.
        Scratch.Source("README.TXT", "read me\r\n", 1991, 3, 7, 14, 4);
        Scratch.Source("A.DOC", "a document\r\n", 1995, 12, 24, 9, 30);
        Scratch.Source("OTHER.BIN", "other\r\n", 2001, 1, 2, 3, 4);
        Scratch.Source("VEXO_QRS.TUV", "README.TXT Read me first, and the rest of it\r\n", 2020, 6, 1, 12, 0);
        // The comments follow the order of the names; OTHER.BIN gets an empty comment.
        Scratch.Archive({{"README.TXT", "Read me first"},
                         {"A.DOC", "A document"},
                         {"OTHER.BIN", ""},
                         {"VEXO_QRS.TUV", "Extended Description Info for TALMER"}});
    }
};

TEST_F(TalmerWithoutTerminal, ExtractsEveryMatchingMemberOnceWithItsDate) {
    ExampleArchive();
    Scratch.RealArchivers();
    // The quotes make the shell pass one argument holding two patterns joined by '+'. README.TXT
    // matches *.*, and the checks below show it is still extracted only once.
    const RunResult result = Scratch.Run("-a arc " + ShellQuote(Scratch.Dest) + " '*.txt+*.*'");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    // A successful run writes nothing to standard error.
    EXPECT_EQ(result.Err, "");
    // The long-description member was read into DESCRIPT.ION and erased.
    EXPECT_EQ(NamesIn(Scratch.Dest), (Names{"A.DOC", "DESCRIPT.ION", "OTHER.BIN", "README.TXT"}));
    // Lines follow archive order. OTHER.BIN, whose comment is empty, still gets a line ending in a
    // blank, and VEXO_QRS.TUV gets no line.
    EXPECT_EQ(ReadFile(Scratch.Dest + "DESCRIPT.ION"),
              "README.TXT Read me first\r\nA.DOC A document\r\nOTHER.BIN \r\n");
    for (const char* name : {"README.TXT", "A.DOC", "OTHER.BIN"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(Scratch.Dest + name), ReadFile(Scratch.Src + name));
        EXPECT_EQ(FileTime(Scratch.Dest + name), FileTime(Scratch.Src + name));
    }
    // Each member once: pkunzip reported four files.
    EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
    // Plain -a leaves the archive whole: all four members remain, in their order.
    EXPECT_EQ(Scratch.Members(), (Names{"README.TXT", "A.DOC", "OTHER.BIN", "VEXO_QRS.TUV"}));
}

TEST_F(TalmerWithoutTerminal, ListFilesOfTheExtractionDeletionAndMove) {
    ExampleArchive();
    Scratch.RecordingArchivers();
    const std::string archive = Scratch.Work + "arc.zip";
    const std::string dest = ShellQuote(Scratch.Dest);

    // Plain -a calls only pkunzip, with the picked names in a list file; VEXO_QRS.TUV is appended
    // to the list although it was not named.
    RunResult result = Scratch.Run("-a arc " + dest + " README.TXT A.DOC");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Scratch.Recorded("pkunzip.lists"), "README.TXT\r\nA.DOC\r\nVEXO_QRS.TUV\r\n");
    const std::string args = Scratch.Recorded("pkunzip.args");
    // The words before the list file are -o, the archive's full path and the target directory,
    // each on its own line as the recorder writes them.
    EXPECT_EQ(args.substr(0, args.rfind("@")), "-o\n" + archive + "\n" + Scratch.Dest + "\n");
    ASSERT_NE(args.rfind("@"), std::string::npos);
    // The list file, given as the last @ word, lies in TEMP and its name starts with TALMER-.
    EXPECT_EQ(args.rfind("@" + Scratch.Temp + "TALMER-"), args.rfind("@"));
    EXPECT_FALSE(Exists(Scratch.Record + "pkzip.args"));

    // The recorders append, so the record directory is emptied between runs to keep each run's
    // words apart.
    std::filesystem::remove_all(Scratch.Record);
    std::filesystem::create_directory(Scratch.Record);
    // -ad deletes without extracting: only pkzip runs, and its list holds just the named members,
    // without VEXO_QRS.TUV.
    result = Scratch.Run("-ad arc " + dest + " README.TXT A.DOC");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Scratch.Recorded("pkzip.lists"), "README.TXT\r\nA.DOC\r\n");
    // The prefix length is 4 + archive.size(): three bytes for "-d\n" and one for the newline
    // after the path; what follows is not checked.
    EXPECT_EQ(Scratch.Recorded("pkzip.args").substr(0, 4 + archive.size()), "-d\n" + archive + "\n");
    EXPECT_FALSE(Exists(Scratch.Record + "pkunzip.args"));

    std::filesystem::remove_all(Scratch.Record);
    std::filesystem::create_directory(Scratch.Record);
    // -am extracts and then deletes, and each list matches the one from the separate runs above.
    result = Scratch.Run("-am arc " + dest + " README.TXT A.DOC");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Scratch.Recorded("pkunzip.lists"), "README.TXT\r\nA.DOC\r\nVEXO_QRS.TUV\r\n");
    EXPECT_EQ(Scratch.Recorded("pkzip.lists"), "README.TXT\r\nA.DOC\r\n");
    // Both list files are removed after the run.
    EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
}

TEST_F(TalmerWithoutTerminal, WithTheRealProgramsTheArchiveHoldsWhatItShould) {
    ExampleArchive();
    Scratch.RealArchivers();
    // Moving the .txt and .doc members takes them out of the archive; OTHER.BIN and the
    // long-description member stay.
    RunResult result = Scratch.Run("-am arc " + ShellQuote(Scratch.Dest) + " '*.txt' '*.doc'");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(NamesIn(Scratch.Dest), (Names{"A.DOC", "DESCRIPT.ION", "README.TXT"}));
    EXPECT_EQ(Scratch.Members(), (Names{"OTHER.BIN", "VEXO_QRS.TUV"}));

    // Options may also stand after the archive name; here only OTHER.BIN is deleted.
    result = Scratch.Run("-d arc -a OTHER.BIN");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Scratch.Members(), (Names{"VEXO_QRS.TUV"}));
    EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
}

TEST_F(TalmerWithoutTerminal, AFailedExtractionLeavesTheArchiveUntouched) {
    ExampleArchive();
    // pkunzip exits with 3, so talmer reports it, exits with 6 and never calls pkzip. A move whose
    // extraction failed therefore deletes nothing, and the archive bytes stay the same.
    Scratch.RecordingArchivers(3);
    const std::string before = ReadFile(Scratch.Work + "arc.zip");
    const RunResult result = Scratch.Run("-am arc " + ShellQuote(Scratch.Dest));
    EXPECT_EQ(result.Status, 6);
    EXPECT_EQ(result.Out, "Error 3 when executing PKUNZIP in TALMER\n");
    EXPECT_FALSE(Exists(Scratch.Record + "pkzip.args"));
    EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), before);
    EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
}

TEST_F(TalmerWithoutTerminal, ATerminationSignalDuringTheExtractionDeletesNothing) {
    ExampleArchive();
    Scratch.RecordingArchivers();
    // The pkunzip asks its parent to end, then finishes its work.
    WriteFile(Scratch.Bin + "pkunzip", "#!/bin/sh\nkill -TERM $PPID\nexit 0\n");
    const std::string before = ReadFile(Scratch.Work + "arc.zip");
    const RunResult result = Scratch.Run("-am arc " + ShellQuote(Scratch.Dest));
    // 143 is 128 + SIGTERM (15). talmer ends by the signal instead of going on to the deletion,
    // prints nothing, and still leaves TEMP without a list file.
    EXPECT_EQ(result.Status, 128 + 15);
    EXPECT_EQ(result.Out, "");
    EXPECT_FALSE(Exists(Scratch.Record + "pkzip.args"));
    EXPECT_EQ(ReadFile(Scratch.Work + "arc.zip"), before);
    EXPECT_EQ(NamesIn(Scratch.Temp), Names{});
}

TEST_F(TalmerWithoutTerminal, ArchivesThatCannotBeRead) {
    ExampleArchive();
    Scratch.RealArchivers();
    WriteFile(Scratch.Work + "notes.txt", "no zip here\r\n");
    std::string broken = ReadFile(Scratch.Work + "arc.zip");
    // Changing the third byte of the first central-directory signature "PK\x01\x02" makes the
    // directory unreadable and leaves the rest intact.
    broken[broken.find(std::string("PK\x01\x02", 4)) + 2] = 'X';
    WriteFile(Scratch.Work + "broken.zip", broken);
    const std::string work = Scratch.Work;
    // Each case gives the arguments after -a, the expected status and the exact line on standard
    // output. A name without an extension gets ".zip" (nope becomes nope.zip), a missing directory
    // gives 3 and a file that is not a zip gives 8. A second -a leaves no archive name, so the
    // line ends after the dash.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"nope", 7, "TALMER: ZIPFILE not found - " + work + "nope.zip\n"},
        {"nodir/a.zip", 3, "TALMER: Path not found\n"},
        {"notes.txt", 8, "TALMER: Error in ZipFile - " + work + "notes.txt\n"},
        {"-a", 8, "TALMER: Error in ZipFile - \n"},
        {"broken", 99, "TALMER: ZIPFILE may be corrupt - " + work + "broken.zip\n"},
    };
    for (const auto& [arguments, code, line] : cases) {
        SCOPED_TRACE(arguments);
        const RunResult result = Scratch.Run("-a " + arguments);
        EXPECT_EQ(result.Status, code);
        EXPECT_EQ(result.Out, line);
        EXPECT_EQ(result.Err, "");
    }
    // None of the cases extracts anything.
    EXPECT_EQ(NamesIn(Scratch.Dest), Names{});
}

TEST_F(TalmerWithoutTerminal, ProgramsOnlyBesideTalmerOrOnThePath) {
    ExampleArchive();
    // A pkunzip in the current directory must not run.
    WriteFile(Scratch.Work + "pkunzip", "#!/bin/sh\ntouch " + ShellQuote(Scratch.Record + "planted") + "\n");
    std::filesystem::permissions(Scratch.Work + "pkunzip", std::filesystem::perms::owner_all);
    RunResult result = Scratch.Run("-a arc");
    // Status 10 with this line shows talmer looked only beside itself and on PATH; had it run the
    // working directory's copy, the planted file would exist.
    EXPECT_EQ(result.Status, 10);
    EXPECT_EQ(result.Out, "TALMER: Can't find PKZIP/PKUNZIP\n");
    EXPECT_FALSE(Exists(Scratch.Record + "planted"));
    EXPECT_EQ(NamesIn(Scratch.Temp), Names{});

    // With -d only pkzip is needed.
    Scratch.RecordingArchivers();
    // With pkunzip removed, a deletion still succeeds, because it needs only pkzip.
    std::filesystem::remove(Scratch.Bin + "pkunzip");
    result = Scratch.Run("-ad arc README.TXT");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Scratch.Recorded("pkzip.lists"), "README.TXT\r\n");
}

TEST_F(TalmerWithoutTerminal, UsageHelpVersionAndUnknownWords) {
    // With no arguments, talmer prints both help pages and then the version box, in that order,
    // and exits with 9.
    const RunResult usage = Scratch.Run("");
    EXPECT_EQ(usage.Status, 9);
    const std::size_t page1 = usage.Out.find("TALMER  -  unzip the members you pick");
    const std::size_t page2 = usage.Out.find("TALMER  -  keys of the pick list");
    const std::size_t box = usage.Out.find(" TALMER Ver 2.01 ");
    ASSERT_NE(page1, std::string::npos) << usage.Out;
    ASSERT_NE(page2, std::string::npos);
    ASSERT_NE(box, std::string::npos);
    EXPECT_LT(page1, page2);
    EXPECT_LT(page2, box);
    // -h after another word gives the same usage, and -? before one gives the same status.
    EXPECT_EQ(Scratch.Run("x -h").Out, usage.Out);
    EXPECT_EQ(Scratch.Run("-? x").Status, 9);

    const RunResult help = Scratch.Run("--help");
    EXPECT_EQ(help.Status, 0);
    // --help exits with 0 and prints only the help pages: the usage text up to and including the
    // newline before the box line. box is always below the size here, because of the ASSERT above.
    EXPECT_EQ(help.Out, usage.Out.substr(0, box < usage.Out.size() ? usage.Out.rfind('\n', box) + 1 : 0));
    const RunResult version = Scratch.Run("arc --version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "TALMER Ver 2.01\n");

    // Not -n -a -m -e: a usage error, named.
    const RunResult unknown = Scratch.Run("arc --name");
    EXPECT_EQ(unknown.Status, 9);
    EXPECT_EQ(unknown.Err, "talmer: unknown option --name\n");
    EXPECT_EQ(unknown.Out, usage.Out);
}

TEST_F(TalmerWithoutTerminal, NoHelpFileNoRun) {
    // Without talmer.hlp beside the copy, talmer stops with 2; the message may come on either
    // stream.
    std::filesystem::remove(Scratch.Bin + "talmer.hlp");
    const RunResult result = Scratch.Run("-a arc");
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out + result.Err, " TALMER : Can't find help file.\n");
}

TEST_F(TalmerWithoutTerminal, ThePickListNeedsATerminal) {
    ExampleArchive();
    Scratch.RecordingArchivers();
    // With no mode option talmer opens the interactive pick list, which cannot start with standard
    // input from /dev/null. The result is status 210, the init failure text and no call to
    // pkunzip.
    const RunResult result = Scratch.Run("arc");
    EXPECT_EQ(result.Status, 210);
    EXPECT_NE((result.Out + result.Err).find("Init Failure in List"), std::string::npos);
    EXPECT_FALSE(Exists(Scratch.Record + "pkunzip.args"));
}

TEST_F(TalmerWithoutTerminal, AnInfoZipArchiveWithZipnoteCommentsAndADirectory) {
    Scratch.Source("my notes.txt", "notes\n", 2010, 5, 6, 7, 8);
    Scratch.Source("readme.txt", "hello\n", 2011, 5, 6, 7, 8);
    std::filesystem::create_directory(Scratch.Src + "docs");
    Scratch.Source("docs/deep.txt", "deep\n", 2012, 5, 6, 7, 8);
    // Info-ZIP zip with -D stores no directory entries, so docs/deep.txt is a member whose name
    // carries its directory.
    ASSERT_EQ(RunShell("cd " + ShellQuote(Scratch.Src) +
                       " && zip -q -D ../work/iz.zip 'my notes.txt' readme.txt docs/deep.txt")
                  .Status,
              0);
    const std::string zip = ShellQuote(Scratch.Work + "iz.zip");
    // zipnote -w reads '@ name', then the comment, then '@=' for each member; readme.txt gets a
    // comment but is not picked below.
    ASSERT_EQ(
        RunShell("printf '@ my notes.txt\\nNotes with blanks\\n@=\\n@ readme.txt\\nRead me\\n@=\\n' | zipnote -w " +
                 zip)
            .Status,
        0);
    Scratch.RealArchivers();
    // A member stored with a directory is chosen by its name and arrives under it.
    const RunResult result = Scratch.Run("-a iz " + ShellQuote(Scratch.Dest) + " 'my*.*' deep.txt");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(NamesIn(Scratch.Dest), (Names{"DESCRIPT.ION", "deep.txt", "my notes.txt"}));
    // A name with a blank is quoted in DESCRIPT.ION. deep.txt, which has no comment, appears under
    // its bare name with a line ending in a blank.
    EXPECT_EQ(ReadFile(Scratch.Dest + "DESCRIPT.ION"), "\"my notes.txt\" Notes with blanks\r\ndeep.txt \r\n");
    EXPECT_EQ(FileTime(Scratch.Dest + "my notes.txt"), FileTime(Scratch.Src + "my notes.txt"));
    EXPECT_EQ(ReadFile(Scratch.Dest + "deep.txt"), "deep\n");
}

}  // namespace
