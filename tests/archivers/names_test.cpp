/*
 * Tests the helpers that turn names into something the archivers can match, place and print: lines
 * from list files, comment input and stored member names. Pattern matching runs on a pattern and a
 * name that have both passed through FoldMemberName, so case is ignored and a ? spans a whole
 * character. PlanMemberPath is checked against names that climb out of the target or start at the
 * root. Each name is tried with and without directory recreation, and with the backslash read
 * either as a separator or as a plain character. ShownText must escape only the bytes that a
 * terminal acts on, and keep everything else byte for byte.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "archiver_test_helpers.h"
#include "archivers/comment_input.h"
#include "archivers/list_file.h"
#include "archivers/member_names.h"
#include "archivers/member_path.h"
#include "archivers/shown_text.h"

namespace {

TEST(ListFile, LinesWithTheirLineEndsRemovedAndBlankLinesSkipped) {
    ScratchDir dir;
    // The first line keeps its two trailing blanks. A bare "\r\n" and a line of only blanks are
    // both skipped. A byte that is not UTF-8 passes through, and the last line counts even though
    // it has no line end.
    WriteFile(dir / "list", "/s/readme.txt  \r\n/s/a.c\n\r\n   \r\n/s/x\xe9y.txt\r\n/s/last");
    std::vector<std::string> lines;
    ASSERT_EQ(ReadListFile(dir / "list", lines), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"/s/readme.txt  ", "/s/a.c", "/s/x\xe9y.txt", "/s/last"}));

    std::vector<std::string> none;
    // A missing file gives a nonzero result rather than an empty list.
    EXPECT_NE(ReadListFile(dir / "missing", none), 0);
}

TEST(ListFile, PaddedNameIsTriedAgainWithoutItsTrailingBlanks) {
    // Both "pad " and "pad" are accepted, so the cases reveal which form is tried first.
    auto accepts = [](const std::string& name) {
        return name == "a.c" || name == "pad " || name == "pad" || name == "my file";
    };
    const std::pair<const char*, const char*> found[] = {
        {"a.c         ", "a.c"}, {"a.c", "a.c"}, {"pad ", "pad "}, {"pad    ", "pad"}, {"my file   ", "my file"}};
    for (const auto& [line, expected] : found) {
        bool ok = false;
        EXPECT_EQ(ResolveListedName(line, accepts, ok), expected) << '"' << line << '"';
        EXPECT_TRUE(ok);
    }
    // When neither form is accepted, the stripped name is returned and ok turns false.
    bool ok = true;
    EXPECT_EQ(ResolveListedName("gone   ", accepts, ok), "gone");
    EXPECT_FALSE(ok);
}

TEST(CommentInput, OneLinePerCallBytesKeptAndEndOfInputSeen) {
    // Each call takes one line and drops its "\r\n" or "\n". The blank second line is a real empty
    // comment, and raw bytes are kept as they are. Only the fifth call, with nothing left to read,
    // returns false, and it also empties the output.
    std::istringstream in(std::string("first\r\n\r\nraw \xe9\x04 bytes\nlast without end"));
    std::string comment;
    ASSERT_TRUE(ReadCommentLine(in, comment));
    EXPECT_EQ(comment, "first");
    ASSERT_TRUE(ReadCommentLine(in, comment));
    EXPECT_EQ(comment, "");
    ASSERT_TRUE(ReadCommentLine(in, comment));
    EXPECT_EQ(comment, "raw \xe9\x04 bytes");
    ASSERT_TRUE(ReadCommentLine(in, comment));
    EXPECT_EQ(comment, "last without end");
    EXPECT_FALSE(ReadCommentLine(in, comment));
    EXPECT_EQ(comment, "");
}

TEST(MemberNames, PatternsAreCaseBlindWithStarAndQuestionMark) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    const Case cases[] = {
        {"readme.txt", "README.TXT", true}, {"readme.txt", "readme.txt2", false},
        {"*.txt", "docs/a.TXT", true},      {"*", "", true},
        {"r?adme.*", "ReAdMe.c", true},     {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},         {"?", "\xc3\xa9", true},  // one character of two bytes
        {"??", "\xc3\xa9", false},          {"\xc3\x84*", "\xc3\xa4pfel", true},
    };
    for (const Case& c : cases) {
        // The matcher is given both sides already folded; this folding is where the case blindness
        // comes from.
        EXPECT_EQ(MatchMemberPattern(FoldMemberName(c.Pattern), FoldMemberName(c.Name)), c.Matches)
            << c.Pattern << " / " << c.Name;
    }
}

// Each rejected string breaks a different UTF-8 rule, as its comment says, while valid two-,
// three- and four-byte sequences are accepted.
TEST(MemberNames, Utf8Validity) {
    EXPECT_TRUE(IsValidUtf8("plain.txt"));
    EXPECT_TRUE(IsValidUtf8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("caf\xe9"));           // code page 437 / Latin-1 byte
    EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));          // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xe2\x82"));          // cut short
    EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));  // past U+10FFFF
}

TEST(MemberPath, HostileNamesAreRefusedWithAndWithoutDirectories) {
    // An empty name and absolute paths, with or without a drive letter, are refused just like
    // parent references. Every name is tried under all four mixes of recreate and backslash.
    const char* hostile[] = {"../evil", "/tmp/evil", "a/../../evil", "a/..", "c:/evil", "", "./", "a/./"};
    const char* hostileWithBackslash[] = {"..\\evil", "\\evil", "C:\\evil", "a\\..\\..\\evil"};
    for (bool recreate : {false, true}) {
        for (bool backslash : {false, true}) {
            for (const char* name : hostile) {
                MemberPath path = PlanMemberPath(name, backslash, recreate);
                const bool directoryEntry = path.IsDirectory && !path.Refused;
                // "./" and "a/./" are harmless directory entries; everything else is refused.
                if (std::string(name) == "./" || std::string(name) == "a/./")
                    EXPECT_TRUE(directoryEntry) << name;
                else
                    EXPECT_TRUE(path.Refused) << name;
            }
        }
        for (const char* name : hostileWithBackslash) {
            // With the backslash as separator, these names climb out of the target or become
            // absolute, so they are refused in both directory modes.
            EXPECT_TRUE(PlanMemberPath(name, true, recreate).Refused) << name;
            // Where "\\" is a character of the name, the whole name is one harmless file name.
            MemberPath plain = PlanMemberPath(name, false, recreate);
            EXPECT_FALSE(plain.Refused) << name;
            EXPECT_TRUE(plain.Directories.empty()) << name;
            EXPECT_EQ(plain.FileName, name);
        }
    }
}

TEST(MemberPath, StoredDirectoriesKeptOnlyWhenAsked) {
    // Without recreation, both separators still split the name and only the last part is kept.
    MemberPath flat = PlanMemberPath("docs/sub\\read me.txt", true, false);
    ASSERT_FALSE(flat.Refused);
    EXPECT_TRUE(flat.Directories.empty());
    EXPECT_EQ(flat.FileName, "read me.txt");

    // The leading "./" and the empty part between two slashes are dropped instead of becoming
    // directories.
    MemberPath deep = PlanMemberPath("./docs//sub\\read me.txt", true, true);
    ASSERT_FALSE(deep.Refused);
    EXPECT_EQ(deep.Directories, (std::vector<std::string>{"docs", "sub"}));
    EXPECT_EQ(ShownMemberPath(deep), "docs/sub/read me.txt");

    MemberPath unixDeep = PlanMemberPath("./docs//sub\\read me.txt", false, true);
    ASSERT_FALSE(unixDeep.Refused);
    // With the backslash as a plain character, only the slashes split the path, so the backslash
    // survives in the shown path.
    EXPECT_EQ(ShownMemberPath(unixDeep), "docs/sub\\read me.txt");

    // A trailing separator marks a directory entry with an empty file name. A trailing backslash
    // does this only where the backslash separates.
    MemberPath directory = PlanMemberPath("docs/sub/", false, true);
    EXPECT_TRUE(directory.IsDirectory);
    EXPECT_TRUE(directory.FileName.empty());
    EXPECT_EQ(directory.Directories, (std::vector<std::string>{"docs", "sub"}));
    EXPECT_TRUE(PlanMemberPath("docs\\", true, true).IsDirectory);
    EXPECT_FALSE(PlanMemberPath("docs\\", false, true).IsDirectory);

    // Dots inside a name are no parent reference.
    EXPECT_FALSE(PlanMemberPath("a/..b/c..", true, true).Refused);
}

TEST(MemberPath, BackslashSeparatesOnlyForDosAndWindowsHosts) {
    // MS-DOS/FAT, OS/2 HPFS, NTFS (both numbers in use), VFAT.
    for (unsigned host : {0u, 6u, 10u, 11u, 14u})
        EXPECT_TRUE(BackslashSeparates(host)) << host;
    // Amiga, VMS, Unix, Macintosh, Acorn, BeOS, OS X and the rest of the byte.
    for (unsigned host : {1u, 2u, 3u, 7u, 13u, 16u, 19u, 30u, 255u})
        EXPECT_FALSE(BackslashSeparates(host)) << host;
}

TEST(ShownText, ControlCharactersEscapedEverythingElseKept) {
    // Only ASCII control bytes, DEL and a complete two-byte UTF-8 C1 sequence are escaped, as \xHH
    // with upper-case hex. A lone high byte, a no-break space, a backslash and a cut-off lead byte
    // at the end all pass unchanged. The explicit length of 8 keeps the embedded NUL in the
    // string.
    const std::pair<std::string, std::string> cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"esc\x1b[31mred", "esc\\x1B[31mred"},
        {"cr\rlf\ntab\tbell\x07", "cr\\x0Dlf\\x0Atab\\x09bell\\x07"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7F"},
        {"c1 csi \xc2\x9b"
         "2J",
         "c1 csi \\xC2\\x9B2J"},
        {"caf\xc3\xa9 \xc2\xa0nbsp", "caf\xc3\xa9 \xc2\xa0nbsp"},  // U+00A0 is no control
        {"cp437 \x82 and \x9b raw", "cp437 \x82 and \x9b raw"},    // not UTF-8: no terminal reads it as C1
        {"dos\\name", "dos\\name"},
        {"trailing \xc2", "trailing \xc2"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ShownText(text), shown) << shown;
}

}  // namespace
