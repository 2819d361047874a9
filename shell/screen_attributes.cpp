/*
 * Converts PC text attributes: SwapNibbles exchanges the two colour halves, and MonochromeAttr
 * folds an attribute into a few monochrome forms while keeping the blink bit.
 */
#include "shell/screen_attributes.h"

std::uint8_t SwapNibbles(std::uint8_t attr) {
    return static_cast<std::uint8_t>(((attr & 0x0F) << 4) | ((attr & 0xF0) >> 4));
}

std::uint8_t MonochromeAttr(std::uint8_t attr) {
    int foreground = attr & 0x0F;
    int background = (attr >> 4) & 0x07;
    std::uint8_t result;
    // Any background from 2 to 7 gives reverse 0x70, as 0x4F does; 0x1F has foreground 15 and
    // gives 0x0F.
    if (background >= 2)
        result = 0x70;
    else if (foreground == 0)
        result = background == 0 ? 0x00 : 0x70;
    else if (foreground == 1)
        result = 0x01;
    else if (foreground <= 13)
        result = 0x07;
    else
        result = 0x0F;
    return static_cast<std::uint8_t>(result | (attr & 0x80));
}
