/*
 * Drives the built pkzip program as a child process in a scratch directory and checks its results
 * against several references: Info-ZIP's zip, unzip, zipinfo and zipnote; the raw central
 * directory read back by the shared helpers; and, where strace can run, the order of its syncs,
 * renames and removals. Each PkzipTest case gets a fresh ScratchDir, and Pkzip passes standard
 * input through, which the -ac cases use to feed one comment line per member in input order. The
 * tests expect these exit statuses: 0 for success, 2 for refused usage or clashing member names, 3
 * for an input, member or archive that cannot be found or read, and 4 for a damaged archive.
 * Failure cases also check that the archive's bytes and the directory tree stay exactly as before.
 * The last two groups check help, version and unknown-option handling of both programs, and that
 * their manual pages format without warnings.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "archiver_test_helpers.h"

namespace {

// Fixture whose cases each run in their own empty ScratchDir; the whole fixture is skipped when
// the Info-ZIP tools used as the reference are absent.
class PkzipTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveInfoZip())
            GTEST_SKIP() << "Info-ZIP zip, zipnote, unzip and zipinfo are needed to cross-check";
    }

    // Runs pkzip with args in the scratch directory, feeding input on standard input; the -ac
    // cases read their member comments from it, one line per member.
    RunResult Pkzip(const std::vector<std::string>& args, const std::string& input = "") {
        std::vector<std::string> argv{PkzipPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunIn(Dir.Path(), argv, input);
    }

    // Runs a reference tool in the same directory with empty standard input.
    RunResult Tool(const std::vector<std::string>& argv) { return RunIn(Dir.Path(), argv); }

    // Owned by the fixture, so each case starts empty; paths inside it are built with operator/.
    ScratchDir Dir;
};

// General-purpose flag bit 11 of a ZIP header, which marks name and comment as UTF-8.
constexpr std::uint16_t Utf8Flag = 0x0800;

// Each member's comment as "zipinfo -v" shows it, in the order of the central
// directory; "" for a member without one.
std::vector<std::string> ZipinfoComments(const std::string& output) {
    const std::string entry = "Central directory entry #";
    const std::string begins = " file comment begins ----------------------------\n";
    const std::string ends = "\n-------------------------- file comment ends";
    std::vector<std::string> comments;
    // Each block runs from one entry heading to the next, or to the end of the output, so a marker
    // found inside it belongs to that member alone.
    for (std::size_t at = output.find(entry); at != std::string::npos;) {
        const std::size_t next = output.find(entry, at + entry.size());
        const std::string block = output.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const std::size_t start = block.find(begins);
        if (start == std::string::npos) {
            // With no comment marker, zipinfo's explicit no-comment line gives "". Anything else
            // gives a placeholder that no expected list contains, so a changed zipinfo layout
            // fails the comparison instead of passing as empty.
            comments.push_back(block.find("There is no file comment.") != std::string::npos ? "" : "(unreadable)");
        } else {
            const std::size_t text = start + begins.size();
            // The comment is the text between the two marker lines, without the newlines that
            // frame it; if the end marker is absent, find returns npos and substr takes the rest
            // of the block.
            comments.push_back(block.substr(text, block.find(ends, text) - text));
        }
        at = next;
    }
    return comments;
}

// Names come from a CRLF list file and from one argument, and comments are taken one line per
// member in that order. readme.txt takes the first line, a.c takes the blank line and so no
// comment, the third member takes the third line, and the fourth member finds the input used up.
TEST_F(PkzipTest, CommentsFromInputWithPaddedListNames) {
    ASSERT_EQ(mkdir((Dir / "src").c_str(), 0755), 0);
    WriteFile(Dir / "src/readme.txt", "Read me first.\n");
    WriteFile(Dir / "src/a.c", "int main() { return 0; }\n");
    WriteFile(Dir / "src/caf\xc3\xa9.txt", "menu\n");
    WriteFile(Dir / "src/old\x82.txt", "code page 437 name\n");
    SetFileTime(Dir / "src/readme.txt", 1'000'000'001);  // odd second: stored in 2-second steps
    // Names padded with blanks to 12 as the builder writes them; one argument name at the end.
    WriteFile(Dir / "list",
              Dir / "src/readme.txt  \r\n" + Dir / "src/a.c         \r\n" + Dir / "src/caf\xc3\xa9.txt   \r\n");
    // Three CRLF-ended lines for four members; the blank second line gives a.c an empty comment.
    const std::string comments = "First of all\r\n\r\nUTF-8 caf\xc3\xa9 and a raw \xe9 byte\r\n";

    // The list is read before the trailing argument, which fixes both the member order and which
    // comment line each member takes.
    RunResult run = Pkzip({"-ac", "arc.zip", "@" + Dir / "list", Dir / "src/old\x82.txt"}, comments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // Members are stored and reported without their src/ directory.
    EXPECT_NE(run.Out.find("adding: readme.txt\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("adding: old\x82.txt\n"), std::string::npos) << run.Out;

    RunResult test = Tool({"unzip", "-t", "arc.zip"});
    EXPECT_EQ(test.Status, 0) << test.Out << test.Err;
    // The C locale fixes zipinfo's message text, so the marker strings that ZipinfoComments
    // searches for match on any host.
    RunResult info = Tool({"env", "LC_ALL=C", "zipinfo", "-v", "arc.zip"});
    EXPECT_EQ(ZipinfoComments(info.Out),
              (std::vector<std::string>{"First of all", "", "UTF-8 caf\xc3\xa9 and a raw \xe9 byte", ""}))
        << info.Out;

    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "readme.txt");
    EXPECT_EQ(entries[0].Comment, "First of all");
    EXPECT_EQ(entries[1].Name, "a.c");
    EXPECT_EQ(entries[1].Comment, "");
    EXPECT_EQ(entries[2].Name, "caf\xc3\xa9.txt");
    EXPECT_EQ(entries[2].Comment, "UTF-8 caf\xc3\xa9 and a raw \xe9 byte");
    // The fourth name found no comment line left.
    EXPECT_EQ(entries[3].Name, "old\x82.txt");
    EXPECT_EQ(entries[3].Comment, "");
    // A byte 0x82 on its own is not valid UTF-8, so this name must not carry the UTF-8 flag.
    EXPECT_EQ(entries[3].Flags & Utf8Flag, 0);

    // Dates: local time in 2-second steps, as Info-ZIP reads them back.
    ScratchDir out;
    ASSERT_EQ(RunIn(out.Path(), {"unzip", "-q", Dir / "arc.zip"}).Status, 0);
    EXPECT_EQ(ReadFile(out / "readme.txt"), "Read me first.\n");
    // Set to 1'000'000'001, read back as 1'000'000'000: DOS time holds seconds only in 2-second
    // steps, so the odd second is dropped.
    EXPECT_EQ(FileTime(out / "readme.txt"), 1'000'000'000);
    EXPECT_EQ(ReadFile(out / "caf\xc3\xa9.txt"), "menu\n");
}

// The mode checked before writing travels with each member, as Info-ZIP
// shows it: the permission bits, and the DOS read-only flag for a file its
// owner cannot write.
TEST_F(PkzipTest, EachMemberKeepsItsFileMode) {
    // Modes 0755, 0600 and 0444 appear in zipinfo as 100755, 100600 and 100444; the leading 100 is
    // the regular-file type bits stored with the permissions.
    WriteFile(Dir / "run.sh", "echo hi\n");
    WriteFile(Dir / "private.txt", "mine\n");
    WriteFile(Dir / "fixed.txt", "read only\n");
    ASSERT_EQ(chmod((Dir / "run.sh").c_str(), 0755), 0);
    ASSERT_EQ(chmod((Dir / "private.txt").c_str(), 0600), 0);
    ASSERT_EQ(chmod((Dir / "fixed.txt").c_str(), 0444), 0);
    // The symlink is followed, so its member carries the target's mode and content rather than a
    // link.
    ASSERT_EQ(symlink("run.sh", (Dir / "link.sh").c_str()), 0);

    RunResult run = Pkzip({"arc.zip", "run.sh", "private.txt", "fixed.txt", "link.sh"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    RunResult info = Tool({"env", "LC_ALL=C", "zipinfo", "-v", "arc.zip"});
    // Captures the octal Unix mode and the hex DOS attributes from each member's zipinfo block, in
    // central-directory order.
    const std::regex attribute(
        "Unix file attributes \\(([0-7]+) octal\\)[^\n]*\n *MS-DOS file attributes \\(([0-9a-f]+) hex\\)");
    std::vector<std::string> found;
    for (auto at = std::sregex_iterator(info.Out.begin(), info.Out.end(), attribute); at != std::sregex_iterator();
         ++at)
        found.push_back((*at)[1].str() + " " + (*at)[2].str());
    // Only fixed.txt, which its owner cannot write, carries DOS attribute 01, the read-only bit.
    EXPECT_EQ(found, (std::vector<std::string>{"100755 00", "100600 00", "100444 01", "100755 00"})) << info.Out;

    ScratchDir out;
    ASSERT_EQ(RunIn(out.Path(), {"unzip", "-q", Dir / "arc.zip"}).Status, 0);
    // The link's member extracts as an ordinary file holding run.sh's text.
    EXPECT_EQ(ReadFile(out / "link.sh"), "echo hi\n");
}

// A list line names the file it spells, blanks and all, when there is one;
// else the file without the trailing blanks; else it is a missing input.
TEST_F(PkzipTest, AListLineIsTriedWithoutItsTrailingBlanksOnlyWhenItNamesNothing) {
    // Two files whose names differ only by three trailing blanks; the list line spells the padded
    // one exactly, so that one is stored, blanks and all.
    WriteFile(Dir / "pad.txt   ", "blanks kept\n");
    WriteFile(Dir / "pad.txt", "blanks dropped\n");
    WriteFile(Dir / "only.txt", "only\n");
    // only.txt has no padded twin, so its line falls back to the name without the four trailing
    // blanks.
    WriteFile(Dir / "list", "pad.txt   \r\nonly.txt    \r\n");
    RunResult run = Pkzip({"arc.zip", "@" + Dir / "list"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "pad.txt   ");
    EXPECT_EQ(entries[1].Name, "only.txt");

    // gone.txt exists in neither spelling, so the run fails with status 3 and the archive keeps
    // its two members.
    WriteFile(Dir / "list2", "gone.txt  \r\nonly.txt  \r\n");
    run = Pkzip({"arc.zip", "@" + Dir / "list2"});
    EXPECT_EQ(run.Status, 3);
    EXPECT_NE(run.Err.find("cannot read gone.txt: No such file or directory"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadCentralDirectory(Dir / "arc.zip").size(), 2u);
}

// A UTF-8 name with a UTF-8 comment sets the flag; the comment is stored without its line end.
TEST_F(PkzipTest, Utf8FlagSetForUtf8NameAndComment) {
    WriteFile(Dir / "\xc3\xa4pfel.txt", "apples\n");
    RunResult run = Pkzip({"-ac", "arc.zip", "\xc3\xa4pfel.txt"}, "\xc3\x84pfel und Birnen\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].Flags & Utf8Flag, 0);
    EXPECT_EQ(entries[0].Comment, "\xc3\x84pfel und Birnen");
}

TEST_F(PkzipTest, Utf8NameWithANonUtf8CommentKeepsItsUtf8NameInTheUnicodePathField) {
    // The UTF-8 flag covers name and comment together: with a comment that is
    // not UTF-8 it stays clear, and the name goes to the Info-ZIP Unicode Path field.
    WriteFile(Dir / "caf\xc3\xa9.txt", "menu\n");
    RunResult run = Pkzip({"-ac", "arc.zip", "caf\xc3\xa9.txt"}, "raw \xe9 byte\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Flags & Utf8Flag, 0);
    EXPECT_EQ(entries[0].Comment, "raw \xe9 byte");
    const std::string unicodePath = ExtraBlock(entries[0].Extra, 0x7075);
    // The field must hold at least the 1-byte version, the 4-byte CRC and one name byte.
    ASSERT_GT(unicodePath.size(), 5u);
    EXPECT_EQ(unicodePath[0], 1);  // version; then the CRC of the header name
    // The name starts after the version and CRC, at offset 1 + 4 = 5.
    EXPECT_EQ(unicodePath.substr(5), "caf\xc3\xa9.txt");

    // Info-ZIP reads the name as Unicode: in the C locale, which every system
    // has, it shows U+00E9 escaped, where a name read as raw bytes would show them.
    RunResult names = Tool({"env", "LC_ALL=C", "unzip", "-Z1", "arc.zip"});
    EXPECT_EQ(names.Out, "caf#U00e9.txt\n") << names.Err;
}

// Inputs that would share one member name are refused before anything is written. One pair is the
// same base name from different directories; the other is names that differ only in case, since
// member names compare case-blind.
TEST_F(PkzipTest, TwoInputsOfOneMemberNameAreRefusedAndNothingChanges) {
    for (const char* dir : {"a", "b"})
        ASSERT_EQ(mkdir((Dir / dir).c_str(), 0755), 0);
    WriteFile(Dir / "a/notes.txt", "from a\n");
    WriteFile(Dir / "b/notes.txt", "from b\n");
    WriteFile(Dir / "a/README.txt", "upper\n");
    WriteFile(Dir / "b/readme.TXT", "lower\n");
    WriteFile(Dir / "other.txt", "other\n");
    ASSERT_EQ(Tool({"zip", "-q", "arc.zip", "other.txt"}).Status, 0);
    const std::string before = ReadFile(Dir / "arc.zip");

    const std::pair<std::string, std::string> pairs[] = {{"a/notes.txt", "b/notes.txt"},
                                                         {"a/README.txt", "b/readme.TXT"}};
    for (const auto& [first, second] : pairs) {
        for (const char* archive : {"arc.zip", "new.zip"}) {
            // Tried on an existing archive and on a new one, with -m and comments, so neither the
            // archive, the sources nor standard output may change.
            RunResult run = Pkzip({"-m", "-ac", archive, "other.txt", first, second}, "c1\nc2\nc3\n");
            EXPECT_EQ(run.Status, 2) << first << " " << archive;
            EXPECT_NE(run.Err.find(first + " and " + second + " would both be stored as"), std::string::npos)
                << run.Err;
            EXPECT_EQ(run.Out, "");
        }
        // The archive is byte-identical after both attempts, and new.zip was never created.
        EXPECT_EQ(ReadFile(Dir / "arc.zip"), before);
        EXPECT_FALSE(Exists(Dir / "new.zip"));
    }
    // -m removed no source and left no temporary file.
    EXPECT_EQ(ListTree(Dir.Path()), (std::vector<std::string>{"a", "a/README.txt", "a/notes.txt", "arc.zip", "b",
                                                              "b/notes.txt", "b/readme.TXT", "other.txt"}));
    EXPECT_EQ(ReadFile(Dir / "a/notes.txt"), "from a\n");
}

// ./arc.zip, an absolute path through a symlink, and a hard link all reach the archive file. Each
// is skipped with a warning on standard error, and the run still succeeds.
TEST_F(PkzipTest, MoveSkipsTheArchiveAmongItsInputsUnderAnyName) {
    WriteFile(Dir / "one.txt", "one\n");
    ASSERT_EQ(Tool({"zip", "-q", "arc.zip", "one.txt"}).Status, 0);
    ASSERT_EQ(symlink("arc.zip", (Dir / "alias.zip").c_str()), 0);
    ASSERT_EQ(link((Dir / "arc.zip").c_str(), (Dir / "hard.zip").c_str()), 0);
    WriteFile(Dir / "two.txt", "two\n");
    WriteFile(Dir / "three.txt", "three\n");

    // Five inputs and five comment lines: the skipped inputs still use up their lines, so two.txt
    // gets c2 and three.txt gets c3.
    RunResult run = Pkzip({"-m", "-ac", "arc.zip", "two.txt", "./arc.zip", Dir / "alias.zip", "hard.zip", "three.txt"},
                          "c2\nfor ./arc.zip\nfor alias.zip\nfor hard.zip\nc3\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    for (const std::string& name : {std::string("./arc.zip"), Dir / "alias.zip", std::string("hard.zip")})
        EXPECT_NE(run.Err.find(name + " is the archive itself"), std::string::npos) << name << "\n" << run.Err;
    EXPECT_EQ(run.Out, "    adding: two.txt\n    adding: three.txt\n");

    // The others kept their own comment lines.
    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    // one.txt from the earlier zip run stays first, and the two added members follow it.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Name, "two.txt");
    EXPECT_EQ(entries[1].Comment, "c2");
    EXPECT_EQ(entries[2].Name, "three.txt");
    EXPECT_EQ(entries[2].Comment, "c3");
    EXPECT_EQ(Tool({"unzip", "-t", "arc.zip"}).Status, 0);
    // -m removed two.txt and three.txt but none of the names that lead to the archive.
    EXPECT_EQ(ListTree(Dir.Path()), (std::vector<std::string>{"alias.zip", "arc.zip", "hard.zip", "one.txt"}));

    // Nothing left to add: nothing changes.
    const std::string before = ReadFile(Dir / "arc.zip");
    // When the only input is the archive itself, the status is 0 and the file is not rewritten.
    RunResult alone = Pkzip({"-m", "arc.zip", "arc.zip"});
    EXPECT_EQ(alone.Status, 0) << alone.Err;
    EXPECT_EQ(ReadFile(Dir / "arc.zip"), before);
}

// True only when strace exists and can actually trace a child, not merely when it is installed.
bool CanTrace() {
    ScratchDir trace;
    return std::system("command -v strace >/dev/null 2>&1") == 0 &&
           RunIn(trace.Path(), {"strace", "-o", "/dev/null", "true"}).Status == 0;
}

// The file work of pkzip run in dir with args, under strace: one word for
// each sync, rename or removal that succeeded ("flush temporary", "rename",
// "flush directory", "flush archive", "remove NAME").
std::vector<std::string> TracedFileWork(const std::string& dir, const std::vector<std::string>& args) {
    // The trace file goes in its own scratch directory, so it never appears among dir's files.
    ScratchDir trace;
    // LeakSanitizer cannot run under ptrace; the sanitizer build would fail at exit.
    std::vector<std::string> argv{"env",
                                  "ASAN_OPTIONS=detect_leaks=0",
                                  "strace",
                                  "-f",
                                  "-y",
                                  "-o",
                                  trace / "calls",
                                  "-e",
                                  "trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat",
                                  PkzipPath()};
    // -f follows child processes, -y prints each descriptor's path in angle brackets, and -e keeps
    // only syncs, renames and removals.
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult run = RunIn(dir, argv);
    EXPECT_EQ(run.Status, 0) << run.Err;
    // strace prints resolved paths, so dir is resolved too before matching; if realpath fails, the
    // given path is used as is.
    char* real = realpath(dir.c_str(), nullptr);
    const std::string realDir = real != nullptr ? real : dir;
    free(real);
    std::vector<std::string> work;
    std::istringstream lines(ReadFile(trace / "calls"));
    for (std::string line; std::getline(lines, line);) {
        // Only calls that returned "= 0" count.
        if (line.find("= 0") == std::string::npos)
            continue;
        // Matches both fsync and fdatasync. The temporary is recognised by the "arc.zip." prefix,
        // the archive by its exact name, and the directory by its own path; any other sync is kept
        // as the raw line so it shows in a failed comparison.
        if (line.find("sync(") != std::string::npos) {
            if (line.find("<" + realDir + "/arc.zip.") != std::string::npos)
                work.push_back("flush temporary");
            else if (line.find("<" + realDir + "/arc.zip>") != std::string::npos)
                work.push_back("flush archive");
            else if (line.find("<" + realDir + ">") != std::string::npos)
                work.push_back("flush directory");
            else
                work.push_back(line);
        } else if (line.find("rename") != std::string::npos && line.find("\"arc.zip\")") != std::string::npos) {
            // Counted only when arc.zip is the call's last argument, that is, the rename onto the
            // archive.
            work.push_back("rename");
        } else if (line.find("unlink") != std::string::npos) {
            // The first quoted argument is the removed path, as given relative to dir, giving for
            // example "remove one.txt".
            const std::size_t open = line.find('"');
            work.push_back("remove " + line.substr(open + 1, line.find('"', open + 1) - open - 1));
        }
    }
    return work;
}

// Every rewrite must flush the new file before the rename and the directory after it, each exactly
// once.
TEST_F(PkzipTest, TheNewArchiveIsOnTheDiskBeforeItReplacesTheOldOne) {
    if (!CanTrace())
        GTEST_SKIP() << "needs strace that may trace its child";
    WriteFile(Dir / "one.txt", "one\n");
    WriteFile(Dir / "two.txt", "two\n");
    const std::vector<std::string> replaced{"flush temporary", "rename", "flush directory"};
    // A new archive, members added and members deleted: one flush of the
    // data, before the rename, and one of the directory after it.
    EXPECT_EQ(TracedFileWork(Dir.Path(), {"arc.zip", "one.txt"}), replaced);
    EXPECT_EQ(TracedFileWork(Dir.Path(), {"arc.zip", "two.txt"}), replaced);
    EXPECT_EQ(TracedFileWork(Dir.Path(), {"-d", "arc.zip", "one.txt"}), replaced);
    // The archive left after deleting one member is still valid.
    EXPECT_EQ(Tool({"unzip", "-tq", "arc.zip"}).Status, 0);
    // The last member deleted: the archive goes.
    EXPECT_EQ(TracedFileWork(Dir.Path(), {"-d", "arc.zip", "two.txt"}), std::vector<std::string>{"remove arc.zip"});
    EXPECT_FALSE(Exists(Dir / "arc.zip"));
}

// With -m, sources go only after the archive is durable: the first three steps are the write, and
// the last is a source removal.
TEST_F(PkzipTest, MoveFlushesTheArchiveAndItsDirectoryBeforeRemovingSources) {
    if (!CanTrace())
        GTEST_SKIP() << "needs strace that may trace its child";
    WriteFile(Dir / "one.txt", "one\n");
    const std::vector<std::string> work = TracedFileWork(Dir.Path(), {"-m", "arc.zip", "one.txt"});
    EXPECT_FALSE(Exists(Dir / "one.txt"));
    // At least the three write steps plus one removal.
    ASSERT_GE(work.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(work.begin(), work.begin() + 3),
              (std::vector<std::string>{"flush temporary", "rename", "flush directory"}));
    EXPECT_EQ(work.back(), "remove one.txt");
}

// Ten runs over one archive. Runs 2, 5 and 8 feed two blank lines and so clear both comments; the
// others set new comments, which must replace the old ones and keep the archive valid.
TEST_F(PkzipTest, UpdatingAnArchiveTwiceWithNewCommentsKeepsItWhole) {
    WriteFile(Dir / "a.c", "int a;\n");
    WriteFile(Dir / "notes.txt", "notes\n");
    for (int run = 0; run < 10; ++run) {
        const std::string n = std::to_string(run);
        const std::string comments = run % 3 == 2 ? "\n\n" : "a.c " + n + "\nnotes " + n + "\n";
        RunResult result = Pkzip({"-ac", "arc.zip", "a.c", "notes.txt"}, comments);
        ASSERT_EQ(result.Status, 0) << "run " << run << ": " << result.Err;
        RunResult info = Tool({"env", "LC_ALL=C", "zipinfo", "-v", "arc.zip"});
        const std::vector<std::string> expected =
            run % 3 == 2 ? std::vector<std::string>{"", ""} : std::vector<std::string>{"a.c " + n, "notes " + n};
        EXPECT_EQ(ZipinfoComments(info.Out), expected) << info.Out;
        EXPECT_EQ(Tool({"unzip", "-tq", "arc.zip"}).Status, 0);
    }
}

// chain.zip reaches real/arc.zip through two links, link.zip through one, and new-link.zip points
// at a file not yet made.
TEST_F(PkzipTest, ASymlinkedArchiveIsWrittenWhereTheLinkLeads) {
    ASSERT_EQ(mkdir((Dir / "real").c_str(), 0755), 0);
    WriteFile(Dir / "a.txt", "a\n");
    WriteFile(Dir / "b.txt", "b\n");
    ASSERT_EQ(Tool({"zip", "-q", "real/arc.zip", "a.txt"}).Status, 0);
    ASSERT_EQ(symlink("real/arc.zip", (Dir / "link.zip").c_str()), 0);
    ASSERT_EQ(symlink("link.zip", (Dir / "chain.zip").c_str()), 0);
    // A link to an archive not made yet: the archive is made where it leads.
    ASSERT_EQ(symlink("real/new.zip", (Dir / "new-link.zip").c_str()), 0);

    // Adds through two links, creates through the dangling link, and deletes case-blind through
    // one link.
    RunResult add = Pkzip({"-ac", "chain.zip", "b.txt"}, "via two links\n");
    ASSERT_EQ(add.Status, 0) << add.Err;
    RunResult made = Pkzip({"new-link.zip", "a.txt"});
    ASSERT_EQ(made.Status, 0) << made.Err;
    RunResult removed = Pkzip({"-d", "link.zip", "A.TXT"});
    ASSERT_EQ(removed.Status, 0) << removed.Err;

    struct stat info {};
    // The links themselves must still be links after all three writes.
    for (const char* link : {"link.zip", "chain.zip", "new-link.zip"}) {
        ASSERT_EQ(lstat((Dir / link).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
    }
    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "real/arc.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, "b.txt");
    EXPECT_EQ(entries[0].Comment, "via two links");
    EXPECT_EQ(Tool({"unzip", "-Z1", "real/new.zip"}).Out, "a.txt\n");
    // No temporary or stray file is left beside the real archives.
    EXPECT_EQ(ListTree(Dir / "real"), (std::vector<std::string>{"arc.zip", "new.zip"}));
}

// The name holds an escape sequence and a carriage return; output shows each control byte as \xHH
// in upper-case hex, so ESC appears as \x1B and CR as \x0D.
TEST_F(PkzipTest, ControlCharactersInNamesAreShownEscaped) {
    const std::string name = "a\x1b[2J\rb.txt";
    WriteFile(Dir / name, "x\n");
    // The second input does not exist, and the newline in its name shows as \x0A in the status-3
    // message.
    RunResult run = Pkzip({"arc.zip", name, "missing\n.txt"});
    EXPECT_EQ(run.Status, 3);
    EXPECT_NE(run.Err.find("cannot read missing\\x0A.txt"), std::string::npos) << run.Err;
    RunResult add = Pkzip({"arc.zip", name});
    ASSERT_EQ(add.Status, 0) << add.Err;
    EXPECT_EQ(add.Out, "    adding: a\\x1B[2J\\x0Db.txt\n");
    RunResult remove = Pkzip({"-d", "arc.zip", name});
    ASSERT_EQ(remove.Status, 0) << remove.Err;
    // Deleting the only member also removes the archive.
    EXPECT_EQ(remove.Out, "  deleting: a\\x1B[2J\\x0Db.txt\npkzip: no members left, arc.zip removed\n");
}

// One local record for a.txt is listed three times in the central directory; both adding and
// deleting must refuse with status 4 and leave every byte alone.
TEST_F(PkzipTest, AnArchiveWithOverlappingMembersIsLeftAsItIs) {
    std::string bytes = StoredLocalRecord("a.txt", "shared");
    std::string directory;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        directory += StoredCentralRecord(name, "shared", 0);
    // The directory starts right after the single local record, and the end record points there.
    const std::size_t directoryAt = bytes.size();
    bytes += directory + EndOfDirectory(3, directory.size(), directoryAt);
    WriteFile(Dir / "bomb.zip", bytes);
    WriteFile(Dir / "new.txt", "new\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bomb.zip", "new.txt"}, std::vector<std::string>{"-d", "bomb.zip", "b.txt"}}) {
        RunResult run = Pkzip(args);
        EXPECT_EQ(run.Status, 4) << run.Err;
        EXPECT_NE(run.Err.find("bomb.zip is damaged: members overlap"), std::string::npos) << run.Err;
        EXPECT_EQ(ReadFile(Dir / "bomb.zip"), bytes);
    }
}

// A.TXT matches a.txt case-blind; once both members are gone, the archive file is removed and the
// message says so.
TEST_F(PkzipTest, DeletingEveryMemberRemovesTheArchiveAndSaysSo) {
    WriteFile(Dir / "a.txt", "a\n");
    WriteFile(Dir / "b.txt", "b\n");
    ASSERT_EQ(Tool({"zip", "-q", "arc.zip", "a.txt", "b.txt"}).Status, 0);
    RunResult run = Pkzip({"-d", "arc.zip", "A.TXT", "b.txt"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "  deleting: a.txt\n  deleting: b.txt\npkzip: no members left, arc.zip removed\n");
    EXPECT_FALSE(Exists(Dir / "arc.zip"));
}

// README.TXT in the archive is replaced by readme.txt. The member keeps its first position but
// takes the new spelling, comment and data, and the archive's own comment survives.
TEST_F(PkzipTest, MemberOfTheSameNameInOtherCaseIsReplacedInPlace) {
    WriteFile(Dir / "README.TXT", "old text\n");
    WriteFile(Dir / "other.txt", "stays\n");
    ASSERT_EQ(Tool({"zip", "-q", "arc.zip", "README.TXT", "other.txt"}).Status, 0);
    // zip -z reads the archive comment from standard input.
    ASSERT_EQ(RunIn(Dir.Path(), {"zip", "-z", "arc.zip"}, "The archive's own comment\n").Status, 0);
    ASSERT_EQ(unlink((Dir / "README.TXT").c_str()), 0);
    WriteFile(Dir / "readme.txt", "new text, longer than before\n");
    // An even second, so the DOS time keeps it exactly.
    SetFileTime(Dir / "readme.txt", 1'200'000'000);

    RunResult run = Pkzip({"-ac", "arc.zip", "readme.txt"}, "new comment\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("updating: readme.txt"), std::string::npos) << run.Out;

    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Name, "readme.txt");
    EXPECT_EQ(entries[0].Comment, "new comment");
    EXPECT_EQ(entries[1].Name, "other.txt");
    EXPECT_EQ(ArchiveComment(Dir / "arc.zip"), "The archive's own comment");

    // Info-ZIP must see the new data and the new date, not the old timestamp field.
    ScratchDir out;
    ASSERT_EQ(RunIn(out.Path(), {"unzip", "-q", Dir / "arc.zip"}).Status, 0);
    EXPECT_EQ(ReadFile(out / "readme.txt"), "new text, longer than before\n");
    EXPECT_EQ(FileTime(out / "readme.txt"), 1'200'000'000);
}

// Deletes by list line and by argument, both in another case, and checks that the two kept members
// come through unchanged.
TEST_F(PkzipTest, DeleteRemovesOnlyTheNamedMembersCaseBlind) {
    WriteFile(Dir / "keep1.txt", std::string(5000, 'k'));
    WriteFile(Dir / "Gone.txt", "gone\n");
    WriteFile(Dir / "keep2.bin", "\x01\x02\x03 binary");
    WriteFile(Dir / "also gone.txt", "also gone\n");
    ASSERT_EQ(Tool({"zip", "-q", "arc.zip", "keep1.txt", "Gone.txt", "keep2.bin", "also gone.txt"}).Status, 0);
    // zipnote -w takes "@ name" lines, each followed by its comment and a closing line; here
    // keep1.txt and keep2.bin get comments and the others none.
    ASSERT_EQ(RunIn(Dir.Path(), {"zipnote", "-w", "arc.zip"},
                    "@ keep1.txt\nfirst kept\n@ (comment above this line)\n@ Gone.txt\n@ (comment above this line)\n"
                    "@ keep2.bin\nsecond kept\n@ (comment above this line)\n"
                    "@ also gone.txt\n@ (comment above this line)\n@ (zip file comment below this line)\n")
                  .Status,
              0);
    const std::vector<CentralEntry> before = ReadCentralDirectory(Dir / "arc.zip");
    // Padded with blanks, CRLF-ended and in upper case.
    WriteFile(Dir / "list", "GONE.TXT    \r\n");

    RunResult run = Pkzip({"-d", "arc.zip", "@" + Dir / "list", "ALSO GONE.txt"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "  deleting: Gone.txt\n  deleting: also gone.txt\n");

    const std::vector<CentralEntry> after = ReadCentralDirectory(Dir / "arc.zip");
    ASSERT_EQ(after.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Kept members were at 0 and 2 before the delete and are at 0 and 1 after it.
        const CentralEntry& old = before[i == 0 ? 0 : 2];
        EXPECT_EQ(after[i].Name, old.Name);
        EXPECT_EQ(after[i].Comment, old.Comment);
        EXPECT_EQ(after[i].Crc, old.Crc);
        EXPECT_EQ(after[i].Method, old.Method);
        EXPECT_EQ(after[i].DosTime, old.DosTime);
        // Compressed bytes must match byte for byte alongside CRC, method and date.
        EXPECT_EQ(after[i].CompressedData, old.CompressedData) << old.Name;
    }
    EXPECT_EQ(Tool({"unzip", "-t", "arc.zip"}).Status, 0);
}

// One name matches and one does not, so the whole delete fails with status 3 and even the matched
// member stays.
TEST_F(PkzipTest, DeleteOfAnUnknownNameChangesNothing) {
    WriteFile(Dir / "a.txt", "a\n");
    ASSERT_EQ(Tool({"zip", "-q", "arc.zip", "a.txt"}).Status, 0);
    const std::string before = ReadFile(Dir / "arc.zip");
    RunResult run = Pkzip({"-d", "arc.zip", "a.txt", "nothere.txt"});
    EXPECT_EQ(run.Status, 3);
    EXPECT_NE(run.Err.find("nothere.txt"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadFile(Dir / "arc.zip"), before);
}

// three.txt in the list does not exist, so the run fails with status 3 before writing: no output,
// no source removed, archive unchanged.
TEST_F(PkzipTest, MoveWithAMissingInputRemovesNothingAndLeavesTheArchive) {
    WriteFile(Dir / "one.txt", "one\n");
    WriteFile(Dir / "two.txt", "two\n");
    ASSERT_EQ(Tool({"zip", "-q", "arc.zip", "one.txt"}).Status, 0);
    const std::string before = ReadFile(Dir / "arc.zip");
    WriteFile(Dir / "list", "one.txt     \r\ntwo.txt     \r\nthree.txt   \r\n");

    RunResult run = Pkzip({"-m", "-ac", "arc.zip", "@list"}, "c1\nc2\nc3\n");
    EXPECT_EQ(run.Status, 3);
    EXPECT_NE(run.Err.find("three.txt"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadFile(Dir / "arc.zip"), before);
    EXPECT_TRUE(Exists(Dir / "one.txt"));
    EXPECT_TRUE(Exists(Dir / "two.txt"));
    // No temporary file of the write is left beside the archive.
    EXPECT_EQ(ListTree(Dir.Path()), (std::vector<std::string>{"arc.zip", "list", "one.txt", "two.txt"}));
}

// -m on a new archive removes each source once the archive is written.
TEST_F(PkzipTest, MoveRemovesTheSourcesOnceTheArchiveIsWritten) {
    WriteFile(Dir / "one.txt", "one\n");
    WriteFile(Dir / "two.txt", "two\n");
    RunResult run = Pkzip({"-m", "new.zip", "one.txt", "two.txt"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_FALSE(Exists(Dir / "one.txt"));
    EXPECT_FALSE(Exists(Dir / "two.txt"));
    ScratchDir out;
    ASSERT_EQ(RunIn(out.Path(), {"unzip", "-q", Dir / "new.zip"}).Status, 0);
    EXPECT_EQ(ReadFile(out / "two.txt"), "two\n");
}

// Three refusals: -d on an archive that does not exist (status 3, and it is not created), a file
// that is not a ZIP (4, left as is), and the option -z (2).
TEST_F(PkzipTest, NoArchiveOrBadArchiveIsReportedAndLeftAlone) {
    WriteFile(Dir / "a.txt", "a\n");
    RunResult missing = Pkzip({"-d", "none.zip", "a.txt"});
    EXPECT_EQ(missing.Status, 3);
    EXPECT_FALSE(Exists(Dir / "none.zip"));

    WriteFile(Dir / "bad.zip", "this is no zip archive at all, only text that is long enough");
    RunResult bad = Pkzip({"bad.zip", "a.txt"});
    EXPECT_EQ(bad.Status, 4);
    EXPECT_NE(bad.Err.find("bad.zip"), std::string::npos);
    EXPECT_EQ(ReadFile(Dir / "bad.zip"), "this is no zip archive at all, only text that is long enough");

    RunResult usage = Pkzip({"-z", "x.zip", "a.txt"});
    EXPECT_EQ(usage.Status, 2);
    EXPECT_NE(usage.Err.find("-z"), std::string::npos);
}

// Mode 0 makes secret.txt unreadable to its non-root owner, and one unreadable input means no
// archive is made at all.
TEST_F(PkzipTest, UnreadableInputChangesNothing) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    WriteFile(Dir / "a.txt", "a\n");
    WriteFile(Dir / "secret.txt", "s\n");
    ASSERT_EQ(chmod((Dir / "secret.txt").c_str(), 0), 0);
    RunResult run = Pkzip({"arc.zip", "a.txt", "secret.txt"});
    EXPECT_EQ(run.Status, 3);
    EXPECT_NE(run.Err.find("secret.txt"), std::string::npos);
    EXPECT_FALSE(Exists(Dir / "arc.zip"));
}

// The password follows -s in the same argument, blank included.
TEST_F(PkzipTest, EncryptedArchiveOpensWithThePassword) {
    WriteFile(Dir / "secret.txt", std::string(3000, 's') + "\n");
    RunResult run = Pkzip({"-sOpen Sesame", "arc.zip", "secret.txt"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].Flags & 1, 0);  // encrypted

    ScratchDir out;
    RunResult right = RunIn(out.Path(), {"unzip", "-P", "Open Sesame", Dir / "arc.zip"});
    ASSERT_EQ(right.Status, 0) << right.Out << right.Err;
    EXPECT_EQ(ReadFile(out / "secret.txt"), std::string(3000, 's') + "\n");
    // A wrong password must make the test run fail.
    EXPECT_EQ(Tool({"unzip", "-P", "wrong", "-t", "arc.zip"}).Status == 0, false);
}

// -e0 stores without compression and -o dates the archive by its newest member; -ex with -k then
// adds a member but keeps the archive's own date.
TEST_F(PkzipTest, StoredCompressionAndArchiveDates) {
    WriteFile(Dir / "a.txt", std::string(4000, 'a'));
    WriteFile(Dir / "b.txt", std::string(4000, 'b'));
    SetFileTime(Dir / "a.txt", 1'100'000'000);
    SetFileTime(Dir / "b.txt", 1'300'000'000);
    ASSERT_EQ(Pkzip({"-e0", "-o", "arc.zip", "a.txt", "b.txt"}).Status, 0);
    const std::vector<CentralEntry> entries = ReadCentralDirectory(Dir / "arc.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Method, 0);
    EXPECT_EQ(entries[0].CompressedData, std::string(4000, 'a'));
    EXPECT_EQ(FileTime(Dir / "arc.zip"), 1'300'000'000);  // the newest member

    // Set to a known time so that -k has something to keep.
    SetFileTime(Dir / "arc.zip", 1'000'000'000);
    WriteFile(Dir / "c.txt", "c\n");
    ASSERT_EQ(Pkzip({"-ex", "-k", "arc.zip", "c.txt"}).Status, 0);
    EXPECT_EQ(FileTime(Dir / "arc.zip"), 1'000'000'000);  // kept
    EXPECT_EQ(ReadCentralDirectory(Dir / "arc.zip").size(), 3u);
}

TEST_F(PkzipTest, CompressionOptionsShowAsInfoZipNamesThem) {
    // The deflation sub-type that zipinfo reads from the flags tells the level used.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "normal"}, {{"-en"}, "normal"}, {{"-ex"}, "maximum"}, {{"-ef"}, "fast"}, {{"-es"}, "fast"}};
    WriteFile(Dir / "a.txt", std::string(20000, 'a') + "end\n");
    for (const auto& [options, subtype] : cases) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"arc.zip", "a.txt"});
        // Removes the previous case's archive so each case makes a new one; the result is ignored
        // because the first case has none.
        std::remove((Dir / "arc.zip").c_str());
        ASSERT_EQ(Pkzip(args).Status, 0);
        RunResult info = Tool({"zipinfo", "-v", "arc.zip"});
        // The exact spacing of zipinfo's line is part of the match.
        EXPECT_NE(info.Out.find("compression sub-type (deflation):               " + subtype), std::string::npos)
            << (options.empty() ? std::string("default") : options[0]) << "\n"
            << info.Out;
        EXPECT_EQ(Tool({"unzip", "-t", "arc.zip"}).Status, 0);
    }
}

}  // namespace

namespace {

// For both programs, --help and --version print only to standard output and succeed, while an
// unknown long option is refused with status 2 before any archive is made.
TEST(ArchiverPrograms, HelpAndVersionOnStandardOutputAndUnknownLongWordsRefused) {
    ScratchDir dir;
    for (const std::string& program : {PkzipPath(), PkunzipPath()}) {
        // The program's file name after the last slash is how it names itself in its usage and
        // version text.
        const std::string name = program.substr(program.rfind('/') + 1);
        RunResult help = RunIn(dir.Path(), {program, "--help"});
        EXPECT_EQ(help.Status, 0);
        // rfind from position 0 matches only at the start, so the help must begin with the usage
        // line.
        EXPECT_EQ(help.Out.rfind("Usage: " + name + " [options] zipfile", 0), 0u) << help.Out;
        EXPECT_NE(help.Out.find("--version"), std::string::npos);
        EXPECT_NE(help.Out.find("Exit status:"), std::string::npos);
        EXPECT_EQ(help.Err, "");

        RunResult version = RunIn(dir.Path(), {program, "--version"});
        EXPECT_EQ(version.Status, 0);
        // The version line is the name, a fixed tag in parentheses and a three-part number.
        EXPECT_TRUE(std::regex_match(version.Out, std::regex(name + R"( \(vexo-talmer\) \d+\.\d+\.\d+\n)")))
            << version.Out;
        EXPECT_EQ(version.Err, "");

        // n1 is rewritten on each pass; the listing check shows arc.zip was never made.
        WriteFile(dir / "n1", "n\n");
        RunResult wrong = RunIn(dir.Path(), {program, "--name", "arc.zip", "n1"});
        EXPECT_EQ(wrong.Status, 2);
        EXPECT_NE(wrong.Err.find("unknown option --name"), std::string::npos) << wrong.Err;
        EXPECT_EQ(wrong.Out, "");
        EXPECT_EQ(ListTree(dir.Path()), std::vector<std::string>{"n1"});
    }
}

}  // namespace

namespace {

// Checks the manual pages of both programs, found under help/man in the source tree.
TEST(ArchiverManualPages, FormatWithoutWarnings) {
    if (std::system("command -v man >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs man";
    for (const char* page : {"pkzip.1", "pkunzip.1"}) {
        // The redirections send standard error to the captured output and drop standard output, so
        // any warning from man makes Out non-empty.
        RunResult run = RunShell("MANWIDTH=80 man -l --warnings " + ShellQuote(SourceDir() + "/help/man/" + page) +
                                 " 2>&1 >/dev/null");
        EXPECT_EQ(run.Status, 0) << page;
        EXPECT_EQ(run.Out, "") << page;
    }
}

}  // namespace
