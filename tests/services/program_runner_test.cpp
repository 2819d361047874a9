/*
 * Exercises the process-launch helpers: picking a start temp directory from TEMP and TMPDIR
 * values, testing whether a path is an enterable directory, looking a file up beside the running
 * program and then along a PATH string, quoting words for a POSIX shell, and running a command
 * either through an interpreter or directly. Most tests build their files in a ScratchDir, and
 * several move the working directory there with CurrentDirectoryChange so that relative paths and
 * stray side effects land inside it. Argument delivery is checked by a generated script that
 * writes every argument it receives, NUL-ended, into argv.out, which SplitAtNul turns back into a
 * vector for comparison.
 */
#include "services/program_runner.h"
#include "services/temp_dir.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <vector>

namespace {

// The arguments that a script received, split at the NUL bytes it wrote after each.
std::vector<std::string> SplitAtNul(const std::string& text) {
    // A process argument cannot contain a NUL byte, so NUL is an unambiguous separator. A word is
    // pushed only when its NUL arrives, so an empty argument still yields an empty string, while
    // bytes after the last NUL are dropped; the dumper ends every argument with one, so nothing is
    // lost.
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// A script that writes each of its arguments, NUL-ended, to argv.out beside it.
std::string WriteArgumentDumper(const ScratchDir& scratch, const std::string& name) {
    // Quoting "$@" and each "$a" hands blanks, quotes and glob characters to printf untouched. The
    // output goes beside the script through dirname "$0", not into the working directory, so it
    // lands in the scratch directory wherever the test runs.
    return scratch.WriteScript(name,
                               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/argv.out\"");
}

// The table expects the following. A TEMP that names a directory wins and gains a "/" unless it
// already ends in one, so "/" stays "/". An empty or missing TEMP falls through to TMPDIR. A TEMP
// naming a regular file is rejected like a missing one. With neither usable the result is "/tmp/".
// The blank in "tmp dir" checks that such names pass through.
TEST(StartTempDir, TakesAnExistingDirectoryWithATrailingSlash) {
    ScratchDir scratch;
    const std::string dir = scratch.MakeDirectory("tmp dir");
    const std::string file = scratch.Write("file", "x");
    const std::string other = scratch.MakeDirectory("other");
    // TEMP, else TMPDIR, else /tmp: never the current directory.
    const struct {
        std::string Temp;
        std::string Tmpdir;
        std::string Expected;
    } cases[] = {
        {dir, other, dir + "/"},
        {dir + "/", "", dir + "/"},
        {"/", "", "/"},
        {"", other, other + "/"},
        {scratch / "missing", other, other + "/"},
        {file, "", "/tmp/"},
        {"", "", "/tmp/"},
        {file, scratch / "missing", "/tmp/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartTempDir(c.Temp, c.Tmpdir), c.Expected) << "TEMP='" << c.Temp << "' TMPDIR='" << c.Tmpdir << "'";
}

// A relative TEMP comes back as written plus "/", not made absolute, so the result only makes
// sense relative to the working directory set here; "." becomes "./".
TEST(StartTempDir, KeepsARelativeDirectoryRelative) {
    ScratchDir scratch;
    scratch.MakeDirectory("work");
    CurrentDirectoryChange into(scratch.Path());
    EXPECT_EQ(StartTempDir("work"), "work/");
    EXPECT_EQ(StartTempDir("."), "./");
}

// The empty path counts as a directory, standing for the current one. The last check requires that
// testing a directory leaves the working directory unchanged.
TEST(IsDirectory, TrueForEnterableDirectoriesAndTheEmptyPath) {
    ScratchDir scratch;
    const std::string dir = scratch.MakeDirectory("dir");
    const std::string file = scratch.Write("file", "x");
    const auto before = std::filesystem::current_path();
    EXPECT_TRUE(IsDirectory(dir));
    EXPECT_TRUE(IsDirectory(dir + "/"));
    EXPECT_TRUE(IsDirectory(""));
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_FALSE(IsDirectory(scratch / "missing"));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

// Mode 0600 keeps read and write but drops the search bit, so the directory exists but cannot be
// entered. IsDirectory must then be false, and StartTempDir treats it as unusable and falls back
// to "/tmp/". Root bypasses permission checks, hence the skip.
TEST(IsDirectory, FalseForADirectoryThatCannotBeEntered) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root enters every directory";
    ScratchDir scratch;
    const std::string dir = scratch.MakeDirectory("closed");
    ::chmod(dir.c_str(), 0600);
    EXPECT_FALSE(IsDirectory(dir));
    EXPECT_EQ(StartTempDir(dir), "/tmp/");
}

// Members initialize in declaration order, so Scratch exists before the MakeDirectory calls that
// use it. ProgramDir carries a trailing slash and stands for the running program's directory.
// Found receives each lookup result.
class FindOnPathTest : public ::testing::Test {
protected:
    ScratchDir Scratch;
    std::string ProgramDir = Scratch.MakeDirectory("bin") + "/";
    std::string First = Scratch.MakeDirectory("first");
    std::string Second = Scratch.MakeDirectory("second");
    std::string Found;
};

// The PATH ".::first:<absolute>" holds a dot, an empty entry and a relative entry. All three are
// skipped, so only the absolute First finds the file even though a copy sits in the working
// directory. Once First's copy is removed the lookup fails and Found is just the bare name.
TEST_F(FindOnPathTest, NeverLooksInTheCurrentDirectory) {
    CurrentDirectoryChange into(Scratch.Path());
    Scratch.Write("talmer.hlp", "planted here");
    Scratch.Write("first/talmer.hlp", "along PATH");
    // Neither as given, nor through an empty or relative PATH entry.
    EXPECT_TRUE(FindOnPath("talmer.hlp", Found, ProgramDir, ".::first:" + First, false));
    EXPECT_EQ(Found, First + "/talmer.hlp");
    std::filesystem::remove(First + "/talmer.hlp");
    EXPECT_FALSE(FindOnPath("talmer.hlp", Found, "", ".:first", false));
    EXPECT_EQ(Found, "talmer.hlp");
}

// The program directory is searched before PATH, so the copy in bin wins over the one in first.
TEST_F(FindOnPathTest, ThenBesideTheRunningProgram) {
    Scratch.Write("bin/vexo.hlp", "x");
    Scratch.Write("first/vexo.hlp", "x");
    EXPECT_TRUE(FindOnPath("vexo.hlp", Found, ProgramDir, First, false));
    EXPECT_EQ(Found, ProgramDir + "vexo.hlp");
    // A program directory given without its trailing slash works the same.
    EXPECT_TRUE(FindOnPath("vexo.hlp", Found, Scratch / "bin", "", false));
    EXPECT_EQ(Found, ProgramDir + "vexo.hlp");
}

// Empty entries at the front and back are passed over and the first entry holding the file wins;
// swapping the order swaps the result. An entry already ending in "/" gives Second + "/pkunzip"
// with no doubled slash.
TEST_F(FindOnPathTest, ThenAlongThePathFirstEntryWins) {
    Scratch.WriteScript("first/pkunzip", "exit 0");
    Scratch.WriteScript("second/pkunzip", "exit 0");
    EXPECT_TRUE(FindOnPath("pkunzip", Found, ProgramDir, "::" + First + ":" + Second + "/:", true));
    EXPECT_EQ(Found, First + "/pkunzip");
    EXPECT_TRUE(FindOnPath("pkunzip", Found, ProgramDir, Second + "/:" + First, true));
    EXPECT_EQ(Found, Second + "/pkunzip");
}

// With the executable flag set, both the directory of that name in bin and the mode-0644 file in
// first are passed over, leaving second's script. With the flag clear, the non-executable file in
// first is accepted, while the directory in bin, which comes earlier, is still skipped.
TEST_F(FindOnPathTest, SkipsDirectoriesAndNonExecutablePrograms) {
    Scratch.MakeDirectory("bin/pkzip");
    Scratch.Write("first/pkzip", "#!/bin/sh\n", 0644);
    Scratch.WriteScript("second/pkzip", "exit 0");
    EXPECT_TRUE(FindOnPath("pkzip", Found, ProgramDir, First + ":" + Second, true));
    EXPECT_EQ(Found, Second + "/pkzip");
    // A data file need not be executable.
    EXPECT_TRUE(FindOnPath("pkzip", Found, ProgramDir, First + ":" + Second, false));
    EXPECT_EQ(Found, First + "/pkzip");
}

// A failed lookup overwrites Found with the requested name, so "previous" is gone; a directory
// bearing the name is no match. An empty name fails and leaves Found empty.
TEST_F(FindOnPathTest, NotFoundLeavesTheNameUnchanged) {
    Scratch.MakeDirectory("first/pkzip");
    Found = "previous";
    EXPECT_FALSE(FindOnPath("pkzip", Found, ProgramDir, First + ":" + Second, true));
    EXPECT_EQ(Found, "pkzip");
    EXPECT_FALSE(FindOnPath("", Found, ProgramDir, First, false));
    EXPECT_EQ(Found, "");
}

// Nothing can be escaped inside single quotes, so an embedded quote becomes '\'' (close, escaped
// quote, reopen). The empty string becomes '' so it survives as an empty argument, and a leading
// dash is quoted like anything else.
TEST(QuoteForShell, QuotesEveryWordWithSingleQuotes) {
    EXPECT_EQ(QuoteForShell("it's"), "'it'\\''s'");
    EXPECT_EQ(QuoteForShell(""), "''");
    EXPECT_EQ(QuoteForShell("-ac"), "'-ac'");
}

// The arguments carry command substitution, backquotes, a semicolon, a glob, braces, a tab, a
// newline, a backslash, a variable and a 301-character word, and the script name holds a blank. An
// equal vector shows each word arrived as exactly one argument. The absence of x, y and z in the
// working directory shows no substitution ran.
TEST(RunProgramThroughInterpreter, WordsArriveIntactAndNothingIsExpanded) {
    ScratchDir scratch;
    CurrentDirectoryChange into(scratch.Path());
    const std::string dumper = WriteArgumentDumper(scratch, "dump prog");
    const std::vector<std::string> arguments = {
        "-ac",
        "my file's \"name\".zip",
        "$(touch x)",
        "`touch y` ; touch z",
        "*",
        "",
        "{-ex}",
        "tab\there",
        "line\nbreak",
        "back\\slash $HOME",
        std::string(300, 'a') + "!",
    };
    ProgramCommand command;
    command.Words = {dumper};
    command.Words.insert(command.Words.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(RunProgram(command, true, ""), 0);
    EXPECT_EQ(SplitAtNul(ReadFile(scratch / "argv.out")), arguments);
    for (const char* name : {"x", "y", "z"})
        EXPECT_FALSE(std::filesystem::exists(scratch / name)) << name;
}

// The thirty words joined exceed 300 bytes, and the interpreter is named explicitly. Receiving all
// 30, with the last one intact, shows the command was not cut to any length limit; the script path
// itself is not among the dumped words.
TEST(RunProgramThroughInterpreter, LongCommandLineIsNotCut) {
    ScratchDir scratch;
    const std::string dumper = WriteArgumentDumper(scratch, "dump");
    ProgramCommand command;
    command.Words = {dumper};
    for (int i = 0; i < 30; ++i)
        command.Words.push_back("word" + std::to_string(i) + "-padding");
    std::string line;
    for (const auto& w : command.Words)
        line += w + " ";
    ASSERT_GT(line.size(), 300u);
    EXPECT_EQ(RunProgram(command, true, "/bin/sh"), 0);
    const auto received = SplitAtNul(ReadFile(scratch / "argv.out"));
    ASSERT_EQ(received.size(), 30u);
    EXPECT_EQ(received.back(), "word29-padding");
}

// The input file name holds a blank and single quotes to test the quoting of the redirection
// target. The CRLF content must reach the program's standard input byte for byte.
TEST(RunProgramThroughInterpreter, InputFileBecomesStandardInput) {
    ScratchDir scratch;
    const std::string reader = scratch.WriteScript("reader", "cat > \"$(dirname \"$0\")/stdin.out\"");
    const std::string input = scratch.Write("comments 'one'.tmp", "first comment\r\nsecond\r\n");
    EXPECT_EQ(RunProgram({{reader}, input}, true, ""), 0);
    EXPECT_EQ(ReadFile(scratch / "stdin.out"), "first comment\r\nsecond\r\n");
}

// Expected results: 2 when the interpreter path does not exist, the script's own exit status
// otherwise, 128 plus the signal number when the script kills itself, and 127 for a program the
// shell cannot find.
TEST(RunProgramThroughInterpreter, ResultsForFailures) {
    ScratchDir scratch;
    const std::string three = scratch.WriteScript("three", "exit 3");
    const std::string killed = scratch.WriteScript("killed", "kill -TERM $$");
    // The interpreter itself cannot be loaded.
    EXPECT_EQ(RunProgram({{three}, ""}, true, scratch / "no-such-shell"), 2);
    EXPECT_EQ(RunProgram({{three}, ""}, true, ""), 3);
    EXPECT_EQ(RunProgram({{killed}, ""}, true, ""), 128 + SIGTERM);
    // The shell reports a program it cannot find with its own status.
    EXPECT_EQ(RunProgram({{scratch / "missing"}, ""}, true, ""), 127);
    // A missing input file: the shell refuses the redirection with a status of its own.
    EXPECT_NE(RunProgram({{three}, scratch / "missing input"}, true, ""), 0);
}

// Without an interpreter, the words become the argument vector as they are, so "$(touch x)" and
// "@list" arrive literally and x is never created. words[0] is left out of the comparison because
// the dumper writes only "$@".
TEST(RunProgramDirect, PassesTheArgumentVector) {
    ScratchDir scratch;
    const std::string dumper = WriteArgumentDumper(scratch, "dump");
    const std::vector<std::string> words = {dumper, "-o", "arc with blank.zip", "$(touch x)", "@list"};
    CurrentDirectoryChange into(scratch.Path());
    EXPECT_EQ(RunProgram({words, ""}, false, ""), 0);
    EXPECT_EQ(SplitAtNul(ReadFile(scratch / "argv.out")), std::vector<std::string>(words.begin() + 1, words.end()));
    EXPECT_FALSE(std::filesystem::exists(scratch / "x"));
}

// Direct runs report 2 for a missing program, 5 for a file without execute permission, the exit
// status after a normal exit, and 128 plus the signal number after being killed.
TEST(RunProgramDirect, ResultsForFailures) {
    ScratchDir scratch;
    EXPECT_EQ(RunProgram({{scratch / "missing"}, ""}, false, ""), 2);
    EXPECT_EQ(RunProgram({{scratch.Write("plain", "exit 0\n", 0644)}, ""}, false, ""), 5);
    EXPECT_EQ(RunProgram({{scratch.WriteScript("three", "exit 3")}, ""}, false, ""), 3);
    EXPECT_EQ(RunProgram({{scratch.WriteScript("killed", "kill -KILL $$")}, ""}, false, ""), 128 + SIGKILL);
}

}  // namespace
