/*
 * Turns a PC attribute into terminal colours and styles, falling back to monochrome styles or to
 * eight colours plus bold.
 */
#include "screen/terminal_colours.h"

short TerminalColourNumber(int pcColour) {
    // PC order: black, blue, green, cyan, red, magenta, brown, light grey.
    static constexpr short Base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // PC colours put blue before red and terminal colours the reverse, so PC 4 (red) gives 1 and
    // PC 12 gives 9.
    return static_cast<short>(Base[pcColour & 7] + ((pcColour & 8) ? 8 : 0));
}

TerminalLook LookForAttribute(std::uint8_t attr, int colours) {
    TerminalLook look;
    int foreground = attr & 0x0F;
    int background = (attr >> 4) & 0x07;
    bool brightBackground = (attr & 0x80) != 0;
    if (colours <= 0) {
        if (background != 0) {
            look.Reverse = true;
            look.Invisible = (foreground & 7) == background;
        } else if (foreground == 0) {
            look.Invisible = true;
        } else if ((foreground & 7) == 1) {
            look.Underline = true;
        }
        look.Bold = (foreground & 8) != 0;
        return look;
    }
    // The start-up attribute keeps both colours at -1, the terminal's defaults.
    if (attr == 0x07)
        return look;
    if (colours >= 16) {
        look.Foreground = TerminalColourNumber(foreground);
        look.Background = TerminalColourNumber(background | (brightBackground ? 8 : 0));
    } else {
        // With 8 colours the bright bits fall back: 0x9E gives foreground 3 in bold on background
        // 4, and the bright background is lost.
        look.Foreground = TerminalColourNumber(foreground & 7);
        look.Background = TerminalColourNumber(background);
        look.Bold = (foreground & 8) != 0;
    }
    return look;
}
