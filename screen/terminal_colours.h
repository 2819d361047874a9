#pragma once
#include <cstdint>

// How a PC text attribute byte looks on the terminal: foreground in the low
// nibble, background in bits 4-6, bit 7 a bright background. Colour numbers
// are the terminal's (0-7, 8-15 bright); -1 is the terminal's default colour.
struct TerminalLook {
    short Foreground = -1;
    short Background = -1;
    bool Bold = false;
    bool Reverse = false;
    bool Underline = false;
    bool Invisible = false;
    bool operator==(const TerminalLook&) const = default;
};

// colours: how many colours the terminal shows (0: a monochrome display, where
// a background turns into reverse video, a bright foreground into bold, and
// blue on black into underline as on a monochrome adapter). The start-up
// attribute 0x07 is drawn in the terminal's own default colours.
TerminalLook LookForAttribute(std::uint8_t attr, int colours);

// The terminal colour number of a PC colour 0-15 (bright ones need 16 colours).
short TerminalColourNumber(int pcColour);
