#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "archiver_test_helpers.h"
#include "archivers/moved_sources.h"

namespace {

// Records the steps in order; the flush of a path in FailFlush fails.
class RecordedSteps : public MoveSteps {
public:
    int FlushToDisk(const std::string& path) override {
        Steps.push_back("flush " + path);
        return path == FailFlush ? EIO : 0;
    }
    int RemoveFile(const std::string& path) override {
        Steps.push_back("remove " + path);
        return path == FailRemove ? EACCES : 0;
    }
    std::string FailFlush;
    std::string FailRemove;
    std::vector<std::string> Steps;
};

TEST(MovedSources, ArchiveIsFlushedBeforeAnySourceGoes) {
    RecordedSteps steps;
    steps.FailRemove = "b.txt";
    std::ostringstream err;
    EXPECT_EQ(RemoveMovedSources("arc.zip", {"a.txt", "b.txt", "c.txt"}, steps, err), 6);
    EXPECT_EQ(steps.Steps, (std::vector<std::string>{"flush arc.zip", "remove a.txt", "remove b.txt", "remove c.txt"}));
    EXPECT_NE(err.str().find("cannot remove b.txt"), std::string::npos) << err.str();
}

TEST(MovedSources, FailedFlushKeepsEverySource) {
    RecordedSteps steps;
    steps.FailFlush = "arc.zip";
    std::ostringstream err;
    EXPECT_EQ(RemoveMovedSources("arc.zip", {"a.txt", "b.txt"}, steps, err), 6);
    EXPECT_EQ(steps.Steps, std::vector<std::string>{"flush arc.zip"});
    EXPECT_NE(err.str().find("arc.zip"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("kept"), std::string::npos) << err.str();
}

TEST(MovedSources, HostStepsFlushAndRemoveRealFiles) {
    ScratchDir dir;
    WriteFile(dir / "arc.zip", "archive");
    WriteFile(dir / "a.txt", "a");
    HostMoveSteps steps;
    std::ostringstream err;
    EXPECT_EQ(RemoveMovedSources(dir / "arc.zip", {dir / "a.txt"}, steps, err), 0) << err.str();
    EXPECT_EQ(ListTree(dir.Path()), std::vector<std::string>{"arc.zip"});

    EXPECT_EQ(RemoveMovedSources(dir / "gone.zip", {dir / "arc.zip"}, steps, err), 6);
    EXPECT_TRUE(Exists(dir / "arc.zip"));
}

}  // namespace
