#pragma once
#include <cstdint>

// Translation of what the terminal library reports into PC key words.
// 0 means the input has no PC key word and is dropped.

// A character (get_wch returned OK).
std::uint16_t PcKeyForCharacter(std::uint32_t c);
// A function key code (get_wch returned KEY_CODE_YES), other than the mouse
// and resize codes.
std::uint16_t PcKeyForFunctionKey(int code);
// A mouse report's button code (the X10 byte less 32, or the first number of
// the SGR form) and whether it is a release (SGR final 'm'): left, right and
// middle presses and wheel notches have a key; releases, motion and drag
// reports, and other buttons have none (0). Shift, Alt and Ctrl are ignored.
std::uint16_t PcKeyForMouseReport(int button, bool release);
// The numbers of an SGR mouse report's parameters ("<button;column;row");
// false when they are not of that form.
bool ParseSgrMouseReport(const char* parameters, int& button, int& column, int& row);
// An escape sequence the terminal description does not list, which arrives
// as ESC, introducer ('[' or 'O'), parameter bytes and a final byte: the
// common cursor, editing and function key forms of xterm, tmux and the
// Linux console, and the keypad's grey keys in application mode.
std::uint16_t PcKeyForEscapeSequence(char introducer, const char* parameters, char final);
// The keypad's sequences that a terminal description may list under names
// the library has no key code for (the library then makes up a code for
// each): ESC O k, m, j and M; null-terminated.
extern const char* const KeypadSequences[];
