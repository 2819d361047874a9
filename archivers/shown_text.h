#pragma once
#include <string>

// text as pkzip and pkunzip write it to a terminal: control characters (C0,
// DEL, and C1 written as UTF-8) become "\xHH" escapes, so a name cannot move
// the cursor, retitle or clear the terminal, or forge a line. Every other
// byte, a name's non-UTF-8 bytes among them, stays as it is.
std::string ShownText(const std::string& text);
