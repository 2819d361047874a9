#pragma once
#include <cstdint>
#include "shell/shell_context.h"

// The version box on the normal screen: a 31 x 8 double-line frame in cyan on
// blue with the program's version header on its top edge (white on cyan), a
// blue inside, then one blank line. Colours only on a colour terminal; frame
// characters as ASCII where the character set is not UTF-8.
void ShowVersionBox(ShellContext& context);

// One empty line in attr (its colour reaches the right edge on a terminal).
void WriteBlankLine(ShellContext& context, std::uint8_t attr);

// The box as text, for the given output capabilities.
std::string VersionBoxText(const std::string& header, bool colours, bool utf8, std::uint8_t startAttr);
