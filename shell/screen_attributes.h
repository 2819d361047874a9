#pragma once
#include <cstdint>

// PC text attributes of the screen shell.
constexpr std::uint8_t DefaultStartAttr = 0x07;  // the terminal's own colours
constexpr std::uint8_t HighlightAttr = 0x70;     // the current row, colour and monochrome
constexpr std::uint8_t MouseCellColourAttr = 0x4F;
constexpr std::uint8_t MouseCellMonoAttr = 0x70;

// The attribute with foreground and background exchanged (0x07 -> 0x70):
// the key hint line's colours.
std::uint8_t SwapNibbles(std::uint8_t attr);

// What an attribute becomes on a monochrome display.
std::uint8_t MonochromeAttr(std::uint8_t attr);

// attr itself on a colour display, else its monochrome form.
inline std::uint8_t DisplayAttr(std::uint8_t attr, bool colourDisplay) {
    return colourDisplay ? attr : MonochromeAttr(attr);
}
