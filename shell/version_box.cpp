/*
 * Builds the version box as text lines for the normal output: a frame 29 columns wide inside, with
 * the header centred in its top edge, six blank inner rows, a bottom edge and then a closing line.
 * Frame pieces come from a code page 437 table in UTF-8, or from ASCII pieces when the output is
 * not UTF-8. When colours are used, each piece is preceded by an ANSI escape sequence built from
 * its PC attribute.
 */
#include "shell/version_box.h"

#include "screen/terminal_colours.h"
#include "services/text_chars.h"

namespace {
constexpr int InnerWidth = 29;
constexpr int InnerRows = 6;
constexpr std::uint8_t BoxAttr = 0x1F;
constexpr std::uint8_t FrameAttr = 0x13;
constexpr std::uint8_t HeaderAttr = 0x3F;
// Upper-left, lower-left, upper-right, lower-right, top, bottom, left, right.
constexpr unsigned char DoubleFrame[8] = {0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA};
constexpr char AsciiFrame[8] = {'+', '+', '+', '+', '=', '=', '|', '|'};

std::string Select(int part, bool utf8) {
    return utf8 ? EncodeUtf8(Cp437ToUnicode(DoubleFrame[part])) : std::string(1, AsciiFrame[part]);
}

std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// The escape sequence that sets a PC attribute.
std::string Sgr(std::uint8_t attr) {
    auto code = [](int pcColour, int base, int brightBase) {
        short n = TerminalColourNumber(pcColour);
        // Colour numbers 0 to 7 map to the normal ranges 30-37 and 40-47, and 8 to 15 to the
        // bright ranges 90-97 and 100-107: number 9 as a foreground gives 91.
        return std::to_string(n >= 8 ? brightBase + (n - 8) : base + n);
    };
    // The sequence starts with 0, so nothing from the previous piece's attribute carries over.
    return "\x1b[0;" + code(attr & 0x0F, 30, 90) + ";" + code((attr >> 4) & 0x0F, 40, 100) + "m";
}

const std::string Reset = "\x1b[0m";
}  // namespace

std::string VersionBoxText(const std::string& header, bool colours, bool utf8, std::uint8_t startAttr) {
    auto paint = [&](std::uint8_t attr, const std::string& text) { return colours ? Sgr(attr) + text : text; };
    const std::string end = (colours ? Reset : "") + "\n";
    std::string title = CutChars(header, InnerWidth);
    int titleWidth = static_cast<int>(CharCount(title));
    // An odd remainder goes after the title: a 15-character header leaves 7 and 7, a 16-character
    // one leaves 6 and 7.
    int before = (InnerWidth - titleWidth) / 2;
    int after = InnerWidth - titleWidth - before;
    std::string top = Select(4, utf8);

    std::string box = paint(FrameAttr, Select(0, utf8) + Repeat(top, before)) + paint(HeaderAttr, title) +
                      paint(FrameAttr, Repeat(top, after) + Select(2, utf8)) + end;
    for (int row = 0; row < InnerRows; ++row)
        box += paint(FrameAttr, Select(6, utf8)) + paint(BoxAttr, std::string(InnerWidth, ' ')) +
               paint(FrameAttr, Select(7, utf8)) + end;
    box += paint(FrameAttr, Select(1, utf8) + Repeat(Select(5, utf8), InnerWidth) + Select(3, utf8)) + end;
    // The closing blank line in the start-up attribute.
    box += (colours && startAttr != 0x07) ? Sgr(startAttr) + "\x1b[K" + Reset + "\n" : "\n";
    return box;
}

void ShowVersionBox(ShellContext& context) {
    context.Terminal.Suspend();
    // Colours are used only when the output is a terminal and the display has colour.
    bool colours = context.Output.IsTerminal() && context.Terminal.ColourDisplay();
    context.Output.Write(
        VersionBoxText(context.Texts.VersionHeader, colours, context.Output.Utf8(), context.StartAttr));
}

void WriteBlankLine(ShellContext& context, std::uint8_t attr) {
    bool colours = context.Output.IsTerminal() && context.Terminal.ColourDisplay();
    // Follows the same rule as the version box's closing line.
    context.Output.Write((colours && attr != 0x07) ? Sgr(attr) + "\x1b[K" + Reset + "\n" : "\n");
}
