/*
 * Pins the byte-level text helpers. A well-formed UTF-8 sequence counts as one character and any
 * other byte counts alone, as a code page 437 byte. The helpers under test cut and pad by that
 * count, lower case, fold only ASCII, map the code page 437 table, and decode and encode between
 * byte strings and UTF-32. Tables of labelled cases run through one loop each, with the label
 * printed on a failure.
 */
#include "services/text_chars.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/unicode.h"

namespace {

struct CountCase {
    const char* Label;
    std::string Text;
    std::size_t Chars;
};

TEST(TextChars, CountsUtf8SequencesAsOneAndOtherBytesSingly) {
    // Overlong, surrogate, out-of-range and truncated sequences are not one character: each of
    // their bytes counts separately, so the truncated three-byte case counts 2 and the four-byte
    // one beyond the range counts 4.
    const CountCase cases[] = {
        {"ascii", "abc", 3},
        {"two-byte", "\xC3\x84", 1},
        {"three-byte", "\xE2\x84\xA2", 1},
        {"four-byte", "\xF0\x9F\x98\x80", 1},
        {"lone cp437 byte", "\x8E", 1},
        {"lead byte alone", "\xC3", 1},
        {"truncated sequence", "\xE2\x84", 2},
        {"lead byte then ascii",
         "\xC3"
         "a",
         2},
        {"overlong form", "\xC0\x80", 2},
        {"surrogate", "\xED\xA0\x80", 3},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4},
        {"mixed",
         "a\xC3\xA4\x8E"
         "b",
         4},
        {"empty", "", 0},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(CharCount(c.Text), c.Chars) << c.Label;
    }
    // CharBytes gives the byte length of the character that starts at the offset: 3 for the
    // sequence after "a", and 0 at the end of the string.
    EXPECT_EQ(CharBytes("a\xE2\x84\xA2", 1), 3u);
    EXPECT_EQ(CharBytes("a", 1), 0u);
}

TEST(TextChars, CutAndPadNeverSplitACharacter) {
    // Cutting to 2 keeps "a" plus the whole two-byte sequence, 3 bytes. Padding a two-byte
    // character to 3 adds two blanks, since width counts characters, and text longer than the
    // width comes back whole.
    EXPECT_EQ(CutChars("a\xC3\x84"
                       "bc",
                       2),
              "a\xC3\x84");
    EXPECT_EQ(CutChars("ab", 5), "ab");
    EXPECT_EQ(CutChars("\x8E\x8E\x8E", 2), "\x8E\x8E");
    EXPECT_EQ(PadRight("\xC3\x84", 3), "\xC3\x84  ");
    EXPECT_EQ(PadLeft("\xC3\x84", 3), "  \xC3\x84");
    EXPECT_EQ(PadRight("toolong", 3), "toolong");
    EXPECT_EQ(PadLeft("toolong", 3), "toolong");
}

struct LowerCase {
    const char* Label;
    std::string In, Out;
};

TEST(TextChars, LowerTextFollowsAsciiCp437AndSameLengthUnicodeRules) {
    // Each position is lowered by ASCII rules, by a fixed mapping for code page 437 capital bytes,
    // or by the Unicode simple lowercase for a valid UTF-8 sequence. A byte inside a valid
    // sequence is never read as code page 437. Where the lowercase form would be shorter, the
    // character is kept, so the byte length never changes.
    const LowerCase cases[] = {
        {"ascii", "README.TXT", "readme.txt"},
        {"ascii non-letters", "A1_[@Z]", "a1_[@z]"},
        {"cp437 capitals", "\x80\x8E\x8F\x90\x92\x99\x9A\xA5", "\x87\x84\x86\x82\x91\x94\x81\xA4"},
        {"cp437 other bytes stay", "\x84\xA6\xE1\xFF", "\x84\xA6\xE1\xFF"},
        {"utf-8 capital", "\xC3\x84rger", "\xC3\xA4rger"},
        {"cyrillic", "\xD0\x94", "\xD0\xB4"},
        {"0x8E inside utf-8 is not cp437", "\xC3\x8E", "\xC3\xAE"},
        {"lower case shorter: dotted I", "\xC4\xB0", "\xC4\xB0"},
        {"lower case shorter: capital sharp s", "\xE1\xBA\x9E", "\xE1\xBA\x9E"},
        {"mixed", "A\x8E\xC3\x84Z", "a\x84\xC3\xA4z"},
    };
    for (const LowerCase& c : cases) {
        EXPECT_EQ(LowerText(c.In), c.Out) << c.Label;
    }
}

TEST(TextChars, FoldAndUpperTouchOnlyAscii) {
    // Only A to Z change; higher bytes pass through untouched, unlike with LowerText.
    EXPECT_EQ(FoldAscii("DeScRiPt.IoN\xC3\x84\x8E"), "descript.ion\xC3\x84\x8E");
    EXPECT_EQ(UpperAscii("pkzip -ac\xC3\xA4"), "PKZIP -AC\xC3\xA4");
}

TEST(TextChars, Cp437TableGivesThePcGlyphs) {
    EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');
    EXPECT_EQ(Cp437ToUnicode(0x04), U'\u2666');
    EXPECT_EQ(Cp437ToUnicode(0x10), U'\u25BA');
    EXPECT_EQ(Cp437ToUnicode(0x1F), U'\u25BC');
    EXPECT_EQ(Cp437ToUnicode('A'), U'A');
    EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
    EXPECT_EQ(Cp437ToUnicode(0x80), U'\u00C7');
    EXPECT_EQ(Cp437ToUnicode(0x8E), U'\u00C4');
    EXPECT_EQ(Cp437ToUnicode(0x9E), U'\u20A7');
    EXPECT_EQ(Cp437ToUnicode(0xA5), U'\u00D1');
    EXPECT_EQ(Cp437ToUnicode(0xB3), U'\u2502');
    EXPECT_EQ(Cp437ToUnicode(0xC9), U'\u2554');
    EXPECT_EQ(Cp437ToUnicode(0xDB), U'\u2588');
    EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');
    EXPECT_EQ(Cp437ToUnicode(0xFE), U'\u25A0');
    EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
    // A shifted or repeated row would show up as a duplicate.
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        const char32_t c = Cp437ToUnicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(seen.insert(c).second) << "byte " << b;
        if (b < 0x20 || b >= 0x7F) {
            EXPECT_GE(c, 0xA0u) << "byte " << b;
        }
    }
}

TEST(TextChars, DecodeTakesInvalidBytesAsCp437AndEncodeRoundTrips) {
    // Valid UTF-8 decodes to its code point. Every byte outside a valid sequence goes through the
    // code page 437 table, so the truncated pair becomes two characters. The loop round-trips
    // one-, two-, three- and four-byte encodings.
    EXPECT_EQ(DecodeText("a\x8E\xC3\x84\xE2\x84\xA2"), std::u32string(U"a\u00C4\u00C4\u2122"));
    EXPECT_EQ(DecodeText("\xE2\x84"), std::u32string(U"\u0393\u00E4"));
    for (char32_t c : {U'a', U'\u00C4', U'\u2122', U'\U0001F600'}) {
        EXPECT_EQ(DecodeText(EncodeUtf8(c)), std::u32string(1, c));
    }
    EXPECT_EQ(EncodeUtf8(U'\u00E4'), "\xC3\xA4");
}

TEST(UnicodeCase, LowerCaseAndWidthComeFromUnicodeTables) {
    // SimpleLowerCase leaves lowercase and uncased characters as they are. DisplayWidth is 2 for a
    // wide ideograph, 0 for a combining mark and 1 for a control character.
    EXPECT_EQ(SimpleLowerCase(U'A'), U'a');
    EXPECT_EQ(SimpleLowerCase(U'\u00C4'), U'\u00E4');
    EXPECT_EQ(SimpleLowerCase(U'\u0394'), U'\u03B4');
    EXPECT_EQ(SimpleLowerCase(U'\u00E4'), U'\u00E4');
    EXPECT_EQ(SimpleLowerCase(U'\u2500'), U'\u2500');
    EXPECT_EQ(DisplayWidth(U'a'), 1);
    EXPECT_EQ(DisplayWidth(U'\u2554'), 1);
    EXPECT_EQ(DisplayWidth(U'\u4E2D'), 2);
    EXPECT_EQ(DisplayWidth(U'\u0301'), 0);
    EXPECT_EQ(DisplayWidth(U'\x07'), 1);
}

}  // namespace
