#pragma once
#include "shell/help_library.h"
#include "shell/shell_context.h"

// Shows the help pages full-screen, from "Help1" or from "Help2": PgUp or the
// wheel turned up shows page 1, PgDn or the wheel turned down page 2, the
// left mouse button the other page; ESC or the right
// button leaves, and the screen is put back as it was. A page the library
// lacks shows as a blank screen. Without a terminal: ShowStatus("Win
// Failure", ...) and code 210.
void ShowHelpPages(ShellContext& context, const HelpLibrary& library, bool startWithPage1);

// Draws a page at its position (attributes in their monochrome form when
// the display has no colours).
void DrawHelpPage(CellScreen& screen, const HelpPage& page, bool colourDisplay);

// A page as plain text lines (trailing blanks dropped), each ending in LF; in
// ASCII stand-ins when utf8 is false.
std::string HelpPageText(const HelpPage& page, bool utf8);
