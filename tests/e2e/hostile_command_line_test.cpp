/*
 * Hands the real talmer, vexo and pkunzip command lines with ten thousand extra words or a brace
 * group that is never closed. Each run must end by itself, and files outside the target and temp
 * directories must stay as they were. TEMP must be left empty. ManyWords builds the extra names,
 * none of which is in the archive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include "hostile_helpers.h"
#include "talmer_run_helpers.h"
#include "vexo_run_helpers.h"

// Command lines no one types: ten thousand words, a brace group that never
// closes. Each program ends by itself with a line, touching nothing.
namespace {

// For count 2 this gives " W0.TXT W1.TXT", each word with a leading blank.
std::string ManyWords(int count) {
    std::string words;
    for (int i = 0; i < count; ++i)
        words += " W" + std::to_string(i) + ".TXT";
    return words;
}

// The ten thousand names match no member, but the last word, A.TXT, does, so the run still
// succeeds and extracts that member. The archive is left unchanged.
TEST(HostileCommandLine, TalmerWithTenThousandWords) {
    TalmerScratch scratch;
    scratch.RealArchivers();
    scratch.Source("A.TXT", "alpha\r\n", 2001, 1, 2, 3, 4);
    scratch.Archive({{"A.TXT", "First"}});
    const std::string archive = ReadFile(scratch.Work + "arc.zip");
    const auto before = TreeOutside(scratch.Root, {"dest/", "temp/"});
    const RunResult result = RunWithin(scratch.Work, scratch.Environment(), scratch.Bin + "talmer",
                                       "-a arc " + ShellQuote(scratch.Dest) + ManyWords(10000) + " A.TXT");
    EXPECT_EQ(result.Status, 0) << result.Out.substr(0, 500) << result.Err.substr(0, 500);
    EXPECT_EQ(ReadFile(scratch.Dest + "A.TXT"), "alpha\r\n");
    EXPECT_EQ(TreeOutside(scratch.Root, {"dest/", "temp/"}), before);
    EXPECT_EQ(ReadFile(scratch.Work + "arc.zip"), archive);
    EXPECT_TRUE(NamesIn(scratch.Temp).empty());
}

// The three command lines open the brace after the target, before the archive name, and before ten
// thousand words.
TEST(HostileCommandLine, TalmerWithAnUnclosedBraceGroup) {
    TalmerScratch scratch;
    scratch.RealArchivers();
    scratch.Source("A.TXT", "alpha\r\n", 2001, 1, 2, 3, 4);
    scratch.Archive({{"A.TXT", "First"}});
    const auto before = TreeOutside(scratch.Root, {"temp/", "dest/"});
    for (const std::string& arguments :
         std::vector<std::string>{"-a arc " + ShellQuote(scratch.Dest) + " { -o -x",
                                  "{ -a arc " + ShellQuote(scratch.Dest), "-a { " + ManyWords(10000)}) {
        SCOPED_TRACE(arguments.substr(0, 60));
        const RunResult result = RunWithin(scratch.Work, scratch.Environment(), scratch.Bin + "talmer", arguments);
        EXPECT_TRUE(EndedByItself(result.Status)) << result.Out << result.Err;
        // A run may succeed, but if it fails it must fail with a clear line.
        if (result.Status != 0)
            ExpectRefusedCleanly(result);
        EXPECT_EQ(TreeOutside(scratch.Root, {"temp/", "dest/"}), before);
        EXPECT_TRUE(NamesIn(scratch.Temp).empty());
    }
}

// vexo uses a fake pkzip here and has no terminal, so every one of these command lines must be
// refused cleanly.
TEST(HostileCommandLine, VexoWithTenThousandWordsAndAnUnclosedBraceGroup) {
    VexoScratch scratch;
    scratch.FiveFiles();
    scratch.FakePkzip();
    const auto before = TreeOutside(scratch.Root, {"temp/"});
    for (const std::string& arguments : std::vector<std::string>{"arc" + ManyWords(10000), "{ -x arc", "arc { -x -y",
                                                                 "{" + ManyWords(10000), "arc { "}) {
        SCOPED_TRACE(arguments.substr(0, 60));
        const RunResult result =
            RunWithin(scratch.Work, scratch.Environment(scratch.FakeBin), BinDir() + "/vexo", arguments);
        // No terminal: the list cannot be shown (210), or the command line
        // asks for the usage pages (5).
        ExpectRefusedCleanly(result);
        EXPECT_EQ(TreeOutside(scratch.Root, {"temp/"}), before);
        EXPECT_TRUE(NamesIn(scratch.Temp).empty());
    }
}

TEST(HostileCommandLine, PkunzipWithTenThousandNames) {
    TalmerScratch scratch;
    scratch.RealArchivers();
    scratch.Source("A.TXT", "alpha\r\n", 2001, 1, 2, 3, 4);
    scratch.Archive({{"A.TXT", "First"}});
    const RunResult result = RunWithin(scratch.Work, scratch.Environment(), scratch.Bin + "pkunzip",
                                       "-o arc.zip " + ShellQuote(scratch.Dest) + ManyWords(10000) + " A.TXT");
    // Only ending by itself is required of pkunzip; its exit status is not checked.
    EXPECT_TRUE(EndedByItself(result.Status)) << result.Err.substr(0, 500);
    // The named members that are missing are reported; the one present is extracted.
    EXPECT_EQ(ReadFile(scratch.Dest + "A.TXT"), "alpha\r\n");
}

}  // namespace
