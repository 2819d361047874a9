#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include "tests/support/test_support.h"

// The installed tree, as a packager makes it with DESTDIR, runs on its own:
// no build tree and no prefix on PATH.
namespace {

TEST(VexoInstalled, RunsFromADestdirTreeWithItsOwnHelpAndPkzip) {
    ScratchDir dir;
    const std::string stage = dir / "stage";
    const RunResult install = RunShell("DESTDIR=" + ShellQuote(stage) + " cmake --install " +
                                       ShellQuote(BinDir() + "/..") + " --prefix /opt/vexo-talmer");
    ASSERT_EQ(install.Status, 0) << install.Out << install.Err;
    const std::string prefix = stage + "/opt/vexo-talmer/";

    // bin/ holds only programs; the help libraries and man pages have their own places.
    const std::vector<std::string> programs = NamesIn(prefix + "bin");
    for (const char* name : {"vexo", "pkzip", "pkunzip"})
        EXPECT_NE(std::find(programs.begin(), programs.end(), name), programs.end()) << name;
    for (const std::string& name : programs) {
        struct stat info {};
        ASSERT_EQ(stat((prefix + "bin/" + name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR)) << name << " is no program";
    }
    EXPECT_TRUE(Exists(prefix + "share/vexo-talmer/vexo.hlp"));
    EXPECT_TRUE(Exists(prefix + "share/man/man1/vexo.1"));

    const std::string work = dir / "work/";
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(dir / "temp");
    WriteFile(work + "readme.txt", "Read me.\n");
    WriteFile(work + "DESCRIPT.ION", "readme.txt Read me first\r\n");
    ASSERT_NE(RunShell("PATH=/usr/bin:/bin command -v pkzip").Status, 0) << "a pkzip is installed in /usr/bin";
    auto run = [&](const std::string& words) {
        return RunShell("cd " + ShellQuote(work) + " && env -i TEMP=" + ShellQuote(dir / "temp") +
                        " PATH=/usr/bin:/bin " + ShellQuote(prefix + "bin/vexo") + " " + words);
    };

    RunResult result = run("--help");
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("VEXO  -  zip the files you pick"), std::string::npos) << result.Out;
    result = run("--version");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "VEXO Ver 2.01\n");

    result = run("-av arc");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_FALSE(Exists(work + "arc.zip"));

    result = run("-a arc");
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const RunResult notes = RunShell("cd " + ShellQuote(work) + " && zipnote arc.zip");
    EXPECT_NE(notes.Out.find("@ readme.txt\nRead me first\n"), std::string::npos) << notes.Out;
}

}  // namespace
