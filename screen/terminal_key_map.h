#pragma once
#include <cstdint>

// Translation of what the terminal library reports into PC key words.
// 0 means the input has no PC key word and is dropped.

// A character (get_wch returned OK).
std::uint16_t PcKeyForCharacter(std::uint32_t c);
// A function key code (get_wch returned KEY_CODE_YES), other than the mouse
// and resize codes.
std::uint16_t PcKeyForFunctionKey(int code);
// The button state of a mouse event: left press, right press, middle press.
std::uint16_t PcKeyForMouseButtons(unsigned long buttonState);
// An escape sequence the terminal description does not list, which arrives
// as ESC, introducer ('[' or 'O'), parameter bytes and a final byte: the
// common cursor, editing and function key forms of xterm, tmux and the
// Linux console.
std::uint16_t PcKeyForEscapeSequence(char introducer, const char* parameters, char final);
