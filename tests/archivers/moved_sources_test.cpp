/*
 * Tests RemoveMovedSources, which deletes source files once they have been put into an archive.
 * The function works through a MoveSteps object: the RecordedSteps fake logs each flush, check and
 * remove call in order and can fail any one of them, while subclasses of HostMoveSteps act on real
 * files in a scratch directory. Each source carries the FileState read when it was archived. A
 * source is removed only after the archive has been flushed and only while its current state still
 * equals that archived state. Any source that is kept, or any step that fails, makes the result 6
 * and writes a line to the error stream.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <sstream>
#include <utility>

#include "archiver_test_helpers.h"
#include "archivers/moved_sources.h"

namespace {

// A made-up state per path, as if each had been read when it was archived.
FileState Archived(const std::string& path) {
    // The identity pairs 1 with a hash of the path, so the same path always gets the same
    // identity. The size is the path's length, for example 5 for "a.txt".
    FileState state;
    state.Identity = {1, std::hash<std::string>{}(path)};
    state.Size = static_cast<std::int64_t>(path.size());
    return state;
}

// Pairs each path with the state Archived makes up for it, so a RecordedSteps check of an
// unchanged path returns exactly the archived state.
std::vector<MovedSource> Sources(const std::vector<std::string>& paths) {
    std::vector<MovedSource> sources;
    for (const std::string& path : paths)
        sources.push_back({path, Archived(path)});
    return sources;
}

// Records the steps in order; the flush of a path in FailFlush fails.
class RecordedSteps : public MoveSteps {
public:
    // Fails with EIO only when the path equals FailFlush; every other flush succeeds.
    int FlushToDisk(const std::string& path) override {
        Steps.push_back("flush " + path);
        return path == FailFlush ? EIO : 0;
    }
    // For the path in Changed, the check returns the real state of the root directory, which is
    // not the made-up {1, hash} identity. Every other path gets back its archived state unchanged.
    int CurrentState(const std::string& path, FileState& state) override {
        Steps.push_back("check " + path);
        if (path == Changed)
            return GetFileState("/", state);  // another file than the one archived
        state = Archived(path);
        return 0;
    }
    int RemoveFile(const std::string& path) override {
        Steps.push_back("remove " + path);
        return path == FailRemove ? EACCES : 0;
    }
    std::string FailFlush;
    std::string FailRemove;
    std::string Changed;
    std::vector<std::string> Steps;
};

// The failed removal of b.txt is reported, but c.txt is still checked and removed afterwards. The
// flush of the archive comes before any check.
TEST(MovedSources, ArchiveIsFlushedBeforeAnySourceGoes) {
    RecordedSteps steps;
    steps.FailRemove = "b.txt";
    std::ostringstream err;
    EXPECT_EQ(RemoveMovedSources("arc.zip", Sources({"a.txt", "b.txt", "c.txt"}), steps, err), 6);
    EXPECT_EQ(steps.Steps, (std::vector<std::string>{"flush arc.zip", "check a.txt", "remove a.txt", "check b.txt",
                                                     "remove b.txt", "check c.txt", "remove c.txt"}));
    EXPECT_NE(err.str().find("cannot remove b.txt"), std::string::npos) << err.str();
}

// When the archive cannot be flushed, no source is checked at all. The message names the archive
// and says the sources were kept.
TEST(MovedSources, FailedFlushKeepsEverySource) {
    RecordedSteps steps;
    steps.FailFlush = "arc.zip";
    std::ostringstream err;
    EXPECT_EQ(RemoveMovedSources("arc.zip", Sources({"a.txt", "b.txt"}), steps, err), 6);
    EXPECT_EQ(steps.Steps, std::vector<std::string>{"flush arc.zip"});
    EXPECT_NE(err.str().find("arc.zip"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("kept"), std::string::npos) << err.str();
}

// The host's steps, with a change made to a source at the moment its state
// is checked before the removal.
class ChangeBeforeCheck : public HostMoveSteps {
public:
    // Change runs before the host reads the state, so the check sees the file as it is after the
    // alteration.
    explicit ChangeBeforeCheck(std::function<void(const std::string&)> change) : Change(std::move(change)) {}
    int CurrentState(const std::string& path, FileState& state) override {
        Change(path);
        return HostMoveSteps::CurrentState(path, state);
    }

private:
    std::function<void(const std::string&)> Change;
};

// Each case alters b.txt in a different way that the archived state can detect: its size, its
// inode while name, size and time stay the same, or only its time. In every case the unchanged
// a.txt must go and b.txt must stay.
TEST(MovedSources, ASourceThatChangedAfterItWasArchivedIsKept) {
    const std::pair<const char*, std::function<void(const std::string&)>> changes[] = {
        {"a line appended", [](const std::string& path) { WriteFile(path, ReadFile(path) + "appended\n"); }},
        {"another file put in its place",
         [](const std::string& path) {
             const std::int64_t time = FileTime(path);
             const std::string bytes = ReadFile(path);
             ASSERT_EQ(std::remove(path.c_str()), 0);
             WriteFile(path, bytes);  // same name, size and time: only the inode differs
             SetFileTime(path, time);
         }},
        {"rewritten in place with a new time", [](const std::string& path) { SetFileTime(path, 1'000'000'000); }},
    };
    for (const auto& [what, change] : changes) {
        ScratchDir dir;
        WriteFile(dir / "arc.zip", "archive");
        WriteFile(dir / "a.txt", "a\n");
        WriteFile(dir / "b.txt", "b\n");
        std::vector<MovedSource> sources;
        for (const char* name : {"a.txt", "b.txt"}) {
            // The archived state is read from the real file right after it is written.
            sources.push_back({dir / name, {}});
            ASSERT_EQ(GetFileState(dir / name, sources.back().Archived), 0);
        }
        const std::string changed = dir / "b.txt";
        // Only b.txt is altered; the check of a.txt passes through untouched.
        ChangeBeforeCheck steps([&](const std::string& path) {
            if (path == changed)
                change(path);
        });
        std::ostringstream err;
        EXPECT_EQ(RemoveMovedSources(dir / "arc.zip", sources, steps, err), 6) << what;
        EXPECT_EQ(err.str(), "pkzip: " + changed + " changed after it was archived; kept\n") << what;
        EXPECT_EQ(ListTree(dir.Path()), (std::vector<std::string>{"arc.zip", "b.txt"})) << what;
    }
}

TEST(MovedSources, HostStepsFlushAndRemoveRealFiles) {
    ScratchDir dir;
    WriteFile(dir / "arc.zip", "archive");
    WriteFile(dir / "a.txt", "a");
    HostMoveSteps steps;
    std::ostringstream err;
    std::vector<MovedSource> sources{{dir / "a.txt", {}}, {dir / "arc.zip", {}}};
    ASSERT_EQ(GetFileState(dir / "a.txt", sources[0].Archived), 0);
    ASSERT_EQ(GetFileState(dir / "arc.zip", sources[1].Archived), 0);
    // Only a.txt is passed as a source, so the archive itself survives the first call.
    EXPECT_EQ(RemoveMovedSources(dir / "arc.zip", {sources[0]}, steps, err), 0) << err.str();
    EXPECT_EQ(ListTree(dir.Path()), std::vector<std::string>{"arc.zip"});

    // gone.zip does not exist, so its flush fails and arc.zip, given as the source this time, must
    // not be removed.
    EXPECT_EQ(RemoveMovedSources(dir / "gone.zip", {sources[1]}, steps, err), 6);
    EXPECT_TRUE(Exists(dir / "arc.zip"));
}

}  // namespace
