#pragma once
#include <cstddef>
#include <string>

// Text as the terminal lays it out: a character of double width (CJK, most
// emoji) takes two columns, a combining mark none, every other character
// one. Characters are read as in text_chars.h (UTF-8, else code page 437).
// Length limits of stored text count characters; what is lined up on the
// screen counts columns.

std::size_t TextColumns(const std::string& text);
// text padded with blanks on the right to width columns; a wider text stays whole.
std::string PadColumns(const std::string& text, std::size_t width);
