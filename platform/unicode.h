#pragma once
#include <string>

// The Unicode simple lower case of a code point (itself when it has none).
char32_t SimpleLowerCase(char32_t c);

// Columns a code point takes on the terminal: 0, 1 or 2 (non-printable: 1).
int DisplayWidth(char32_t c);

// The UTF-8 bytes of a code point.
std::string EncodeUtf8(char32_t c);
