#include "services/text_columns.h"

#include <gtest/gtest.h>

namespace {

TEST(TextColumns, DoubleWidthTakesTwoCombiningMarksNone) {
    struct Case {
        const char* Label;
        std::string Text;
        std::size_t Columns;
    } cases[] = {
        {"ascii", "a.c", 3},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC.txt", 8},            // two ideographs, .txt
        {"emoji", "\xF0\x9F\x98\x80", 2},                      //
        {"combining acute", "e\xCC\x81", 1},                   //
        {"code page 437 byte", "caf\x82", 4},                  // e acute, not UTF-8
        {"fullwidth letters", "\xEF\xBC\xA1\xEF\xBC\xA2", 4},  // FULLWIDTH A, B
        {"empty", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextColumns(c.Text), c.Columns) << c.Label;
}

TEST(TextColumns, PaddingCountsColumnsAndNeverCuts) {
    EXPECT_EQ(PadColumns("a.c", 12), "a.c         ");
    // 8 columns in 10 bytes: four blanks make 12 columns.
    EXPECT_EQ(PadColumns("\xE6\x97\xA5\xE6\x9C\xAC.txt", 12), "\xE6\x97\xA5\xE6\x9C\xAC.txt    ");
    EXPECT_EQ(PadColumns("e\xCC\x81", 3), "e\xCC\x81  ");
    // Wider than the field: whole, not cut inside a character.
    const std::string wide = "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5";
    EXPECT_EQ(PadColumns(wide, 12), wide);
}

}  // namespace
