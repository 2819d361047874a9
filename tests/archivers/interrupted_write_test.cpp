// A termination signal that arrives while an archive or an extracted file is
// being written waits until the write is complete and in place: it then ends
// the program, and no temporary file is left behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <csignal>
#include <string>
#include <utility>

#include "archiver_test_helpers.h"
#include "archivers/member_file.h"
#include "archivers/zip_handle.h"
#include "platform/archive_files.h"

namespace {

// Runs body in a child process and gives the signal that ended it (0 when
// it ended normally).
template <typename Body>
int SignalThatEndedChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A libzip progress callback, called while libzip writes its temporary file:
// raises the signal that data points to, once.
void RaiseWhileWriting(zip_t*, double, void* data) {
    int& signal = *static_cast<int*>(data);
    if (signal != 0)
        std::raise(std::exchange(signal, 0));
}

class InterruptedWriteTest : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedWriteTest, ArchiveIsWrittenWholeBeforeTheSignalEndsTheProgram) {
    const int signal = GetParam();
    ScratchDir dir;
    const std::string first(200000, 'a');
    const std::string second = "second member\n";
    const int ended = SignalThatEndedChild([&] {
        ZipHandle zip;
        std::string problem;
        if (zip.Open(dir / "arc.zip", ZIP_CREATE, problem) != 0)
            _exit(10);
        zip_file_add(zip.Get(), "first.txt", zip_source_buffer(zip.Get(), first.data(), first.size(), 0), 0);
        zip_file_add(zip.Get(), "second.txt", zip_source_buffer(zip.Get(), second.data(), second.size(), 0), 0);
        int pending = signal;
        zip_register_progress_callback_with_state(zip.Get(), 0.0, RaiseWhileWriting, nullptr, &pending);
        static_cast<void>(zip.Close(problem));
        _exit(11);  // only when the signal was lost
    });
    EXPECT_EQ(ended, signal);
    EXPECT_EQ(ListTree(dir.Path()), std::vector<std::string>{"arc.zip"});
    const std::vector<CentralEntry> entries = ReadCentralDirectory(dir / "arc.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].Name, "second.txt");
    EXPECT_EQ(entries[1].Size, second.size());
}

TEST_P(InterruptedWriteTest, ExtractedFileIsInPlaceBeforeTheSignalEndsTheProgram) {
    const int signal = GetParam();
    // Under a temporary name, and without a name (the name was free).
    for (const bool nameWasFree : {false, true}) {
        ScratchDir dir;
        const int ended = SignalThatEndedChild([&] {
            TargetDirectory target;
            if (target.Open(dir.Path()) != 0)
                _exit(10);
            MemberFileOptions options;
            options.NameWasFree = nameWasFree;
            static_cast<void>(WriteMemberFile(target, "out.txt", options, [signal](OutputFile& output) {
                const bool first = output.Write("first part", 10) == 0;
                std::raise(signal);
                return first && output.Write(", second part", 13) == 0;
            }));
            _exit(11);  // only when the signal was lost
        });
        EXPECT_EQ(ended, signal) << nameWasFree;
        EXPECT_EQ(ListTree(dir.Path()), std::vector<std::string>{"out.txt"}) << nameWasFree;
        EXPECT_EQ(ReadFile(dir / "out.txt"), "first part, second part") << nameWasFree;
    }
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, InterruptedWriteTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace
