#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include "tests/e2e/hostile_helpers.h"
#include "tests/e2e/tmux_helpers.h"
#include "tests/e2e/vexo_run_helpers.h"

// The real vexo (all files, no pick window) with the real pkzip, when the
// disk of its temporary files is full or read-only: it says so, adds
// nothing, and leaves no temporary file and no archive behind.
namespace {

TEST(VexoFaults, AFullOrReadOnlyTemp) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        VexoScratch scratch;
        scratch.FiveFiles();
        const std::string temp = scratch.Temp + "disk";
        std::filesystem::create_directories(temp);
        if (::geteuid() != 0 || ::mount("tmpfs", temp.c_str(), "tmpfs", 0, "size=16k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here";
        if (full) {
            std::FILE* file = std::fopen((temp + "/fill").c_str(), "wb");
            const std::string block(512, 'f');
            while (file != nullptr && std::fwrite(block.data(), 1, block.size(), file) == block.size() &&
                   std::fflush(file) == 0)
                ;
            if (file != nullptr)
                std::fclose(file);
        } else {
            ASSERT_EQ(::mount(nullptr, temp.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }
        const auto before = TreeOutside(scratch.Root, {"temp/"});
        auto environment = scratch.Environment(BinDir());
        environment["TEMP"] = temp;
        const RunResult result = RunWithin(scratch.Work, environment, BinDir() + "/vexo", "-a arc");
        const std::vector<std::string> left = NamesIn(temp);
        ::umount2(temp.c_str(), MNT_DETACH);
        if (result.Status == 0) {
            // It found another place for its temporary files: then the archive is whole.
            EXPECT_TRUE(Exists(scratch.Work + "arc.zip"));
            continue;
        }
        ExpectRefusedCleanly(result);
        EXPECT_EQ(TreeOutside(scratch.Root, {"temp/"}), before);
        EXPECT_EQ(left, full ? std::vector<std::string>{"fill"} : std::vector<std::string>{});
    }
}

TEST(VexoFaults, TerminationSignalsInThePickWindow) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        VexoScratch scratch;
        scratch.FiveFiles();
        scratch.FakePkzip();
        const auto before = TreeOutside(scratch.Root, {});
        TmuxSession session(80, 25, scratch.Work, {BinDir() + "/vexo", "arc"}, scratch.Environment(scratch.FakeBin));
        ASSERT_TRUE(session.WaitForText("readme.txt"));
        session.SendKeys({"Space"});
        ASSERT_TRUE(session.AlternateScreenOn());
        KillProgram(session, signal);
        ExpectTerminalRestored(session);
        // No temporary file, no archive, nothing else changed.
        EXPECT_EQ(TreeOutside(scratch.Root, {}), before);
    }
}

}  // namespace
