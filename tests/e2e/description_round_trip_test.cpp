/*
 * Runs the real vexo binary in a scratch tree to build an archive from src/, then talmer to
 * extract it into dest/, and checks the dest DESCRIPT.ION byte for byte. The fixture copies vexo
 * and its help file next to the real archivers, so vexo finds them through PATH. Some tests forge
 * archive content with Patch after archiving, then check what talmer writes and what it leaves
 * alone. zipnote and unzip are used to look inside the archive between the runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include "talmer_run_helpers.h"

// Descriptions on their way through an archive: vexo puts them in, talmer
// carries them into another directory's DESCRIPT.ION.
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// In a DESCRIPT.ION line, the text after this byte and an 'A' is the extra field. The tests expect
// it to travel unchanged with the line.
const std::string Mark = "\x04";

// Every line, the last included, ends with CR LF; an empty list gives an empty string.
std::string Lines(const Names& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Replaces every occurrence of from by to (of the same length) in a file:
// names and comments are not covered by a zip's checksums.
void Patch(const std::string& path, const std::string& from, const std::string& to) {
    // Equal length keeps every offset and stored length in the zip valid after the bytes are
    // replaced.
    ASSERT_EQ(from.size(), to.size());
    std::string bytes = ReadFile(path);
    std::size_t at = 0;
    int count = 0;
    // The search resumes at the spot just replaced, and every match in the file is changed.
    while ((at = bytes.find(from, at)) != std::string::npos) {
        bytes.replace(at, from.size(), to);
        ++count;
    }
    // A pattern that is not found fails the test, so a patch can never silently do nothing.
    ASSERT_GT(count, 0) << from;
    WriteFile(path, bytes);
}

class DescriptionRoundTrip : public ::testing::Test {
protected:
    TalmerScratch Scratch;

    void SetUp() override {
        Scratch.RealArchivers();
        fs::copy_file(BinDir() + "/vexo", Scratch.Bin + "vexo");
        fs::copy_file(BinDir() + "/vexo.hlp", Scratch.Bin + "vexo.hlp");
    }

    // vexo with the archivers beside it, in src/, archiving into work/.
    RunResult Vexo(const std::string& arguments) const {
        // env -i clears the environment so only TEMP, PATH and LANG reach vexo. Scratch.Bin comes
        // first in PATH, and /dev/null as input gives it no keys.
        return RunShell("cd " + ShellQuote(Scratch.Src) + " && env -i TEMP=" + ShellQuote(Scratch.Temp) +
                        " PATH=" + ShellQuote(Scratch.Bin) + ":/usr/bin:/bin LANG=C.UTF-8 " +
                        ShellQuote(Scratch.Bin + "vexo") + " " + arguments + " </dev/null");
    }

    std::string Carried() const { return ReadFile(Scratch.Dest + "DESCRIPT.ION"); }
};

TEST_F(DescriptionRoundTrip, EveryExtractedFileKeepsItsDescriptionAndTheOthersStay) {
    // 150 + 1 + 149 makes a 300-character description, far longer than what fits in a member
    // comment.
    const std::string long300 = std::string(150, 'L') + " " + std::string(149, 'l');
    const std::string longLine = "long.txt " + long300 + Mark + "Aextra data";
    Scratch.Source("long.txt", "long\n", 2001, 1, 1, 1, 1);
    Scratch.Source("readme.txt", "readme\n", 2002, 2, 2, 2, 2);
    Scratch.Source("my notes.txt", "notes\n", 2003, 3, 3, 3, 3);
    // "my notes.txt" is quoted in the file because its name holds a blank.
    WriteFile(Scratch.Src + "DESCRIPT.ION", Lines({"readme.txt Read me first", longLine, "\"my notes.txt\" Notes"}));
    RunResult result = Vexo("-a " + ShellQuote(Scratch.Work + "arc"));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;

    // dest already describes readme.txt with other text, and other.doc, which is not in the
    // archive and must keep its line.
    WriteFile(Scratch.Dest + "DESCRIPT.ION", Lines({"readme.txt Old text", "other.doc Kept"}));
    WriteFile(Scratch.Dest + "other.doc", "other");
    result = Scratch.Run("-a arc " + ShellQuote(Scratch.Dest));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;

    // The long line byte for byte; the new comment replaces the old text.
    EXPECT_EQ(Carried(), Lines({longLine, "readme.txt Read me first", "other.doc Kept", "\"my notes.txt\" Notes"}));
    // The long-description member itself is not left in dest.
    EXPECT_EQ(NamesIn(Scratch.Dest), (Names{"DESCRIPT.ION", "long.txt", "my notes.txt", "other.doc", "readme.txt"}));
}

TEST_F(DescriptionRoundTrip, NamesHoldingBlanksAndQuotesKeepTheirDescriptionsBothWays) {
    // "say" is also the start of another name, so matching a line by name prefix would pick the
    // wrong description.
    for (const char* name : {"my \"best\" file.txt", "say \"hi\".txt", "say"})
        Scratch.Source(name, "x\n", 2001, 1, 1, 1, 1);
    // The name inside the quotes holds quotes of its own, and 70 letters make the line too long
    // for a comment.
    const std::string longQuoted = "\"say \"hi\".txt\" " + std::string(70, 'h');
    WriteFile(Scratch.Src + "DESCRIPT.ION", Lines({"\"my \"best\" file.txt\" Best", longQuoted, "say Plain"}));
    RunResult result = Vexo("-a " + ShellQuote(Scratch.Work + "arc"));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    const RunResult notes = RunShell("zipnote " + ShellQuote(Scratch.Work + "arc.zip"));
    // zipnote prints the member names without the quotes DESCRIPT.ION needed.
    EXPECT_NE(notes.Out.find("@ my \"best\" file.txt\nBest\n"), std::string::npos) << notes.Out;
    EXPECT_NE(notes.Out.find("@ say\nPlain\n"), std::string::npos) << notes.Out;

    // The old file holds the same names with other texts.
    WriteFile(Scratch.Dest + "DESCRIPT.ION",
              Lines({"\"my \"best\" file.txt\" Old best", "\"say \"hi\".txt\" Old hi", "say Old plain"}));
    result = Scratch.Run("-a arc " + ShellQuote(Scratch.Dest));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Carried(), Lines({longQuoted, "\"my \"best\" file.txt\" Best", "say Plain"}));
}

// An archive updated by a second vexo run holds the new comments and the new
// long-description member, and talmer carries those.
TEST_F(DescriptionRoundTrip, ASecondRunOfVexoUpdatesEveryDescription) {
    Scratch.Source("a.txt", "a\n", 2001, 1, 1, 1, 1);
    Scratch.Source("b.txt", "b\n", 2002, 2, 2, 2, 2);
    const std::string firstLong = "b.txt " + std::string(80, 'f');
    WriteFile(Scratch.Src + "DESCRIPT.ION", Lines({"a.txt First a", firstLong}));
    const std::string archive = ShellQuote(Scratch.Work + "arc");
    // Two runs with the same descriptions, then a third with new ones, give three vexo runs in
    // all.
    for (int run = 0; run < 2; ++run) {
        RunResult result = Vexo("-a " + archive);
        ASSERT_EQ(result.Status, 0) << run << result.Out << result.Err;
    }
    const std::string secondLong = "b.txt " + std::string(90, 's') + Mark + "Ax";
    WriteFile(Scratch.Src + "DESCRIPT.ION", Lines({"a.txt Second a", secondLong}));
    RunResult result = Vexo("-a " + archive);
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;

    const RunResult notes = RunShell("zipnote " + ShellQuote(Scratch.Work + "arc.zip"));
    EXPECT_NE(notes.Out.find("@ a.txt\nSecond a\n"), std::string::npos) << notes.Out;
    // Only the first 59 of the 90 letters fit in the comment; the whole line is kept in the vexo_
    // member.
    EXPECT_NE(notes.Out.find("@ b.txt\n" + std::string(59, 's') + "\n"), std::string::npos) << notes.Out;
    // Each run added its long-description member; the last one holds the new line.
    Names members = Scratch.Members();
    // Only members whose names start with vexo_ are kept, one for each of the three runs.
    std::erase_if(members, [](const std::string& m) { return m.rfind("vexo_", 0) != 0; });
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(RunShell("unzip -p " + ShellQuote(Scratch.Work + "arc.zip") + " " + members.back()).Out,
              Lines({secondLong}));

    result = Scratch.Run("-a arc " + ShellQuote(Scratch.Dest));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Carried(), Lines({secondLong, "a.txt Second a"}));
}

TEST_F(DescriptionRoundTrip, ACommentWithLineEndsStaysOneLine) {
    Scratch.Source("a.txt", "a\n", 2001, 1, 1, 1, 1);
    Scratch.Archive({{"a.txt", "one@@two@three"}});
    // Both strings are 14 bytes: "one", CR LF, "two", the 0x1A byte and "three". The expected line
    // turns CR, LF and 0x1A each into a blank, giving "one  two three".
    Patch(Scratch.Work + "arc.zip", "one@@two@three", std::string("one\r\ntwo\x1A", 9) + "three");
    const RunResult result = Scratch.Run("-a arc " + ShellQuote(Scratch.Dest));
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Carried(), Lines({"a.txt one  two three"}));
}

TEST_F(DescriptionRoundTrip, MembersNamedToReachOutsideTouchNothingThere) {
    Scratch.Source("a.txt", "a\n", 2001, 1, 1, 1, 1);
    // Each name has the same length as its patched form, which then climbs out of the target; the
    // contents look like DESCRIPT.ION lines naming other files.
    Scratch.Source("vexo_A..A..Ax", "x.txt Planted\r\n", 2090, 1, 1, 1, 1);
    Scratch.Source("AAAvexo_abc.def", "a.txt Planted\r\n", 2090, 1, 1, 1, 1);
    Scratch.Archive({{"a.txt", "Mine"}, {"vexo_A..A..Ax", ""}, {"AAAvexo_abc.def", ""}});
    Patch(Scratch.Work + "arc.zip", "vexo_A..A..Ax", "vexo_/../../x");
    Patch(Scratch.Work + "arc.zip", "AAAvexo_abc.def", "../vexo_abc.def");
    const Names before = ListTree(Scratch.Root);

    const RunResult result = Scratch.Run("-a arc " + ShellQuote(Scratch.Dest));
    // pkunzip refuses the member that would leave the target; what did arrive
    // still gets its description.
    EXPECT_EQ(result.Status, 6) << result.Out << result.Err;
    EXPECT_NE(result.Out.find("Error 7 when executing PKUNZIP in TALMER"), std::string::npos) << result.Out;
    EXPECT_EQ(Carried(), Lines({"a.txt Mine"}));
    Names after = ListTree(Scratch.Root);
    // dest/ and record/ are left out of the before-and-after comparison; everything else in the
    // tree must be unchanged.
    std::erase_if(after, [](const std::string& name) { return name.rfind("dest/", 0) == 0; });
    std::erase_if(after, [](const std::string& name) { return name.rfind("record/", 0) == 0; });
    Names expected = before;
    std::erase_if(expected, [](const std::string& name) { return name.rfind("record/", 0) == 0; });
    EXPECT_EQ(after, expected);
    EXPECT_EQ(NamesIn(Scratch.Dest), (Names{"DESCRIPT.ION", "a.txt"}));
}

TEST_F(DescriptionRoundTrip, NothingKeptLeavesTheDescriptionFileUntouched) {
    Scratch.Source("a.txt", "a\n", 2001, 1, 1, 1, 1);
    Scratch.Archive({{"a.txt", "New"}});
    const std::string old = Lines({"a.txt Old", "a.txt Twice"});
    WriteFile(Scratch.Dest + "DESCRIPT.ION", old);
    // The file time is set so the test can show the file was not rewritten at all.
    SetFileTime(Scratch.Dest + "DESCRIPT.ION", 1000000000);
    // 'none.*' matches no member, so nothing is extracted. The old file, duplicate lines included,
    // keeps its bytes and its time.
    const RunResult result = Scratch.Run("-a arc " + ShellQuote(Scratch.Dest) + " 'none.*'");
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(Carried(), old);
    EXPECT_EQ(FileTime(Scratch.Dest + "DESCRIPT.ION"), 1000000000);
}

}  // namespace
