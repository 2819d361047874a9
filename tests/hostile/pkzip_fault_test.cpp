#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "tests/support/test_support.h"

// The real pkzip replacing an archive while each of its writes, syncs and
// renames in the archive's directory in turn fails (as on a full or failing
// disk) or ends the process (as a crash would): the archive is always the
// old one or the whole new one, and a failure says so and leaves nothing.
namespace {

TEST(PkzipFaults, EveryWriteSyncAndRenameOfTheArchiveReplacement) {
    ScratchDir scratch;
    const std::string sources = scratch / "sources/";
    std::filesystem::create_directories(sources);
    WriteFile(sources + "a.txt", "a\n");
    std::string large;
    for (int line = 0; line < 40000; ++line)
        large += std::to_string(line * 7919 % 100003) + "\n";
    WriteFile(sources + "b.txt", large);
    // Data that does not compress, larger than the write buffer.
    std::string noise(400000, '\0');
    std::uint32_t state = 1;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    WriteFile(sources + "c.txt", noise);
    ASSERT_EQ(RunIn(sources, {BinDir() + "/pkzip", "old.zip", "a.txt"}).Status, 0);
    ASSERT_EQ(RunIn(sources, {"cp", "old.zip", "new.zip"}).Status, 0);
    ASSERT_EQ(RunIn(sources, {BinDir() + "/pkzip", "new.zip", "b.txt", "c.txt"}).Status, 0);
    const std::string before = ReadFile(sources + "old.zip");
    const std::string after = ReadFile(sources + "new.zip");

    const char* asan = std::getenv("ASAN_OPTIONS");
    for (const std::string mode : {"fail", "crash"}) {
        int struck = 0;
        for (int at = 1; at < 100; ++at) {
            SCOPED_TRACE(mode + " at call " + std::to_string(at));
            const std::string dir = scratch / (mode + std::to_string(at));
            ASSERT_EQ(RunIn(scratch.Path(), {"cp", "-a", sources, dir}).Status, 0);
            ASSERT_EQ(RunIn(dir, {"cp", "-p", "old.zip", "arc.zip"}).Status, 0);
            const std::string mark = scratch / "struck";
            std::remove(mark.c_str());
            const RunResult result = RunIn(
                dir, {"env", std::string("LD_PRELOAD=") + CRASH_COUNTER,
                      "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0",
                      "FAULT_PROGRAM=pkzip", "FAULT_DIR=" + dir, "FAULT_AT=" + std::to_string(at), "FAULT_MODE=" + mode,
                      "FAULT_MARK=" + mark, BinDir() + "/pkzip", "arc.zip", "b.txt", "c.txt"});
            const std::string archive = ReadFile(dir + "/arc.zip");
            EXPECT_TRUE(archive == before || archive == after) << archive.size();
            if (!Exists(mark)) {
                EXPECT_EQ(result.Status, 0) << result.Err;
                EXPECT_EQ(archive, after);
                break;
            }
            ++struck;
            if (mode == "crash") {
                EXPECT_EQ(result.Status, 128 + SIGKILL);
                continue;
            }
            EXPECT_EQ(result.Status, 6) << result.Err;
            EXPECT_EQ(result.Err.rfind("pkzip: cannot write arc.zip: ", 0), 0u) << result.Err;
            const bool unchanged = result.Err.find("; the archive is unchanged\n") != std::string::npos;
            EXPECT_EQ(archive, unchanged ? before : after) << result.Err;
            EXPECT_EQ(NamesIn(dir),
                      (std::vector<std::string>{"a.txt", "arc.zip", "b.txt", "c.txt", "new.zip", "old.zip"}));
        }
        // Writes, the data's sync, the rename and the directory's sync.
        EXPECT_GE(struck, 4) << mode;
        std::printf("[ figures  ] pkzip's archive replacement: %d calls made to %s\n", struck, mode.c_str());
    }
}

}  // namespace
