/*
 * Checks UpdateDescriptions, which rewrites the description file of a target directory after an
 * extraction. It gives a line to each member whose file was really written and merges these with
 * the old file's lines and with lines from long-description files, which arrive as sources with
 * stamps. Afterwards it erases those sources. The file's existing name and mode are kept. An
 * optional fault hook returns a code at named steps (write, sync, rename, erase), so the tests can
 * check that a failure leaves the old file and the sources in place and leaves no temporary file
 * behind.
 */
#include "extractor/description_merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// DOS stamps: date in the high 16 bits, time in the low 16.
constexpr std::uint32_t Stamp(int year, int month, int day) {
    // Builds a date only, with the time word at zero: the year since 1980 lands at bit 25, the
    // month at bit 21 and the day at bit 16. For example, Stamp(2044, 6, 1) puts 64 at bit 25,
    // which sets bit 31.
    return static_cast<std::uint32_t>(((year - 1980) << 25) | (month << 21) | (day << 16));
}

// Every line, the last one included, ends in CR LF, which is the form the description file is
// compared in.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Text from Mark to the end of a line is carried over when the description before it changes, as
// the cases below show.
const std::string Mark = "\x04";
const std::string Long100(100, 'd');

// A target directory after an extraction: the members' files are there with
// their sizes, and so are the long-description members that were extracted.
class DescriptionUpdateTest : public ::testing::Test {
protected:
    // The recorded size is the size of the content. UpdateDescriptions gives a line only to a
    // member whose file exists with that size.
    ExtractedMember Member(const std::string& name, const std::string& comment, const std::string& content = "x") {
        Dir.Write(name, content);
        return {name, comment, content.size()};
    }

    DescriptionUpdateResult Update(const std::vector<ExtractedMember>& members,
                                   const std::vector<DescriptionSource>& sources = {},
                                   const DescriptionFaultHook& fault = {}) {
        DescriptionMerge merge;
        return UpdateDescriptions(Dir.Path(), members, sources, merge, fault);
    }

    std::string Descriptions() const { return ReadFile(Dir / "DESCRIPT.ION"); }

    ScratchDir Dir;
};

TEST_F(DescriptionUpdateTest, CommentsBecomeLinesOfANewFile) {
    const auto result =
        Update({Member("README.TXT", "Read me first"), Member("my file.txt", "Quoted"), Member("empty.txt", "")});
    EXPECT_EQ(result.Code, 0);
    // A name containing a blank is written in double quotes. An empty comment still gives a line
    // holding the name and one blank. Lines follow the order of the members.
    EXPECT_EQ(Descriptions(), Lines({"README.TXT Read me first", "\"my file.txt\" Quoted", "empty.txt "}));
    EXPECT_EQ(NamesIn(Dir.Path()),
              (std::vector<std::string>{"DESCRIPT.ION", "README.TXT", "empty.txt", "my file.txt"}));
}

// Each case: the old description file, the extracted member's comment, what
// the file holds afterwards.
TEST_F(DescriptionUpdateTest, TheCommentDecidesOverTheOldLine) {
    // A new comment replaces the old text and keeps the other lines in place. An empty comment
    // keeps the old text, the text after Mark survives a change, and a line with no text gets one.
    // For a 59-character comment, one that begins the old description leaves the longer text,
    // while one that does not replaces it. Each CR, LF, Ctrl-Z and NUL becomes one blank; the
    // explicit length of 11 keeps the NUL in the string.
    const struct {
        std::string Old;
        std::string Comment;
        std::string Expected;
    } cases[] = {
        {Lines({"readme.txt Old text", "other.doc Kept"}), "New text",
         Lines({"readme.txt New text", "other.doc Kept"})},
        {Lines({"readme.txt Old text", "other.doc Kept"}), "", Lines({"readme.txt Old text", "other.doc Kept"})},
        {Lines({"readme.txt Old text" + Mark + "Adata"}), "New", Lines({"readme.txt New" + Mark + "Adata"})},
        {Lines({"readme.txt"}), "Now one", Lines({"readme.txt Now one"})},
        // Two lines for an extracted member: the first is carried.
        {Lines({"README.TXT first", "readme.txt second"}), "", Lines({"README.TXT first"})},
        // Two lines for another file: the last stays.
        {Lines({"other first", "OTHER second"}), "c", Lines({"OTHER second", "readme.txt c"})},
        // A comment of 59 characters is a cut of a longer description, which stays.
        {Lines({"readme.txt " + Long100}), Long100.substr(0, 59), Lines({"readme.txt " + Long100})},
        {Lines({"readme.txt " + Long100.substr(0, 20)}), std::string(59, 'n'),
         Lines({"readme.txt " + std::string(59, 'n')})},
        // CR, LF, Ctrl-Z and NUL in a comment cannot split or end the line.
        {"", std::string("one\r\ntwo\x1A\0x", 11), Lines({"readme.txt one  two  x"})},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        // With no old text, no description file exists before the update.
        if (!c.Old.empty())
            dir.Write("DESCRIPT.ION", c.Old);
        dir.Write("readme.txt", "x");
        DescriptionMerge merge;
        const auto result = UpdateDescriptions(dir.Path(), {{"readme.txt", c.Comment, 1}}, {}, merge);
        EXPECT_EQ(result.Code, 0);
        EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), c.Expected) << "old: " << c.Old << " comment: " << c.Comment;
    }
}

TEST_F(DescriptionUpdateTest, TheNewestLongDescriptionMemberWinsAndAllAreErased) {
    Dir.Write("DESCRIPT.ION", Lines({"readme.txt Old", "other.doc Kept"}));
    Dir.Write("vexo_aaa.aaa", Lines({"readme.txt " + Long100 + " 2020", "notextracted.txt From 2020"}));
    Dir.Write("vexo_bbb.bbb", Lines({"README.TXT " + Long100 + " 2044" + Mark + "Aa"}));
    Dir.Write("vexo_ccc.ccc", Lines({"readme.txt " + Long100 + " 2030"}));
    // The member's comment begins the long description, so the source's text is kept. Of the three
    // sources, the 2044 one is newest and gives the line, with its spelling README.TXT and its
    // Mark field, in the old line's place. The line for notextracted.txt is not added, and all
    // three source files are erased.
    const auto result = Update({Member("readme.txt", Long100.substr(0, 59))},
                               {{"vexo_aaa.aaa", Stamp(2020, 1, 1)},
                                {"vexo_bbb.bbb", Stamp(2044, 6, 1)},  // above 2^31: must still be the newest
                                {"vexo_ccc.ccc", Stamp(2030, 1, 1)}});
    EXPECT_EQ(result.Code, 0);
    EXPECT_EQ(Descriptions(), Lines({"README.TXT " + Long100 + " 2044" + Mark + "Aa", "other.doc Kept"}));
    EXPECT_EQ(NamesIn(Dir.Path()), (std::vector<std::string>{"DESCRIPT.ION", "readme.txt"}));
}

TEST_F(DescriptionUpdateTest, TwoLongDescriptionMembersWithOneStampAreTwoSources) {
    Dir.Write("vexo_aaa.aaa", Lines({"a.txt from aaa"}));
    Dir.Write("vexo_bbb.bbb", Lines({"b.txt from bbb", "a.txt also from bbb"}));
    const std::uint32_t same = Stamp(2001, 2, 3);
    // a.txt appears in both sources with the same stamp, and vexo_bbb.bbb, given second, decides
    // its line.
    const auto result =
        Update({Member("a.txt", ""), Member("b.txt", "")}, {{"vexo_aaa.aaa", same}, {"vexo_bbb.bbb", same}});
    EXPECT_EQ(result.Code, 0);
    // Of two members with one stamp the later one in the archive was added later.
    EXPECT_EQ(Descriptions(), Lines({"a.txt also from bbb", "b.txt from bbb"}));
}

TEST_F(DescriptionUpdateTest, ALongDescriptionChangedByItsCommentKeepsItsFields) {
    Dir.Write("vexo_aaa.aaa", Lines({"readme.txt " + Long100 + Mark + "Ax"}));
    // "Short" does not begin the long text, so it replaces that text while the field after Mark
    // stays.
    const auto result = Update({Member("readme.txt", "Short")}, {{"vexo_aaa.aaa", Stamp(2000, 1, 1)}});
    EXPECT_EQ(result.Code, 0);
    EXPECT_EQ(Descriptions(), Lines({"readme.txt Short" + Mark + "Ax"}));
}

TEST_F(DescriptionUpdateTest, AnEmptyCarriedDescriptionIsFilledFromTheOldLine) {
    Dir.Write("DESCRIPT.ION", Lines({"a.txt Old words"}));
    Dir.Write("vexo_aaa.aaa", Lines({"a.txt" + Mark + "Afield"}));
    // Neither the comment nor the source line has text, so the text comes from the old file and
    // the Mark field comes from the source.
    const auto result = Update({Member("a.txt", "")}, {{"vexo_aaa.aaa", Stamp(2000, 1, 1)}});
    EXPECT_EQ(result.Code, 0);
    EXPECT_EQ(Descriptions(), Lines({"a.txt Old words" + Mark + "Afield"}));
}

TEST_F(DescriptionUpdateTest, OnlyMembersReallyExtractedGetALine) {
    Dir.Write("DESCRIPT.ION", Lines({"kept.txt Old and kept"}));
    Dir.Write("kept.txt", "an older file of another size");
    // kept.txt exists with a size other than 3, and gone.txt does not exist. Neither counts as
    // extracted, so the old kept.txt line stays as it was.
    const auto result =
        Update({Member("new.txt", "New"), {"kept.txt", "Never written", 3}, {"gone.txt", "Refused", 1}});
    EXPECT_EQ(result.Code, 0);
    EXPECT_EQ(Descriptions(), Lines({"kept.txt Old and kept", "new.txt New"}));
}

TEST_F(DescriptionUpdateTest, NothingExtractedLeavesTheFileUntouched) {
    const std::string old = Lines({"a OLD", "a twice"});
    Dir.Write("DESCRIPT.ION", old);
    // A fixed modification time shows whether the file was rewritten at all. A rewrite would also
    // have kept only the last of the two "a" lines.
    SetFileTime(Dir / "DESCRIPT.ION", 1000000000);
    EXPECT_EQ(Update({}).Code, 0);
    EXPECT_EQ(Update({{"missing.txt", "c", 1}}).Code, 0);
    EXPECT_EQ(Descriptions(), old);
    EXPECT_EQ(FileTime(Dir / "DESCRIPT.ION"), 1000000000);
}

TEST_F(DescriptionUpdateTest, TheFileKeepsItsNameAndItsPermissions) {
    // The file exists under a lower-case name with mode 0640. The update writes to that name and
    // keeps the mode.
    Dir.Write("descript.ion", Lines({"a.txt Old"}), 0640);
    EXPECT_EQ(Update({Member("a.txt", "New")}).Code, 0);
    EXPECT_EQ(ReadFile(Dir / "descript.ion"), Lines({"a.txt New"}));
    EXPECT_FALSE(Exists(Dir / "DESCRIPT.ION"));
    struct stat info {};
    ASSERT_EQ(::stat((Dir / "descript.ion").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(DescriptionUpdateTest, ALongDescriptionMemberOutsideTheTargetIsNeverTouched) {
    ScratchDir outside;
    const std::string target = outside.MakeDirectory("target") + "/";
    outside.Write("x", Lines({"a.txt Planted outside"}));
    WriteFile(target + "a.txt", "x");
    DescriptionMerge merge;
    // Both sources lie outside the target. "../x" has the newest stamp and a line for a.txt, yet
    // the line comes from the comment and the outside file stays.
    const auto result =
        UpdateDescriptions(target, {{"a.txt", "Mine", 1}}, {{"../x", Stamp(2090, 1, 1)}, {"..", 5}}, merge);
    EXPECT_EQ(result.Code, 0);
    EXPECT_EQ(ReadFile(target + "DESCRIPT.ION"), Lines({"a.txt Mine"}));
    EXPECT_EQ(ReadFile(outside / "x"), Lines({"a.txt Planted outside"}));
}

// Whatever step fails, the old file stays whole, the long-description member
// stays for a second try, no temporary file is left, and the failure is told.
TEST_F(DescriptionUpdateTest, AFailingStepKeepsEverything) {
    // The hook returns 101 at the named step and 0 elsewhere. For write and sync, the reported
    // path is the temporary file, whose name starts with TALMER$$-; for rename, it is the
    // description file.
    for (const std::string step : {"write", "sync", "rename"}) {
        ScratchDir dir;
        const std::string old = Lines({"a.txt Old", "b.txt Other"});
        dir.Write("DESCRIPT.ION", old);
        dir.Write("vexo_aaa.aaa", Lines({"a.txt Long"}));
        dir.Write("a.txt", "x");
        DescriptionMerge merge;
        const auto result = UpdateDescriptions(dir.Path(), {{"a.txt", "", 1}}, {{"vexo_aaa.aaa", Stamp(2000, 1, 1)}},
                                               merge, [&](std::string_view at) { return at == step ? 101 : 0; });
        EXPECT_EQ(result.Code, 101) << step;
        EXPECT_NE(result.Path.find(step == "rename" ? "DESCRIPT.ION" : "TALMER$$-"), std::string::npos) << step;
        EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), old) << step;
        EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"DESCRIPT.ION", "a.txt", "vexo_aaa.aaa"})) << step;
    }
}

TEST_F(DescriptionUpdateTest, AFailedEraseIsToldAfterTheNewFileIsInPlace) {
    Dir.Write("vexo_aaa.aaa", Lines({"a.txt Long"}));
    // There is no old file. The erase fault comes after the new file is in place, so the result
    // names the source that was not erased while the description file already holds its line.
    const auto result = Update({Member("a.txt", "")}, {{"vexo_aaa.aaa", Stamp(2000, 1, 1)}},
                               [](std::string_view at) { return at == "erase" ? 5 : 0; });
    EXPECT_EQ(result.Code, 5);
    EXPECT_EQ(result.Path, Dir / "vexo_aaa.aaa");
    EXPECT_EQ(Descriptions(), Lines({"a.txt Long"}));
}

// A real full disk: a tiny tmpfs (root only; skipped elsewhere).
TEST(DescriptionUpdateFullDisk, KeepsTheOldFile) {
    ScratchDir scratch;
    const std::string mount = scratch.MakeDirectory("small");
    // Mounting needs root, so elsewhere the test is skipped.
    if (::geteuid() != 0 || ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const std::string dir = mount + "/";
    const std::string old = Lines({"a.txt Old"});
    WriteFile(dir + "DESCRIPT.ION", old);
    WriteFile(dir + "a.txt", "x");
    // A line of over 3000 characters cannot fit on the disk once it is full.
    WriteFile(dir + "vexo_aaa.aaa", "a.txt " + std::string(3000, 'w') + "\r\n");
    // Fill the rest of the disk.
    const std::string block(512, 'f');
    const int fd = ::open((dir + "fill").c_str(), O_WRONLY | O_CREAT, 0600);
    // Writes until a write returns 0 or fails, leaving little or no free space.
    while (::write(fd, block.data(), block.size()) > 0)
        ;
    ::close(fd);
    DescriptionMerge merge;
    const auto result = UpdateDescriptions(dir, {{"a.txt", "", 1}}, {{"vexo_aaa.aaa", Stamp(2000, 1, 1)}}, merge);
    EXPECT_NE(result.Code, 0);
    EXPECT_EQ(ReadFile(dir + "DESCRIPT.ION"), old);
    EXPECT_TRUE(Exists(dir + "vexo_aaa.aaa"));
    // Only the files written above remain, and the temporary file is gone after the failure.
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"DESCRIPT.ION", "a.txt", "fill", "vexo_aaa.aaa"}));
    ::umount(mount.c_str());
}

}  // namespace
