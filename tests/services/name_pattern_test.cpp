#include "services/name_pattern.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    const char* Pattern;
    const char* Name;
    bool Matches;
};

TEST(NamePattern, MatchFileNameCases) {
    const PatternCase cases[] = {
        {"*.*", "readme.txt", true},
        {"*.*", "readme", true},
        {"*", "readme.txt", true},
        {"*", "readme", true},
        {"", "anything.at", true},
        {"*.txt", "readme.txt", true},
        {"*.txt", "readme.txt2", true},
        {"*.txt", "readme.doc", false},
        {"*.txt", "a.tx", false},
        {"re*.*", "readme.txt", true},
        {"re*.*", "re.c", true},
        {"re*.*", "are.c", false},
        {"?eadme.*", "readme.txt", true},
        {"??.*", "abc.x", false},
        {"??.*", "a.x", true},
        {"??.*", "ab.x", true},
        {"vexo_???.???", "vexo_abc.def", true},
        {"vexo_???.???", "VEXO_ABC.DEF", true},
        {"vexo_???.???", "vexo_ab.d", true},
        {"vexo_???.???", "vexo.abc", false},
        {"vexo_???.???", "vex_abc.def", false},
        {"readme.*", "readme", true},
        {"readme.???", "readme", true},
        {"readme.txt", "readme", false},
        {"readme.", "readme", false},
        {"readme.", "readme.", true},
        {"a*b.*", "axb.c", true},
        {"a*b.*", "axbyb.c", false},
        {"*?.*", ".c", true},
        {"*?.*", "a.c", false},
        {"README.TXT", "readme.txt", true},
        {"readme.txt", "README.TXT", true},
        {"*.TXT", "Notes.txt", true},
        // Bases are cut to 8 characters before matching.
        {"longname.*", "longnamefile.txt", true},
        {"longnamex.*", "longnamey.txt", true},
        // The first occurrence after "*" is taken, with no second try.
        {"*a.*", "banana.x", false},
        {"*na.*", "bana.x", true},
        // Code page 437 and UTF-8 capitals are lowered on both sides.
        {"\x8E*.*", "\x84rger.txt", true},
        {"\xC3\x84*.*", "\xC3\xA4rger.txt", true},
        // A UTF-8 letter counts as one character for "?" and for the cuts.
        {"?rger.txt", "\xC3\xA4rger.txt", true},
        {"*.t?", "x.t\xC3\xA4", true},
        {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4.*",
         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4x.txt", false},
        // A literal must not match part of a character.
        {"*\x84?.*", "\xE2\x84\xA2.x", false},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(MatchFileName(c.Name, c.Pattern), c.Matches)
            << "pattern '" << c.Pattern << "' name '" << c.Name << "'";
    }
}

TEST(NamePattern, MatchSegmentConsumesTheFrontParts) {
    std::string name = "axbyb", pattern = "a*b";
    EXPECT_TRUE(MatchSegment(name, pattern));
    EXPECT_EQ(name, "xbyb");
    EXPECT_EQ(pattern, "*b");
    EXPECT_TRUE(MatchSegment(name, pattern));
    EXPECT_EQ(name, "yb");
    EXPECT_EQ(pattern, "");
    EXPECT_FALSE(MatchSegment(name, pattern));

    name = "abc";
    pattern = "*";
    EXPECT_TRUE(MatchSegment(name, pattern));
    EXPECT_EQ(name, "");
    EXPECT_EQ(pattern, "");

    // Without "*" the literal must stand at the front.
    name = "xab";
    pattern = "ab";
    EXPECT_FALSE(MatchSegment(name, pattern));
}

}  // namespace
