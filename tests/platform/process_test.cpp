/*
 * Tests SpawnAndWait, which runs a program from an argument vector and waits for it. The test
 * checks its exit status, how failures to load map to DOS codes, how a child ended by a signal is
 * reported, and how the caller's signal handling holds up.
 */
#include "platform/process.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>

namespace {

// A program in a missing directory gives 2, just like a missing program, and a script whose
// interpreter is missing also gives 2. A file without execute permission and a directory both give
// 5, an executable file of garbage bytes gives 11, and an empty argument vector gives 2.
TEST(SpawnAndWait, ReportsExitStatusAndLoadFailures) {
    ScratchDir scratch;
    const std::string ok = scratch.WriteScript("ok", "exit 0");
    const std::string three = scratch.WriteScript("three", "exit 3");
    const std::string notExecutable = scratch.Write("plain", "#!/bin/sh\nexit 0\n", 0644);
    const std::string garbage = scratch.Write("garbage", std::string("\x7f\x01\x02junk", 7), 0755);
    const std::string missingInterpreter = scratch.Write("badshebang", "#!/no/such/sh\n", 0755);
    const std::string dir = scratch.MakeDirectory("dir");

    const struct {
        std::string Program;
        int Result;
    } cases[] = {
        {ok, 0},  {three, 3},    {scratch / "missing", 2}, {scratch / "nodir/missing", 2}, {notExecutable, 5},
        {dir, 5}, {garbage, 11}, {missingInterpreter, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpawnAndWait({c.Program}), c.Result) << c.Program;
    EXPECT_EQ(SpawnAndWait({}), 2);
}

// The script writes each argument followed by "|" and then its working directory. The empty
// argument and the quotes come through unchanged, and "*" is not expanded, so no shell stands
// between the caller and the program.
TEST(SpawnAndWait, PassesTheArgumentVectorAndCurrentDirectory) {
    ScratchDir scratch;
    const std::string dump =
        scratch.WriteScript("dump", "for a in \"$@\"; do printf '%s|' \"$a\"; done > out; pwd >> out");
    CurrentDirectoryChange into(scratch.Path());
    // argv[0] is a path and never looked up on PATH: a bare name is relative.
    EXPECT_EQ(SpawnAndWait({"sh", "-c", "exit 0"}), 2);
    EXPECT_EQ(SpawnAndWait({"dump", "two words", "", "it's \"q\"", "*"}), 0);
    EXPECT_EQ(ReadFile(scratch / "out"), "two words||it's \"q\"|*|" + std::filesystem::current_path().string() + "\n");
}

// A child killed by signal N is reported as 128 + N. SIGKILL cannot be caught, so that case does
// not depend on the script.
TEST(SpawnAndWait, SignalEndGivesOneHundredTwentyEightPlusTheSignal) {
    ScratchDir scratch;
    EXPECT_EQ(SpawnAndWait({scratch.WriteScript("killed", "kill -KILL $$")}), 128 + SIGKILL);
    EXPECT_EQ(SpawnAndWait({scratch.WriteScript("terminated", "kill -TERM $$")}), 128 + SIGTERM);
}

// An interrupt the caller ignores is still the child's default, and the
// caller's own handling is what it was afterwards.
TEST(SpawnAndWait, ChildGetsDefaultInterruptHandling) {
    ScratchDir scratch;
    // The disposition returned when the saved one is put back is the one in place right after
    // SpawnAndWait. It must still be SIG_IGN.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction saved {};
    ::sigaction(SIGINT, &ignore, &saved);
    const int result = SpawnAndWait({scratch.WriteScript("interrupted", "kill -INT $$; exit 0")});
    struct sigaction after {};
    ::sigaction(SIGINT, &saved, &after);
    EXPECT_EQ(result, 128 + SIGINT);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// An empty handler, so SIGUSR1 interrupts the wait instead of killing the test process.
extern "C" void NoteSignal(int) {}

// A signal to the caller while it waits interrupts waitpid; the wait goes on.
TEST(SpawnAndWait, WaitSurvivesASignalToTheCaller) {
    ScratchDir scratch;
    struct sigaction note {};
    note.sa_handler = NoteSignal;  // no SA_RESTART: waitpid fails with EINTR
    struct sigaction saved {};
    ::sigaction(SIGUSR1, &note, &saved);
    // The script signals its parent, the waiting caller, and then sleeps, so the signal arrives
    // while the caller is still waiting. The child's own exit status of 7 must still come back.
    const int result = SpawnAndWait({scratch.WriteScript("poke", "kill -USR1 $PPID; sleep 0.3; exit 7")});
    ::sigaction(SIGUSR1, &saved, nullptr);
    EXPECT_EQ(result, 7);
}

}  // namespace
