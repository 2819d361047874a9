/*
 * Exercises the file system layer: listing the regular files of a directory, listing in two steps
 * with DirectoryListing, telling files, directories and links apart, finding the test program's
 * own directory, and removing and renaming files. Every failure is checked by the DOS code it
 * returns, the same codes DosErrorFromErrno gives.
 */
#include "platform/file_system.h"
#include "platform/dos_error.h"

#include "tests/support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>

namespace {

TEST(ListRegularFiles, KeepsRegularFilesAndLinksToThem) {
    ScratchDir scratch;
    SetFileTime(scratch.Write("Report.TXT", "hello"), 700000000);
    scratch.Write("my file.txt", "");
    scratch.Write(".hidden", "secret");
    scratch.MakeDirectory("subdir");
    scratch.MakeDirectory("dir.txt");
    std::filesystem::create_symlink("Report.TXT", scratch / "link.txt");
    std::filesystem::create_symlink("nowhere", scratch / "dangling.txt");
    std::filesystem::create_symlink("subdir", scratch / "dirlink");
    ASSERT_EQ(mkfifo((scratch / "pipe.txt").c_str(), 0600), 0);

    // The vector starts with one stale element, and only three entries come back, so
    // ListRegularFiles must empty the vector before filling it.
    std::vector<DirectoryEntry> entries{DirectoryEntry{"stale", 1, 1}};
    ASSERT_EQ(ListRegularFiles(scratch.Path(), entries), 0);
    // Sorted by name because the order in which a directory returns its entries is not fixed.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.Name < b.Name; });

    // Only three names are kept. ".hidden" is left out even though it is a regular file, and so
    // are the two directories, the dangling link, the link to a directory and the pipe. In byte
    // order "Report.TXT" sorts first, because 'R' comes before the lowercase letters.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Name, "Report.TXT");
    EXPECT_EQ(entries[0].Size, 5u);
    EXPECT_EQ(entries[0].ModifiedTime, 700000000);
    EXPECT_EQ(entries[1].Name, "link.txt");
    EXPECT_EQ(entries[1].Size, 5u);  // the target's size and time
    EXPECT_EQ(entries[1].ModifiedTime, 700000000);
    EXPECT_EQ(entries[2].Name, "my file.txt");
    EXPECT_EQ(entries[2].Size, 0u);
}

// A link to itself cannot be resolved (ELOOP) and is reported as unreadable with PathNotFound. The
// dangling link is neither an entry nor unreadable.
TEST(ListRegularFiles, ANameWhoseStatusCannotBeReadIsReported) {
    ScratchDir scratch;
    scratch.Write("a.txt", "a");
    std::filesystem::create_symlink("loop.txt", scratch / "loop.txt");  // ELOOP
    std::filesystem::create_symlink("nowhere", scratch / "dangling.txt");
    std::vector<DirectoryEntry> entries;
    std::vector<UnreadableEntry> unreadable;
    ASSERT_EQ(ListRegularFiles(scratch.Path(), entries, unreadable), 0);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].Name, "loop.txt");
    EXPECT_EQ(unreadable[0].Code, DosCode::PathNotFound);
}

// ReadNames keeps only the names the directory entry itself shows could be regular files.
// Directories, pipes and dot names are dropped unread. Links are kept, and StatusOf then decides
// about each one.
TEST(DirectoryListing, NamesFirstThenTheStatusOfThoseAsked) {
    ScratchDir scratch;
    SetFileTime(scratch.Write("a.txt", "abc"), 700000000);
    scratch.MakeDirectory("sub");
    scratch.Write(".hidden", "");
    ASSERT_EQ(mkfifo((scratch / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("sub", scratch / "dirlink");
    std::filesystem::create_symlink("loop", scratch / "loop");

    DirectoryListing listing;
    ASSERT_EQ(listing.Open(scratch.Path()), 0);
    std::vector<std::string> names;
    ASSERT_EQ(listing.ReadNames(names), 0);
    std::sort(names.begin(), names.end());
    // What the directory itself tells is no file is left out unread; links
    // need their status.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "dirlink", "loop"}));

    DirectoryEntry entry;
    int code = 0;
    ASSERT_EQ(listing.StatusOf("a.txt", entry, code), DirectoryListing::Kind::Regular);
    EXPECT_EQ(entry.Name, "a.txt");
    EXPECT_EQ(entry.Size, 3u);
    EXPECT_EQ(entry.ModifiedTime, 700000000);
    EXPECT_EQ(listing.StatusOf("dirlink", entry, code), DirectoryListing::Kind::Other);
    EXPECT_EQ(listing.StatusOf("pipe", entry, code), DirectoryListing::Kind::Other);
    // A name that no longer exists counts as Other, not Unreadable, so a file removed between the
    // two steps is silently skipped.
    EXPECT_EQ(listing.StatusOf("gone.txt", entry, code), DirectoryListing::Kind::Other);
    EXPECT_EQ(listing.StatusOf("loop", entry, code), DirectoryListing::Kind::Unreadable);
    EXPECT_EQ(code, DosCode::PathNotFound);
}

// A missing directory, a missing nested directory and a plain file used as a directory all give 3,
// and the entries stay empty.
TEST(ListRegularFiles, MissingDirectoryOrFileGivesPathNotFound) {
    ScratchDir scratch;
    const std::string file = scratch.Write("plain", "x");
    std::vector<DirectoryEntry> entries;
    EXPECT_EQ(ListRegularFiles(scratch / "missing", entries), 3);
    EXPECT_EQ(ListRegularFiles(scratch / "missing/deeper", entries), 3);
    EXPECT_EQ(ListRegularFiles(file, entries), 3);
    EXPECT_TRUE(entries.empty());
}

// Root would read the directory despite mode 0, so the test is skipped then. Without read
// permission the code is 5.
TEST(ListRegularFiles, UnreadableDirectoryGivesAccessDenied) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every directory";
    ScratchDir scratch;
    const std::string locked = scratch.MakeDirectory("locked");
    ::chmod(locked.c_str(), 0);
    std::vector<DirectoryEntry> entries;
    EXPECT_EQ(ListRegularFiles(locked, entries), 5);
}

// PathExists counts a dangling link as existing because the link itself is there. The other three
// checks follow links: a link to an executable script is regular and executable. A trailing slash
// on a directory is accepted, and an empty path is false for all four checks.
TEST(FileKindTests, TellFilesDirectoriesAndLinksApart) {
    ScratchDir scratch;
    const std::string data = scratch.Write("data.txt", "x");
    const std::string program = scratch.WriteScript("prog", "exit 0");
    const std::string dir = scratch.MakeDirectory("dir");
    std::filesystem::create_symlink("nowhere", scratch / "dangling");
    std::filesystem::create_symlink("prog", scratch / "proglink");
    const std::string dangling = scratch / "dangling";
    const std::string proglink = scratch / "proglink";
    const std::string missing = scratch / "missing";

    const struct {
        std::string Path;
        bool Directory, Regular, Executable, Exists;
    } cases[] = {
        {data, false, true, false, true},      {program, false, true, true, true},
        {proglink, false, true, true, true},   {dir, true, false, false, true},
        {dir + "/", true, false, false, true}, {dangling, false, false, false, true},
        {missing, false, false, false, false}, {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsEnterableDirectory(c.Path), c.Directory) << c.Path;
        EXPECT_EQ(IsRegularFile(c.Path), c.Regular) << c.Path;
        EXPECT_EQ(IsExecutableFile(c.Path), c.Executable) << c.Path;
        EXPECT_EQ(PathExists(c.Path), c.Exists) << c.Path;
    }
}

// The check must leave the process's current directory as it was.
TEST(IsEnterableDirectory, LeavesTheCurrentDirectoryAlone) {
    ScratchDir scratch;
    const std::string dir = scratch.MakeDirectory("dir");
    const auto before = std::filesystem::current_path();
    EXPECT_TRUE(IsEnterableDirectory(dir));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// Mode 0600 lacks the search bit, so the directory can be read but not entered. The test is
// skipped for root, which enters every directory.
TEST(IsEnterableDirectory, DirectoryWithoutSearchPermissionIsNotEnterable) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root enters every directory";
    ScratchDir scratch;
    const std::string dir = scratch.MakeDirectory("closed");
    ::chmod(dir.c_str(), 0600);
    EXPECT_FALSE(IsEnterableDirectory(dir));
}

// The directory is absolute and ends with "/", so a file name can be appended directly. Here it
// must hold the test binary "platform_tests".
TEST(RunningProgramDirectory, IsWhereThisTestProgramLives) {
    const std::string dir = RunningProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(IsExecutableFile(dir + "platform_tests"));
}

// Removing succeeds with 0. Removing a missing file gives 2, a file in a missing directory gives
// 3, and a directory gives 5.
TEST(RemoveFile, RemovesAndReportsMissingFileOrDirectory) {
    ScratchDir scratch;
    const std::string file = scratch.Write("gone.txt", "x");
    EXPECT_EQ(RemoveFile(file), 0);
    EXPECT_FALSE(PathExists(file));
    EXPECT_EQ(RemoveFile(file), 2);
    EXPECT_EQ(RemoveFile(scratch / "nodir/gone.txt"), 3);
    EXPECT_EQ(RemoveFile(scratch.MakeDirectory("dir")), 5);
}

// The rename replaces an existing target. A missing source gives 2. A target in a missing
// directory gives 3 and leaves the source untouched, which the last check shows through the file's
// unchanged content.
TEST(RenameFile, ReplacesTheTargetAndReportsFailures) {
    ScratchDir scratch;
    const std::string from = scratch.Write("new.tmp", "new");
    const std::string to = scratch.Write("DESCRIPT.ION", "old");
    EXPECT_EQ(RenameFile(from, to), 0);
    EXPECT_EQ(ReadFile(to), "new");
    EXPECT_FALSE(PathExists(from));

    EXPECT_EQ(RenameFile(scratch / "missing", scratch / "x"), 2);
    EXPECT_EQ(RenameFile(to, scratch / "nodir/x"), 3);
    EXPECT_EQ(ReadFile(to), "new");
}

}  // namespace
