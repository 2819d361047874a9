/*
 * Installs the build tree with cmake --install into a DESTDIR stage under an /opt prefix and
 * checks the layout: programs in bin, help libraries in share, man pages in share/man. It then
 * runs the staged vexo and talmer under env -i with PATH of only /usr/bin:/bin, so neither the
 * build tree nor the prefix can be found. Each program must find its help and its zip helper on
 * its own. A second test formats every manual page under the source tree's help/man with man and
 * expects no warnings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include "tests/support/test_support.h"

// The installed tree, as a packager makes it with DESTDIR, runs on its own:
// no build tree and no prefix on PATH.
namespace {

TEST(VexoInstalled, RunsFromADestdirTreeWithItsOwnHelpAndPkzip) {
    ScratchDir dir;
    const std::string stage = dir / "stage";
    // BinDir()/.. is given to cmake --install as the build directory. DESTDIR puts every installed
    // file under stage, inside the prefix path.
    const RunResult install = RunShell("DESTDIR=" + ShellQuote(stage) + " cmake --install " +
                                       ShellQuote(BinDir() + "/..") + " --prefix /opt/vexo-talmer");
    ASSERT_EQ(install.Status, 0) << install.Out << install.Err;
    const std::string prefix = stage + "/opt/vexo-talmer/";

    // bin/ holds only programs; the help libraries and man pages have their own places.
    const std::vector<std::string> programs = NamesIn(prefix + "bin");
    for (const char* name : {"vexo", "talmer", "pkzip", "pkunzip"})
        EXPECT_NE(std::find(programs.begin(), programs.end(), name), programs.end()) << name;
    // Every entry in bin must be a regular file its owner can run.
    for (const std::string& name : programs) {
        struct stat info {};
        ASSERT_EQ(stat((prefix + "bin/" + name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR)) << name << " is no program";
    }
    for (const char* name : {"vexo", "talmer"}) {
        EXPECT_TRUE(Exists(prefix + "share/vexo-talmer/" + name + ".hlp")) << name;
        EXPECT_TRUE(Exists(prefix + "share/man/man1/" + name + ".1")) << name;
    }

    const std::string work = dir / "work/";
    std::filesystem::create_directory(work);
    std::filesystem::create_directory(dir / "temp");
    WriteFile(work + "readme.txt", "Read me.\n");
    WriteFile(work + "DESCRIPT.ION", "readme.txt Read me first\r\n");
    ASSERT_NE(RunShell("PATH=/usr/bin:/bin command -v pkzip").Status, 0) << "a pkzip is installed in /usr/bin";
    // env -i clears the whole environment, leaving only TEMP and PATH.
    auto runProgram = [&](const std::string& program, const std::string& words) {
        return RunShell("cd " + ShellQuote(work) + " && env -i TEMP=" + ShellQuote(dir / "temp") +
                        " PATH=/usr/bin:/bin " + ShellQuote(prefix + "bin/" + program) + " " + words);
    };
    auto run = [&](const std::string& words) { return runProgram("vexo", words); };

    RunResult result = run("--help");
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("VEXO  -  zip the files you pick"), std::string::npos) << result.Out;
    result = run("--version");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "VEXO Ver 2.01\n");

    // -av only lists, so no archive may appear.
    result = run("-av arc");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_FALSE(Exists(work + "arc.zip"));

    result = run("-a arc");
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const RunResult notes = RunShell("cd " + ShellQuote(work) + " && zipnote arc.zip");
    EXPECT_NE(notes.Out.find("@ readme.txt\nRead me first\n"), std::string::npos) << notes.Out;

    // talmer finds its help and the pkunzip beside it the same way.
    result = runProgram("talmer", "--help");
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("TALMER"), std::string::npos) << result.Out;
    // talmer unpacks arc.zip into dest, and DESCRIPT.ION must come back with the same CRLF line.
    const std::string dest = dir.MakeDirectory("dest") + "/";
    result = runProgram("talmer", "-a arc " + ShellQuote(dest));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(ReadFile(dest + "readme.txt"), "Read me.\n");
    EXPECT_EQ(ReadFile(dest + "DESCRIPT.ION"), "readme.txt Read me first\r\n");
}

TEST(ManualPages, EveryPageFormatsWithoutWarnings) {
    if (std::system("command -v man >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs man";
    int pages = 0;
    for (const auto& page : std::filesystem::directory_iterator(SourceDir() + "/help/man")) {
        ++pages;
        // The redirections run in order: 2>&1 sends warnings into the captured output, then
        // >/dev/null drops the formatted page. Out thus holds only warnings.
        const RunResult run =
            RunShell("MANWIDTH=80 man -l --warnings " + ShellQuote(page.path().string()) + " 2>&1 >/dev/null");
        EXPECT_EQ(run.Status, 0) << page.path();
        EXPECT_EQ(run.Out, "") << page.path();
    }
    // At least four pages must be checked, so an empty or wrong directory does not pass with no
    // checks at all.
    EXPECT_GE(pages, 4);
}

}  // namespace
