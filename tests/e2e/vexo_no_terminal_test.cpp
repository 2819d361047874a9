#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include "tmux_helpers.h"
#include "vexo_run_helpers.h"

// The real vexo without a terminal: standard input from /dev/null, output
// into a pipe.
namespace {

class VexoWithoutTerminal : public ::testing::Test {
protected:
    VexoScratch Scratch;

    void SetUp() override {
        Scratch.FiveFiles();
        Scratch.FakePkzip();
    }

    // Runs program (by default the vexo beside the recording pkzip) in work/
    // with a PATH of path.
    RunResult Run(const std::string& arguments, const std::string& path, const std::string& program = "") {
        return RunShell("(cd " + ShellQuote(Scratch.Work) + " && env TEMP=" + ShellQuote(Scratch.Temp) +
                        " COMSPEC=/bin/sh PATH=" + ShellQuote(path) + " " +
                        ShellQuote(program.empty() ? Scratch.FakeBin + "vexo" : program) + " " + arguments + ") 2>&1");
    }

    std::string Path() const { return Scratch.FakeBin + ":/usr/bin:/bin"; }
};

TEST_F(VexoWithoutTerminal, TheListCannotBeShown) {
    const RunResult result = Run("arc", Path());
    EXPECT_EQ(result.Status, 210);
    // No bell; after the status line a line that says why and what to do.
    const std::string why = "Init Failure in ZL Status=6\nVEXO: no terminal to draw on: standard ";
    EXPECT_EQ(result.Out.rfind(why, 0), 0u) << result.Out;
    const std::string advice = " is not a terminal. Use -a to run without the pick list.\n";
    ASSERT_GE(result.Out.size(), advice.size());
    EXPECT_EQ(result.Out.substr(result.Out.size() - advice.size()), advice) << result.Out;
    EXPECT_FALSE(Exists(Scratch.Record + "args"));
    EXPECT_TRUE(NamesIn(Scratch.Temp).empty());
}

TEST_F(VexoWithoutTerminal, UsageWritesBothHelpPagesAsTextThenTheVersionBox) {
    const RunResult result = Run("", Path());
    EXPECT_EQ(result.Status, 5);
    const std::size_t page1 = result.Out.find("VEXO  -  zip the files you pick");
    const std::size_t keysHint = result.Out.find("PgDn: keys of the pick list");
    const std::size_t page2 = result.Out.find("VEXO  -  keys of the pick list");
    const std::size_t box = result.Out.find(" VEXO Ver 2.01 ");
    ASSERT_NE(page1, std::string::npos) << result.Out;
    EXPECT_NE(keysHint, std::string::npos);
    ASSERT_NE(page2, std::string::npos);
    ASSERT_NE(box, std::string::npos);
    EXPECT_LT(page1, keysHint);
    EXPECT_LT(keysHint, page2);
    EXPECT_LT(page2, box);
    // Plain text: no escape sequences, no screen clearing.
    EXPECT_EQ(result.Out.find('\x1b'), std::string::npos);
    EXPECT_EQ(Run("-ah arc", Path()).Out, result.Out);
}

TEST_F(VexoWithoutTerminal, NoArchiveNameShowsTheUsage) {
    const std::string usage = Run("", Path()).Out;
    ASSERT_NE(usage.find(" VEXO Ver 2.01 "), std::string::npos) << usage;
    // Options alone, and an unclosed brace group that takes the archive name.
    for (const std::string& arguments : {std::string("-a"), std::string("-a '{-k' arc")}) {
        SCOPED_TRACE(arguments);
        const RunResult result = Run(arguments, Path());
        EXPECT_EQ(result.Status, 5);
        EXPECT_EQ(result.Out, usage);
    }
    EXPECT_FALSE(Exists(Scratch.Record + "args"));
}

TEST_F(VexoWithoutTerminal, WordsBeginningWithTwoDashes) {
    const std::string usage = Run("", Path()).Out;
    // --help: the usage help as plain text on standard output, and success.
    RunResult result = RunShell("cd " + ShellQuote(Scratch.Work) + " && env TEMP=" + ShellQuote(Scratch.Temp) +
                                " PATH=" + ShellQuote(Path()) + " " + ShellQuote(Scratch.FakeBin + "vexo") + " --help");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, usage);
    EXPECT_EQ(result.Err, "");
    result = RunShell(ShellQuote(Scratch.FakeBin + "vexo") + " --version");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "VEXO Ver 2.01\n");

    // Any other: a usage error naming the word, and nothing is moved.
    result = RunShell("cd " + ShellQuote(Scratch.Work) + " && env TEMP=" + ShellQuote(Scratch.Temp) +
                      " PATH=" + ShellQuote(Path()) + " " + ShellQuote(Scratch.FakeBin + "vexo") + " --name ../n1");
    EXPECT_EQ(result.Status, 5);
    EXPECT_EQ(result.Err, "VEXO: Unknown option --name\n");
    EXPECT_EQ(result.Out, usage);
    EXPECT_FALSE(Exists(Scratch.Record + "args"));
    EXPECT_EQ(NamesIn(Scratch.Work).size(), 6u);
}

TEST_F(VexoWithoutTerminal, ArchiverStatusShownAsItIs) {
    Scratch.FakePkzip(200);
    const RunResult result = Run("-a arc", Path());
    EXPECT_EQ(result.Status, 6);
    EXPECT_EQ(result.Out, "Error 200 when executing PKZIP in VEXO\n");
    EXPECT_TRUE(NamesIn(Scratch.Temp).empty());
}

// SIGTERM or SIGHUP while the archiver runs: it finishes, the temporary
// files go, and vexo ends by the signal without an outcome line.
TEST_F(VexoWithoutTerminal, TerminationSignalWhileTheArchiverRuns) {
    const std::string started = Scratch.Record + "started";
    const std::string proceed = Scratch.Record + "proceed";
    const std::string finished = Scratch.Record + "finished";
    // A long description, so that the member file is made too.
    WriteFile(Scratch.Work + "DESCRIPT.ION", "readme.txt " + std::string(80, 'r') + "\r\n");
    WriteFile(Scratch.FakeBin + "pkzip",
              "#!/bin/sh\n"
              ": > " +
                  ShellQuote(started) +
                  "\n"
                  "n=0\n"
                  "while [ ! -e " +
                  ShellQuote(proceed) +
                  " ] && [ $n -lt 3000 ]; do sleep 0.02; n=$((n+1)); done\n"
                  ": > " +
                  ShellQuote(finished) + "\n");
    std::filesystem::permissions(Scratch.FakeBin + "pkzip", std::filesystem::perms::owner_all);

    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        for (const std::string& mark : {started, proceed, finished})
            std::filesystem::remove(mark);
        const std::string output = Scratch.Root + "output";
        const int pid = StartInBackground({Scratch.FakeBin + "vexo", "-a", "arc"}, Scratch.Work,
                                          Scratch.Environment(Scratch.FakeBin), output);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForFile(started));
        // The list and comment files and the member are there while the archiver runs.
        const std::vector<std::string> during = NamesIn(Scratch.Temp);
        EXPECT_EQ(during.size(), 3u);
        EXPECT_EQ(std::count_if(during.begin(), during.end(),
                                [](const std::string& name) { return name.rfind("vexo_", 0) == 0; }),
                  1);
        ASSERT_EQ(kill(pid, signal), 0);
        ASSERT_TRUE(WaitSignalDelivered(pid, signal));
        WriteFile(proceed, "");

        const int status = WaitForEnd(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(Exists(finished));
        EXPECT_EQ(ReadFile(output), "");
        EXPECT_TRUE(NamesIn(Scratch.Temp).empty());
        EXPECT_EQ(NamesIn(Scratch.Work), (std::vector<std::string>{"DESCRIPT.ION", "a.c", "notes.txt", "readme.txt",
                                                                   "report.doc", "xray.bin"}));
    }
}

TEST_F(VexoWithoutTerminal, HelpFileBesideTheProgramOrAlongPathNeverHere) {
    // A vexo without its help library beside it and none on PATH does not
    // run, and a run that did nothing is no success.
    const std::string lonely = Scratch.Root + "lonely/";
    std::filesystem::create_directory(lonely);
    std::filesystem::copy_file(BinDir() + "/vexo", lonely + "vexo");
    std::filesystem::permissions(lonely + "vexo", std::filesystem::perms::owner_all);
    const std::string plainPath = "/usr/bin:/bin";
    RunResult result = Run("-a arc", plainPath, lonely + "vexo");
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "VEXO: Can't find help file.\n");
    EXPECT_FALSE(Exists(Scratch.Record + "args"));

    // A help file in the current directory is never taken.
    WriteFile(Scratch.Work + "vexo.hlp", "not a help library\n");
    result = Run("-a arc", plainPath, lonely + "vexo");
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "VEXO: Can't find help file.\n");
    result = Run("-a arc", Path());
    EXPECT_EQ(result.Status, 0) << result.Out;
    EXPECT_TRUE(Exists(Scratch.Record + "args"));

    // Along PATH it is found.
    const std::string helpDir = Scratch.Root + "help/";
    std::filesystem::create_directory(helpDir);
    std::filesystem::copy_file(BinDir() + "/vexo.hlp", helpDir + "vexo.hlp");
    result = Run("", helpDir + ":" + plainPath, lonely + "vexo");
    EXPECT_EQ(result.Status, 5);
    EXPECT_NE(result.Out.find(" VEXO Ver 2.01 "), std::string::npos) << result.Out;

    // In the data directory beside the program's.
    const std::string installed = Scratch.Root + "usr/";
    std::filesystem::create_directories(installed + "bin");
    std::filesystem::create_directories(installed + "share/vexo-talmer");
    std::filesystem::copy_file(BinDir() + "/vexo", installed + "bin/vexo");
    std::filesystem::permissions(installed + "bin/vexo", std::filesystem::perms::owner_all);
    std::filesystem::copy_file(BinDir() + "/vexo.hlp", installed + "share/vexo-talmer/vexo.hlp");
    result = Run("", plainPath, installed + "bin/vexo");
    EXPECT_EQ(result.Status, 5);
    EXPECT_NE(result.Out.find(" VEXO Ver 2.01 "), std::string::npos) << result.Out;
}

TEST_F(VexoWithoutTerminal, ThePkzipBesideVexoRunsBeforeOneOnPath) {
    // The built vexo has our pkzip beside it: the recording one on PATH is not run.
    const RunResult result = Run("-a arc", Path(), BinDir() + "/vexo");
    EXPECT_EQ(result.Status, 0) << result.Out;
    EXPECT_FALSE(Exists(Scratch.Record + "args"));
    EXPECT_TRUE(Exists(Scratch.Work + "arc.zip"));
    // Without one beside it, PATH's pkzip runs.
    EXPECT_EQ(Run("-a arc2", Path()).Status, 0);
    EXPECT_TRUE(Exists(Scratch.Record + "args"));
}

}  // namespace
