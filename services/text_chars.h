#pragma once
#include <cstddef>
#include <string>
#include "platform/unicode.h"

// Host text is bytes. A character is a valid UTF-8 sequence, or a single byte
// taken as code page 437 where the bytes are not valid UTF-8. Every length
// limit and padding counts characters this way, and no cut splits one.

// Bytes of the character that starts at pos (1 to 4; 0 at the end).
std::size_t CharBytes(const std::string& text, std::size_t pos);
std::size_t CharCount(const std::string& text);
// The first count characters of text.
std::string CutChars(const std::string& text, std::size_t count);
// text padded with blanks on the right (PadRight) or left (PadLeft) to width
// characters; a longer text stays whole.
std::string PadRight(const std::string& text, std::size_t width);
std::string PadLeft(const std::string& text, std::size_t width);

// The programs' lower-casing: A-Z; the code page 437 capitals 0x80, 0x8E, 0x8F,
// 0x90, 0x92, 0x99, 0x9A, 0xA5 for bytes outside valid UTF-8; a UTF-8 sequence
// becomes its Unicode simple lower case when that has the same encoded length.
std::string LowerText(const std::string& text);
void LowerInPlace(std::string& text);  // the same, without a copy
// A-Z folded to a-z only: the key of case-blind tables.
std::string FoldAscii(const std::string& text);
std::string UpperAscii(const std::string& text);

// The Unicode code point of a code page 437 byte (0x00-0xFF, graphic forms
// for the control range as shown on a PC screen).
char32_t Cp437ToUnicode(unsigned char byte);
// Decodes text into code points by the rule above.
std::u32string DecodeText(const std::string& text);
