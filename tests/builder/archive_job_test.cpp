/*
 * Tests RunArchiveJob, which builds a file list from a source directory and hands an archiver
 * command to a callback in ArchiveJobContext. The fixture puts Record in place of the archiver.
 * Record copies the command words, the list file, the comment file and any description member
 * while they still exist, and returns a chosen result. The tests check the padded list lines, one
 * comment line per file, long descriptions moved into a member file, the exit codes carried by
 * ProgramExit, and the removal of every temporary file after normal returns, failures, exceptions
 * and signals.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include "builder/archive_job.h"
#include "builder/member_name.h"
#include "services/program_exit.h"
#include "tests/support/zip_records.h"

namespace {

// What the archiver would have seen: its words and the three files' bytes at the time of the run.
struct RecordedRun {
    // Counts calls of the archiver callback; 0 shows that the job ended before running it.
    int Runs = 0;
    std::vector<std::string> Words;
    std::string ListPath, CommentPath;
    std::string List, Comments, Member, MemberName;
};

// Splits on CRLF and drops any text after the last CRLF: "a\r\nb\r\nc" gives {"a", "b"}, and an
// empty string gives no lines.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Each test gets its own scratch directory with src, temp and work below it. The fixed seed makes
// the drawn member names repeat from run to run. RunResult is what the fake archiver returns, and
// ZipErrorLevel receives the archiver's result from the job.
class ArchiveJobTest : public ::testing::Test {
protected:
    ScratchDir Dir;
    std::string Source = Dir / "src/";
    std::string Temp = Dir / "temp/";
    std::string Work = Dir / "work/";  // stands in for the current directory
    BuilderSettings Settings;
    CountrySettings Country;
    PictureSeparators Separators;
    StringTextDevice Device;
    std::mt19937 Random{12345};
    RecordedRun Recorded;
    int RunResult = 0;
    int ZipErrorLevel = 0;

    // mkdir fails on an existing directory, so each test starts from empty ones. MarkAll leaves
    // every listed file marked until a test unmarks a row.
    void SetUp() override {
        for (const std::string& dir : {Source, Temp, Work})
            ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        Settings.SourceDir = Source;
        Settings.FileMask = "*.*";
        Settings.ArchiveName = Work + "arc.zip";
        Settings.TimePicture = "hh:mm";
        Settings.MarkAll = true;
    }

    // The list path is the last word without its leading '@', and the comment file is the
    // command's input file. Both are read during the call because the job removes them afterwards.
    // A last list line under Temp starting with "vexo_" is the description member, and its name
    // and bytes are kept.
    int Record(const ProgramCommand& command) {
        ++Recorded.Runs;
        Recorded.Words = command.Words;
        Recorded.ListPath = command.Words.back().substr(1);
        Recorded.CommentPath = command.InputFile;
        Recorded.List = ReadFile(Recorded.ListPath);
        Recorded.Comments = ReadFile(Recorded.CommentPath);
        const std::vector<std::string> lines = SplitCrLf(Recorded.List);
        if (!lines.empty() && lines.back().rfind(Temp + "vexo_", 0) == 0) {
            Recorded.MemberName = lines.back().substr(Temp.size());
            Recorded.Member = ReadFile(lines.back());
        }
        return RunResult;
    }

    // Builds the list and runs the job.
    void RunJobOrEnd(const std::function<void(FileList&)>& mark = {}) {
        // The mark callback runs between building and running, so tests can unmark rows first.
        auto list = BuildFileList(Settings, Country, Separators);
        if (mark)
            mark(*list);
        ArchiveJobContext context{Temp, Random, Separators, Device,
                                  [&](const ProgramCommand& command) { return Record(command); }};
        RunArchiveJob(std::move(list), Settings, context, ZipErrorLevel);
    }

    // The same; the exit code, -1 when it returned.
    int RunJob(const std::function<void(FileList&)>& mark = {}) {
        return ExitCodeOf([&] { RunJobOrEnd(mark); });
    }

    // An empty work directory also shows that no archive was made, since Record writes nothing
    // there.
    void ExpectNothingLeft() {
        EXPECT_TRUE(NamesIn(Temp).empty());
        EXPECT_TRUE(NamesIn(Work).empty());
    }
};

// A 70-character description exceeds 59, so the comment gets its first 59 characters. The whole
// line goes into a member added last to the list, and that member's comment line is the fixed
// TALMER text. The other.txt line names no file on disk, so it yields nothing. List names are
// padded to 12 characters: "a.c" plus nine spaces.
TEST_F(ArchiveJobTest, LongDescriptionTravelsInTheMember) {
    const std::string seventy = "A description of seventy characters, which is more than fifty-nine....";
    ASSERT_EQ(seventy.size(), 70u);
    WriteFile(Source + "readme.txt", "text");
    WriteFile(Source + "a.c", "int a;");
    WriteFile(Source + "DESCRIPT.ION", "readme.txt " + seventy + "\r\nother.txt Not here\r\n");

    // -1 means the job returned without ending the program.
    ASSERT_EQ(RunJob(), -1);
    ASSERT_EQ(Recorded.Runs, 1);
    EXPECT_EQ(Recorded.Words, (std::vector<std::string>{"pkzip", "-ac", Work + "arc.zip", "@" + Recorded.ListPath}));
    EXPECT_EQ(Recorded.ListPath.rfind(Temp + "ziptmp1-", 0), 0u);
    EXPECT_EQ(Recorded.CommentPath.rfind(Temp + "ziptmp2-", 0), 0u);
    // The member name has 12 characters, checked in detail by the MemberName test below.
    ASSERT_EQ(Recorded.MemberName.size(), 12u);
    // The member is made among the temporary files, not in the current directory.
    EXPECT_EQ(Recorded.List,
              Source + "a.c         \r\n" + Source + "readme.txt  \r\n" + Temp + Recorded.MemberName + "\r\n");
    EXPECT_EQ(Recorded.Comments, "\r\n" + seventy.substr(0, 59) + "\r\nExtended Description Info for TALMER\r\n");
    // The member holds only the line that was too long, unchanged; the line for a file that is not
    // there is left out.
    EXPECT_EQ(Recorded.Member, "readme.txt " + seventy + "\r\n");
    EXPECT_EQ(ZipErrorLevel, 0);
    ExpectNothingLeft();
}

// Exactly 59 characters still fits, so no member is made. The quoted "my notes.txt" matches "My
// Notes.txt" regardless of case, and the quotes let the name hold a space. "My Notes.txt" fills
// the 12 characters without padding.
TEST_F(ArchiveJobTest, ShortDescriptionsNeedNoMember) {
    const std::string fiftyNine(59, 'f');
    WriteFile(Source + "readme.txt", "text");
    WriteFile(Source + "My Notes.txt", "notes");
    WriteFile(Source + "DESCRIPT.ION", "readme.txt " + fiftyNine + "\r\n\"my notes.txt\" Mine\r\n");
    ASSERT_EQ(RunJob(), -1);
    EXPECT_EQ(Recorded.List, Source + "My Notes.txt\r\n" + Source + "readme.txt  \r\n");
    EXPECT_EQ(Recorded.Comments, "Mine\r\n" + fiftyNine + "\r\n");
    EXPECT_EQ(Recorded.MemberName, "");
    ExpectNothingLeft();
}

// The description file is lower case with LF endings, yet the member is written with CRLF. The
// text after the \x04 byte makes prog.exe's short line go into the member too, while its comment
// keeps only "The program". The 60-b line is cut to 59.
TEST_F(ArchiveJobTest, ExtendedFieldsMakeALineLong) {
    WriteFile(Source + "prog.exe", "x");
    WriteFile(Source + "b.txt", "x");
    const std::string progLine =
        "prog.exe The program\x04"
        "Aalt text";
    WriteFile(Source + "descript.ion", "b.txt " + std::string(60, 'b') + "\n" + progLine + "\n");
    ASSERT_EQ(RunJob(), -1);
    EXPECT_EQ(Recorded.Member, "b.txt " + std::string(60, 'b') + "\r\n" + progLine + "\r\n");
    EXPECT_EQ(Recorded.Comments, std::string(59, 'b') + "\r\nThe program\r\nExtended Description Info for TALMER\r\n");
}

// With b.txt's row unmarked only a.txt and c.txt are written. Files without a description still
// get an empty comment line each.
TEST_F(ArchiveJobTest, OnlyMarkedFilesAreWritten) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(Source + name, "x");
    ASSERT_EQ(RunJob([](FileList& list) { list.GetRow(2).Marked = false; }), -1);
    EXPECT_EQ(Recorded.List, Source + "a.txt       \r\n" + Source + "c.txt       \r\n");
    EXPECT_EQ(Recorded.Comments, "\r\n\r\n");
}

TEST_F(ArchiveJobTest, NothingMarkedRunsNothing) {
    WriteFile(Source + "a.txt", "x");
    Settings.MarkAll = false;
    EXPECT_EQ(RunJob(), -1);
    EXPECT_EQ(Recorded.Runs, 0);
    ExpectNothingLeft();
}

// The hand-built directory has no local headers, so it starts at offset 0. Names are matched
// against the archive regardless of case, and members already in the archive come first in its
// order: B.TXT, then A.TXT. New files follow with the last first, so d.txt comes before c.txt.
// e.txt is unmarked, and sub/e.txt does not count as a match.
TEST_F(ArchiveJobTest, ExistingArchiveOrderComesFirst) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        WriteFile(Source + name, "x");
    const std::string directory =
        CentralHeader("B.TXT", 1, 0) + CentralHeader("sub/e.txt", 1, 0) + CentralHeader("A.TXT", 1, 0);
    WriteFile(Settings.ArchiveName, directory + EndRecord(3, static_cast<std::uint32_t>(directory.size()), 0));
    ASSERT_EQ(RunJob([](FileList& list) { list.GetRow(5).Marked = false; }), -1);
    // The archive's b and a first; the new ones after, the last of them first.
    // A member stored with a directory is not the same name.
    EXPECT_EQ(Recorded.List, Source + "b.txt       \r\n" + Source + "a.txt       \r\n" + Source + "d.txt       \r\n" +
                                 Source + "c.txt       \r\n");
}

// An archive that cannot be read ends the job with code 9 before the archiver runs. The temporary
// files are removed, and the existing archive is left in place.
TEST_F(ArchiveJobTest, UnreadableArchiveEndsTheJobAndCleansUp) {
    WriteFile(Source + "a.txt", "x");
    WriteFile(Settings.ArchiveName, "not a zip archive at all");
    EXPECT_EQ(RunJob(), 9);
    EXPECT_EQ(Recorded.Runs, 0);
    EXPECT_TRUE(NamesIn(Temp).empty());
    EXPECT_EQ(NamesIn(Work), (std::vector<std::string>{"arc.zip"}));
}

// For each result the job ends with 6 and passes the result on to ZipErrorLevel unchanged.
TEST_F(ArchiveJobTest, FailedRunEndsWithSixAndItsResultAsItIs) {
    WriteFile(Source + "readme.txt", "x");
    WriteFile(Source + "DESCRIPT.ION", "readme.txt " + std::string(80, 'r') + "\r\n");
    // A load code, exit statuses, and 128 + SIGINT for an archiver that Ctrl-C ended.
    for (const int result : {2, 127, 130, 200, 255}) {
        SCOPED_TRACE(result);
        RunResult = result;
        // The level is reset so that each result is checked on its own.
        ZipErrorLevel = 0;
        EXPECT_EQ(RunJob(), 6);
        EXPECT_EQ(ZipErrorLevel, result);
        ExpectNothingLeft();
    }
}

// The signal is raised inside the archiver call. The job must hold it until its temporary files
// are gone, then end with a ProgramExit carrying the signal and code 128 plus the signal, and
// restore the default handler.
TEST_F(ArchiveJobTest, TerminationSignalDuringTheRunWaitsForTheCleanUp) {
    WriteFile(Source + "readme.txt", "x");
    WriteFile(Source + "DESCRIPT.ION", "readme.txt " + std::string(80, 'r') + "\r\n");
    // Ctrl-C and Ctrl-\ too: every signal that ends the program.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(signal);
        // Reset per signal so that Runs and Member reflect this pass alone.
        Recorded = RecordedRun();
        auto list = BuildFileList(Settings, Country, Separators);
        ArchiveJobContext context{Temp, Random, Separators, Device, [&](const ProgramCommand& command) {
                                      // Without the job holding it off, this ends the test program.
                                      EXPECT_EQ(std::raise(signal), 0);
                                      return Record(command);
                                  }};
        int endSignal = 0;
        try {
            RunArchiveJob(std::move(list), Settings, context, ZipErrorLevel);
        } catch (const ProgramExit& exit) {
            endSignal = exit.Signal;
            EXPECT_EQ(exit.Code, 128 + signal);
        }
        EXPECT_EQ(endSignal, signal);
        // The archiver ran to its end with every file in place; now they are gone.
        EXPECT_EQ(Recorded.Runs, 1);
        EXPECT_FALSE(Recorded.Member.empty());
        ExpectNothingLeft();
        // Once the job has ended, the signal's disposition must be back to the default.
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

// The archiver deletes the member itself, as a move would. The job still returns normally and
// leaves nothing behind.
TEST_F(ArchiveJobTest, MemberTakenAwayByTheArchiverIsNoError) {
    WriteFile(Source + "readme.txt", "x");
    WriteFile(Source + "DESCRIPT.ION", "readme.txt " + std::string(80, 'r') + "\r\n");
    auto list = BuildFileList(Settings, Country, Separators);
    ArchiveJobContext context{Temp, Random, Separators, Device, [&](const ProgramCommand& command) {
                                  Record(command);
                                  EXPECT_EQ(std::remove((Temp + Recorded.MemberName).c_str()), 0);
                                  return 0;
                              }};
    EXPECT_EQ(ExitCodeOf([&] { RunArchiveJob(std::move(list), Settings, context, ZipErrorLevel); }), -1);
    ExpectNothingLeft();
}

// An exception from the archiver passes through the job unchanged, yet the temporary files, member
// included, are still removed.
TEST_F(ArchiveJobTest, FilesGoAlsoWhenTheRunThrows) {
    WriteFile(Source + "readme.txt", "x");
    WriteFile(Source + "DESCRIPT.ION", "readme.txt " + std::string(80, 'r') + "\r\n");
    auto list = BuildFileList(Settings, Country, Separators);
    ArchiveJobContext context{Temp, Random, Separators, Device, [&](const ProgramCommand& command) -> int {
                                  Record(command);
                                  throw std::runtime_error("interrupted");
                              }};
    EXPECT_THROW(RunArchiveJob(std::move(list), Settings, context, ZipErrorLevel), std::runtime_error);
    EXPECT_FALSE(Recorded.MemberName.empty());
    ExpectNothingLeft();
}

// Both a missing directory and /proc/ refuse a new file, so the job ends with code 5, the message
// shown and the directory as its path, and no archive is made. Root can write into a directory
// with its write permission removed, hence the skip.
TEST_F(ArchiveJobTest, TempFileThatCannotBeCreated) {
    WriteFile(Source + "a.txt", "x");
    // A directory that is gone, or one that takes no files: not the codes
    // whose lines speak of memory or of the archive's path.
    for (const std::string& dir : {Dir / "no such dir/", std::string("/proc/")}) {
        SCOPED_TRACE(dir);
        Temp = dir;
        const ProgramExit end = ExitOf([&] { RunJobOrEnd(); });
        EXPECT_EQ(end.Code, 5);
        EXPECT_EQ(end.What, "Cannot create a temporary file");
        EXPECT_EQ(end.Path, dir);
    }
    EXPECT_TRUE(NamesIn(Work).empty());

    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores missing write permission";
    Temp = Dir / "temp/";
    // ScratchDir's destructor gives write permission back, so the directory can still be removed.
    ASSERT_EQ(chmod(Temp.c_str(), 0555), 0);
    EXPECT_EQ(RunJob(), 5);
    EXPECT_TRUE(NamesIn(Work).empty());
}

// A copy of the generator with the same state draws the same first name the job will draw.
// Creating that file first forces the job to draw again. Afterwards the other file is untouched
// and is the only name left.
TEST_F(ArchiveJobTest, MemberNameClashDrawsAnotherName) {
    std::mt19937 copy = Random;
    const std::string taken = RandomMemberName(copy);
    WriteFile(Temp + taken, "somebody else's file");
    WriteFile(Source + "readme.txt", "x");
    WriteFile(Source + "DESCRIPT.ION", "readme.txt " + std::string(80, 'r') + "\r\n");
    ASSERT_EQ(RunJob(), -1);
    EXPECT_NE(Recorded.MemberName, taken);
    EXPECT_EQ(Recorded.Member, "readme.txt " + std::string(80, 'r') + "\r\n");
    EXPECT_EQ(ReadFile(Temp + taken), "somebody else's file");
    EXPECT_EQ(NamesIn(Temp), (std::vector<std::string>{taken}));
}

// Names are "vexo_", three lowercase letters, a dot and three more letters. Two generators seeded
// alike draw the same name, so the second CreateMemberFile must find it taken and use another
// name. A result of 0 means a file was created.
TEST(MemberName, ShapeAndExclusiveCreation) {
    std::mt19937 random(7);
    for (int k = 0; k < 50; ++k) {
        const std::string name = RandomMemberName(random);
        ASSERT_EQ(name.size(), 12u);
        EXPECT_EQ(name.substr(0, 5), "vexo_");
        EXPECT_EQ(name[8], '.');
        for (const std::size_t at : {5, 6, 7, 9, 10, 11})
            EXPECT_TRUE(name[at] >= 'a' && name[at] <= 'z') << name;
    }
    EXPECT_EQ(RandomLetters(8, random).size(), 8u);

    ScratchDir dir;
    std::mt19937 first(99);
    std::mt19937 second(99);
    FileHandle a, b;
    std::string nameA, nameB;
    ASSERT_EQ(CreateMemberFile(dir.Path(), first, a, nameA), 0);
    ASSERT_EQ(CreateMemberFile(dir.Path(), second, b, nameB), 0);  // same draws: the first is taken
    EXPECT_NE(nameA, nameB);
    EXPECT_EQ(NamesIn(dir.Path()).size(), 2u);
}

// Each path stays one word even with spaces, since no shell splits them. The options come first,
// then the archive, then "@" joined to the list path.
TEST(ZipCommandWords, PathsStayWholeWords) {
    BuilderSettings settings;
    settings.ZipOptionWords = {"-m", "-b/tmp/my dir", "-ac"};
    settings.ArchiveName = "/home/me/My Archive.zip";
    EXPECT_EQ(ZipCommandWords("/opt/my tools/pkzip", settings, "/tmp/x y/ziptmp1-abc.tmp"),
              (std::vector<std::string>{"/opt/my tools/pkzip", "-m", "-b/tmp/my dir", "-ac", "/home/me/My Archive.zip",
                                        "@/tmp/x y/ziptmp1-abc.tmp"}));
}

}  // namespace
