/*
 * Turns what curses' get_wch and the raw escape-sequence reader report into 16-bit PC key words,
 * with the scan code in the high byte, the character in the low byte, and 0 meaning the input is
 * dropped. Characters, curses function-key codes, mouse button codes and escape sequences each
 * have their own translator. ParseSgrMouseReport pulls the three numbers out of an SGR mouse
 * report so that its button can go through PcKeyForMouseReport. The function-key formulas assume
 * the F1 to F10 scan codes run on from 0x3B, as Key::F1, F7 and F8 do.
 */
#include "screen/terminal_key_map.h"
#include <curses.h>
#include "screen/terminal_keys.h"

std::uint16_t PcKeyForCharacter(std::uint32_t c) {
    switch (c) {
    case 0x0D:
        return Key::Enter;
    // LF is kept apart from CR so that Ctrl-J reaches the program as Ctrl-Enter rather than Enter.
    case 0x0A:
        return Key::CtrlEnter;
    case 0x1B:
        return Key::Escape;
    case 0x09:
        return Key::Tab;
    case 0x20:
        return Key::Space;
    case 0x7F:
        return Key::Backspace;  // what most terminals send for Backspace
    default:
        break;
    }
    // Other values below DEL, control characters included, keep a zero scan code: Ctrl-A (0x01)
    // gives 0x0001, the same as Key::Ctrl('a').
    if (c < 0x7F)
        return static_cast<std::uint16_t>(c);
    // Characters beyond ASCII have no place in an 8-bit key word.
    return 0;
}

std::uint16_t PcKeyForFunctionKey(int code) {
    // F5 is KEY_F(1)+4 and gives (0x3B+4)<<8 = 0x3F00; F11 and F12 fall through to the switch and
    // give 0.
    if (code >= KEY_F(1) && code <= KEY_F(10))
        return static_cast<std::uint16_t>((0x3B + (code - KEY_F(1))) << 8);
    switch (code) {
    case KEY_UP:
        return Key::Up;
    case KEY_DOWN:
        return Key::Down;
    case KEY_LEFT:
        return Key::Left;
    case KEY_RIGHT:
        return Key::Right;
    case KEY_PPAGE:
        return Key::PageUp;
    case KEY_NPAGE:
        return Key::PageDown;
    case KEY_HOME:
        return Key::Home;
    case KEY_END:
        return Key::End;
    case KEY_IC:
        return Key::Insert;
    case KEY_DC:
        return Key::Delete;
    case KEY_BTAB:
        return Key::ShiftTab;
    case KEY_ENTER:
        return Key::Enter;
    case KEY_BACKSPACE:
        return Key::Backspace;
    // Keypad keys some terminals send in application mode.
    case KEY_A1:
        return Key::Home;
    case KEY_A3:
        return Key::PageUp;
    case KEY_C1:
        return Key::End;
    case KEY_C3:
        return Key::PageDown;
    default:
        return 0;
    }
}

std::uint16_t PcKeyForMouseReport(int button, bool release) {
    constexpr int Modifiers = 4 | 8 | 16;
    constexpr int Motion = 32;
    constexpr int Wheel = 64;
    if (release || button < 0)
        return 0;
    // Clearing bits 4, 8 and 16 makes a modified click map like a plain one: a Ctrl-left press,
    // code 16, becomes 0 and gives MouseLeft.
    button &= ~Modifiers;
    // Bit 32 marks motion and drag reports, which carry no click.
    if (button & Motion)
        return 0;
    switch (button) {
    case 0:
        return Key::MouseLeft;
    case 1:
        return Key::MouseBoth;  // the middle button
    case 2:
        return Key::MouseRight;
    case Wheel:
        return Key::WheelUp;
    case Wheel + 1:
        return Key::WheelDown;
    default:
        return 0;  // the X10 release, sideways wheel, extra buttons
    }
}

bool ParseSgrMouseReport(const char* parameters, int& button, int& column, int& row) {
    if (*parameters != '<')
        return false;
    // Each field needs at least one digit, so "<;1;2" or a trailing ';' is refused; "<0;12;5"
    // gives button 0, column 12 and row 5.
    int numbers[3] = {0, 0, 0};
    int index = 0;
    bool digits = false;
    for (const char* p = parameters + 1;; ++p) {
        if (*p >= '0' && *p <= '9') {
            // Stopping once a value passes 100000 keeps the next multiplication by ten far below
            // int overflow.
            if (numbers[index] > 100000)
                return false;
            numbers[index] = numbers[index] * 10 + (*p - '0');
            digits = true;
        } else if ((*p == ';' || *p == '\0') && digits) {
            if (*p == '\0')
                break;
            // A fourth field is refused here, before numbers[3] could be written.
            if (++index > 2)
                return false;
            digits = false;
        } else {
            return false;
        }
    }
    // Two fields ("<0;12") end with index 1 and are refused.
    if (index != 2)
        return false;
    button = numbers[0];
    column = numbers[1];
    row = numbers[2];
    return true;
}

std::uint16_t PcKeyForEscapeSequence(char introducer, const char* parameters, char final) {
    switch (final) {
    case 'A':
        return Key::Up;
    case 'B':
        return Key::Down;
    case 'C':
        return Key::Right;
    case 'D':
        return Key::Left;
    case 'H':
        return Key::Home;
    case 'F':
        return Key::End;
    case 'Z':
        return Key::ShiftTab;
    // The keypad in application mode.
    case 'k':
        return introducer == 'O' ? Key::GreyPlus : 0;
    case 'm':
        return introducer == 'O' ? Key::GreyMinus : 0;
    case 'j':
        return introducer == 'O' ? Key::GreyStar : 0;
    case 'M':
        return introducer == 'O' ? Key::KeypadEnter : 0;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        // ESC O P to S give F1 to F4: 'R' gives (0x3B+2)<<8 = 0x3D00, F3.
        return introducer == 'O' ? static_cast<std::uint16_t>((0x3B + (final - 'P')) << 8) : 0;
    case '~':
        break;
    default:
        return 0;
    }
    // Only the leading number counts, so a modifier such as "15;5" still gives 15 (F5); empty
    // parameters give 0, which has no key.
    int number = 0;
    for (const char* p = parameters; *p >= '0' && *p <= '9'; ++p)
        number = number * 10 + (*p - '0');
    switch (number) {
    case 1:
    case 7:
        return Key::Home;
    case 2:
        return Key::Insert;
    case 3:
        return Key::Delete;
    case 4:
    case 8:
        return Key::End;
    case 5:
        return Key::PageUp;
    case 6:
        return Key::PageDown;
    default:
        break;
    }
    if (number >= 11 && number <= 15)
        return static_cast<std::uint16_t>((0x3B + (number - 11)) << 8);  // F1 to F5
    // The numbers skip 16, so F6 starts again at scan code 0x40: 17 gives 0x4000 and 21 gives F10
    // at 0x4400.
    if (number >= 17 && number <= 21)
        return static_cast<std::uint16_t>((0x40 + (number - 17)) << 8);  // F6 to F10
    return 0;
}

const char* const KeypadSequences[] = {"\x1bOk", "\x1bOm", "\x1bOj", "\x1bOM", nullptr};
