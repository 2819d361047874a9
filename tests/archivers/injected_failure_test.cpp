// Failures the host seldom gives (a date that cannot be set, a temporary
// file that cannot be removed), injected into the built programs at the
// system call in question.
#include <gtest/gtest.h>

#include <cstdlib>

#include "archiver_test_helpers.h"

namespace {

// Runs program in dir with the calls that fail named as the shim reads them.
RunResult RunFailing(const std::string& dir,
                     const std::string& failing,
                     std::vector<std::string> argv,
                     const std::string& input = "") {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The sanitizers' runtime must otherwise be the first library loaded.
    const std::string asanOptions = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    argv.insert(argv.begin(),
                {"env", "LD_PRELOAD=" FAULT_SHIM, "ASAN_OPTIONS=" + asanOptions, "ARCHIVER_FAIL=" + failing});
    return RunIn(dir, argv, input);
}

TEST(InjectedFailure, AMemberDateThatCannotBeSetIsAWarningWithItsOwnStatus) {
    ScratchDir dir;
    MakeRawArchive(dir / "arc.zip", {{"a.txt", "a"}, {"b.txt", "b"}});
    RunResult run = RunFailing(dir.Path(), "futimens", {PkunzipPath(), "arc.zip", "out/"});
    EXPECT_EQ(run.Status, 8) << run.Err;
    EXPECT_EQ(run.Err,
              "pkunzip: warning: cannot set the date of out/a.txt: Operation not permitted\n"
              "pkunzip: warning: cannot set the date of out/b.txt: Operation not permitted\n");
    EXPECT_EQ(ReadFile(dir / "out/b.txt"), "b");

    // A failure takes the warning's place.
    RunResult worse = RunFailing(dir.Path(), "futimens", {PkunzipPath(), "-o", "arc.zip", "out/", "a.txt", "c.txt"});
    EXPECT_EQ(worse.Status, 3) << worse.Err;
}

TEST(InjectedFailure, AnArchiveDateThatCannotBeSetIsAWarningWithItsOwnStatus) {
    ScratchDir dir;
    WriteFile(dir / "a.txt", "a\n");
    RunResult run = RunFailing(dir.Path(), "utimensat:arc.zip", {PkzipPath(), "-o", "arc.zip", "a.txt"});
    EXPECT_EQ(run.Status, 8) << run.Err;
    EXPECT_EQ(run.Err, "pkzip: warning: cannot set the date of arc.zip: Operation not permitted\n");
    EXPECT_EQ(run.Out, "    adding: a.txt\n");
    EXPECT_EQ(ReadCentralDirectory(dir / "arc.zip").size(), 1u);
}

TEST(InjectedFailure, ANewArchiveThatCannotBeFlushedLeavesTheOldOne) {
    ScratchDir dir;
    WriteFile(dir / "a.txt", "a\n");
    WriteFile(dir / "b.txt", std::string(100000, 'b'));
    WriteFile(dir / "c.txt", "c\n");
    ASSERT_EQ(RunIn(dir.Path(), {PkzipPath(), "arc.zip", "a.txt", "c.txt"}).Status, 0);
    const std::string before = ReadFile(dir / "arc.zip");
    // Added to, and members deleted: the temporary file's sync fails.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"arc.zip", "b.txt"}, std::vector<std::string>{"-d", "arc.zip", "a.txt"}}) {
        std::vector<std::string> argv{PkzipPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        RunResult run = RunFailing(dir.Path(), "fsync:arc.zip.", argv);
        EXPECT_EQ(run.Status, 6) << run.Err;
        EXPECT_EQ(run.Err, "pkzip: cannot write arc.zip: Write error: Input/output error; the archive is unchanged\n");
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(ReadFile(dir / "arc.zip"), before);
        EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.txt", "arc.zip", "b.txt", "c.txt"}));
    }
    // The directory's sync fails after the rename: the new archive is there,
    // and the run says it may not last.
    std::string directory = dir.Path();
    while (directory.back() == '/')
        directory.pop_back();
    const std::string directoryName = directory.substr(directory.rfind('/') + 1);
    RunResult late = RunFailing(dir.Path(), "fsync:" + directoryName, {PkzipPath(), "arc.zip", "b.txt"});
    EXPECT_EQ(late.Status, 6);
    EXPECT_EQ(late.Err,
              "pkzip: cannot write arc.zip: Write error: Input/output error; the new archive is in place, but a power "
              "cut may still undo it\n");
    EXPECT_EQ(ReadCentralDirectory(dir / "arc.zip").size(), 3u);
    EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"a.txt", "arc.zip", "b.txt", "c.txt"}));
}

TEST(InjectedFailure, ATemporaryFileThatCannotBeRemovedIsReported) {
    ScratchDir dir;
    MakeRawArchive(dir / "arc.zip", {{"bad.txt", std::string(1000, 'q')}, {"good.txt", "good"}});
    std::string bytes = ReadFile(dir / "arc.zip");
    const std::vector<CentralEntry> entries = ReadCentralDirectory(dir / "arc.zip");
    const std::size_t data = bytes.find(entries[0].CompressedData);
    ASSERT_NE(data, std::string::npos);
    bytes[data + 3] ^= 0x55;  // fails its CRC: the temporary file must go
    WriteFile(dir / "arc.zip", bytes);

    // Files without a name (which leave nothing to remove) made unavailable.
    RunResult run = RunFailing(dir.Path(), "unlinkat:.pkunzip-,tmpfile", {PkunzipPath(), "arc.zip", "out/"});
    EXPECT_EQ(run.Status, 4) << run.Err;
    EXPECT_NE(run.Err.find("pkunzip: cannot extract bad.txt: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("pkunzip: cannot remove the temporary file out/.pkunzip-"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(".tmp: Device or resource busy\n"), std::string::npos) << run.Err;
    const std::vector<std::string> left = NamesIn(dir / "out");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].substr(0, 9), ".pkunzip-");
    EXPECT_EQ(left[1], "good.txt");
}

TEST(InjectedFailure, AKernelThatRefusesEmptyPathLinksLinksThroughProc) {
    ScratchDir dir;
    MakeRawArchive(dir / "arc.zip", {{"a.txt", "a"}, {"sub/b.txt", "b"}});
    RunResult run = RunFailing(dir.Path(), "emptypath", {PkunzipPath(), "-d", "arc.zip", "out/"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadFile(dir / "out/a.txt"), "a");
    EXPECT_EQ(ReadFile(dir / "out/sub/b.txt"), "b");
    EXPECT_EQ(NamesIn(dir / "out"), (std::vector<std::string>{"a.txt", "sub"}));
}

TEST(InjectedFailure, AFileThatTakesTheNameWhileTheMemberIsWrittenStaysWithoutO) {
    // The link into place finds the name taken, as when another program
    // makes the file after pkunzip looked.
    ScratchDir dir;
    MakeRawArchive(dir / "arc.zip", {{"a.txt", "a"}, {"b.txt", "b"}});
    RunResult keep = RunFailing(dir.Path(), "linkat:b.txt", {PkunzipPath(), "arc.zip", "out/"});
    EXPECT_EQ(keep.Status, 0) << keep.Err;
    EXPECT_EQ(keep.Err, "pkunzip: out/b.txt exists; kept (use -o to overwrite)\n");
    EXPECT_EQ(NamesIn(dir / "out"), std::vector<std::string>{"a.txt"});

    // With -o the new file replaces it, through a temporary name.
    RunResult replace = RunFailing(dir.Path(), "linkat:b.txt", {PkunzipPath(), "-o", "arc.zip", "out/", "b.txt"});
    EXPECT_EQ(replace.Status, 0) << replace.Err;
    EXPECT_EQ(ReadFile(dir / "out/b.txt"), "b");
    EXPECT_EQ(NamesIn(dir / "out"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
