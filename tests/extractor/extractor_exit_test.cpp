/*
 * Checks how an extractor exit code becomes the one line the user sees. `OutcomeLine` maps each
 * code to its text, or to nothing, and fills in the archive name, program name and run result from
 * an `ExtractorOutcome`. `ExtractorExit` then routes that line to captured standard output, writes
 * codes without a table line to standard error with the outcome's `Path`, and calls the usage
 * callback for code 9 only when usage was requested.
 */
#include <gtest/gtest.h>

#include "extractor/exit_codes.h"
#include "extractor/extractor_exit.h"

namespace {

TEST(ExtractorOutcomeLine, EveryLineOfTheTable) {
    ExtractorOutcome outcome;
    outcome.ArchiveName = "/w/ARC.zip";
    // This value appears only in the code 6 line. Codes 7, 8 and 99 take `ArchiveName` instead.
    outcome.RunResult = -4;
    const std::vector<std::pair<int, std::string>> lines = {
        {1, "Insufficient Heap Memory"},
        {4, "Insufficient Heap Memory"},
        {203, "Insufficient Heap Memory"},
        {2, "TALMER: File(s) not found"},
        {3, "TALMER: Path not found"},
        {6, "Error -4 when executing PKUNZIP in TALMER"},
        {7, "TALMER: ZIPFILE not found - /w/ARC.zip"},
        {8, "TALMER: Error in ZipFile - /w/ARC.zip"},
        {10, "TALMER: Can't find PKZIP/PKUNZIP"},
        {99, "TALMER: ZIPFILE may be corrupt - /w/ARC.zip"},
        {150, "TALMER: Disk write-protected"},
        {152, "TALMER: Drive not ready"},
    };
    for (const auto& [code, line] : lines) {
        SCOPED_TRACE(code);
        EXPECT_EQ(OutcomeLine(code, outcome), line);
    }
    // Every code outside the table, 0 included, gives no line at all.
    for (const int code : {0, 5, 9, 100, 101, 103, 210, 255})
        EXPECT_EQ(OutcomeLine(code, outcome), std::nullopt) << code;
    // Code 6 fills in both the program name and the run result, so changing them changes its text.
    outcome.ProgramName = "PKZIP";
    outcome.RunResult = 130;
    EXPECT_EQ(OutcomeLine(6, outcome), "Error 130 when executing PKZIP in TALMER");
}

// Gathers the three places an exit can report to: how many times usage ran, text written to
// output, and text written to standard error.
struct Captured {
    CapturedTextOutput Out;
    std::string Err;
    int UsageShown = 0;

    void Exit(int code, const ExtractorOutcome& outcome) {
        ExtractorExit(
            code, outcome, [this] { ++UsageShown; }, Out, [this](const std::string& text) { Err += text; });
    }
};

TEST(ExtractorExit, OneLineWhereverItBelongsAndNeverAClearedScreen) {
    ExtractorOutcome outcome;
    outcome.ArchiveName = "/w/ARC.zip";
    Captured c;
    // Even on a terminal, the expected output is exactly the plain line, with nothing else around
    // it.
    c.Out.Terminal = true;
    c.Exit(0, outcome);
    EXPECT_EQ(c.Out.Text + c.Err, "");
    c.Exit(7, outcome);
    EXPECT_EQ(c.Out.Text, "TALMER: ZIPFILE not found - /w/ARC.zip\n");
    EXPECT_EQ(c.Err, "");

    // Codes without a line of the table still say what failed, on standard error.
    c.Out.Text.clear();
    // This `Path` is the name that appears in the standard error lines for codes 101 and 5.
    outcome.Path = "/tmp/TALMER-abc123.tmp";
    c.Exit(101, outcome);
    c.Exit(5, outcome);
    EXPECT_EQ(c.Out.Text, "");
    EXPECT_EQ(c.Err,
              "talmer: Disk write error - /tmp/TALMER-abc123.tmp\n"
              "talmer: Access denied - /tmp/TALMER-abc123.tmp\n");
    EXPECT_EQ(c.UsageShown, 0);  // 9 without a usage request is no usage either
}

TEST(ExtractorExit, UsageShowsTheHelpAfterNamingAnUnknownWord) {
    ExtractorOutcome outcome;
    outcome.UsageRequested = true;
    Captured c;
    c.Exit(9, outcome);
    EXPECT_EQ(c.UsageShown, 1);
    EXPECT_EQ(c.Err, "");
    // Once an unknown word is set, code 9 also names it on standard error. Without one, only the
    // usage callback runs.
    outcome.UnknownWord = "--name";
    c.Exit(9, outcome);
    EXPECT_EQ(c.UsageShown, 2);
    EXPECT_EQ(c.Err, "talmer: unknown option --name\n");
    EXPECT_EQ(c.Out.Text, "");
}

}  // namespace
