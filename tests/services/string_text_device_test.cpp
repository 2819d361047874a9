/*
 * Checks that StringTextDevice gathers text, numbers and single characters into one pending line,
 * and that TakeDeviceText returns that line and leaves the device empty. Widths right-align values
 * or pad names on the right, counting characters rather than bytes. They act as minimums and never
 * cut, and the line holds at most 255 characters.
 */
#include "services/string_text_device.h"

#include <gtest/gtest.h>

#include "services/text_chars.h"

namespace {

TEST(StringTextDevice, FormatsFieldsAndEmptiesOnTake) {
    StringTextDevice device;
    device.WriteText("abc", 5);
    EXPECT_EQ(device.TakeDeviceText(), "  abc");
    EXPECT_EQ(device.TakeDeviceText(), "");

    device.WriteNumber(1234, 9);
    EXPECT_EQ(device.TakeDeviceText(), "     1234");

    device.WriteText("one");
    device.WriteText("two");
    device.WriteChar('!');
    EXPECT_EQ(device.TakeDeviceText(), "onetwo!");

    device.WriteNumber(-5, 3);
    device.WriteText("longer than width", 3);
    // -5 in width 3 gives " -5". The 17-character text given width 3 is kept whole.
    EXPECT_EQ(device.TakeDeviceText(), " -5longer than width");
}

TEST(StringTextDevice, BuildsAListingLine) {
    StringTextDevice device;
    device.WritePadded("readme.txt", 12);
    device.WriteNumber(1234, 9);
    device.WriteText("03-05-91", 10);
    device.WriteText("09:05", 7);
    device.WriteChar(' ');
    device.WriteText("Read me first");
    const std::string line = device.TakeDeviceText();
    // Trace: 12 + 9 + 10 + 7 + 1 gives 39 columns before the 13-character description.
    EXPECT_EQ(line, "readme.txt       1234  03-05-91  09:05 Read me first");
    EXPECT_EQ(line.size(), 39u + 13u);

    // A name of more than 12 characters, or in UTF-8, keeps the columns after it in place.
    device.WritePadded("\xC3\xA4rger.txt", 12);
    device.WriteNumber(1, 9);
    EXPECT_EQ(device.TakeDeviceText(), "\xC3\xA4rger.txt           1");
    device.WritePadded("a-longer-name.txt", 12);
    device.WriteNumber(1, 2);
    EXPECT_EQ(device.TakeDeviceText(), "a-longer-name.txt 1");
}

TEST(StringTextDevice, HoldsAt255CharactersAndDropsTheRest) {
    StringTextDevice device;
    device.WriteText(std::string(255, 'x'));
    EXPECT_EQ(device.TakeDeviceText(), std::string(255, 'x'));

    device.WriteText(std::string(250, 'a'));
    device.WriteText("bcdefgh");
    device.WriteChar('z');
    // 250 + 5 reaches the 255 limit, so "gh" and the later 'z' are dropped.
    EXPECT_EQ(device.TakeDeviceText(), std::string(250, 'a') + "bcdef");

    // UTF-8 counts as one character each and is never cut in half.
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\xC3\xA4";
    device.WriteText(umlauts);
    const std::string taken = device.TakeDeviceText();
    EXPECT_EQ(CharCount(taken), 255u);
    // 255 characters at two bytes each make 510 bytes, so no sequence was split.
    EXPECT_EQ(taken.size(), 510u);
}

}  // namespace
