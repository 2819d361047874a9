#pragma once
#include <string>

// The Unicode simple lower case of a code point (itself when it has none).
char32_t SimpleLowerCase(char32_t c);

// Columns a code point takes on the terminal: 0, 1 or 2 (non-printable: 1).
int DisplayWidth(char32_t c);

// A mark that combines with the character before it (no width of its own):
// accents, variation selectors. Format characters of no width (bidi
// controls, zero-width spaces and joiners, tags) are not marks: they would
// let text rearrange what the screen shows.
bool IsCombiningMark(char32_t c);

// The UTF-8 bytes of a code point.
std::string EncodeUtf8(char32_t c);
