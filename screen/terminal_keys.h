#pragma once
#include <cstdint>

// PC key words: scan code in the high byte, character in the low byte.
namespace Key {
constexpr std::uint16_t Up = 0x4800;
constexpr std::uint16_t Down = 0x5000;
constexpr std::uint16_t Left = 0x4B00;
constexpr std::uint16_t Right = 0x4D00;
constexpr std::uint16_t PageUp = 0x4900;
constexpr std::uint16_t PageDown = 0x5100;
constexpr std::uint16_t Home = 0x4700;
constexpr std::uint16_t End = 0x4F00;
constexpr std::uint16_t Insert = 0x5200;
constexpr std::uint16_t Delete = 0x5300;
constexpr std::uint16_t F1 = 0x3B00;
constexpr std::uint16_t F7 = 0x4100;
constexpr std::uint16_t F8 = 0x4200;
constexpr std::uint16_t Enter = 0x1C0D;
constexpr std::uint16_t CtrlEnter = 0x1C0A;  // Ctrl-J
constexpr std::uint16_t Escape = 0x011B;
constexpr std::uint16_t Tab = 0x0F09;
constexpr std::uint16_t ShiftTab = 0x0F00;
constexpr std::uint16_t Space = 0x3920;
constexpr std::uint16_t Backspace = 0x0E08;
// The keypad's grey keys and its Enter.
constexpr std::uint16_t GreyPlus = 0x4E2B;
constexpr std::uint16_t GreyMinus = 0x4A2D;
constexpr std::uint16_t GreyStar = 0x372A;
constexpr std::uint16_t KeypadEnter = Enter;
constexpr std::uint16_t MouseLeft = 0xEF00;
constexpr std::uint16_t MouseRight = 0xEE00;
constexpr std::uint16_t MouseBoth = 0xED00;
// Not PC keys: one notch of the mouse wheel, up (away from the user) or down.
constexpr std::uint16_t WheelUp = 0xEC00;
constexpr std::uint16_t WheelDown = 0xEB00;
// Not a key: the terminal changed its size; the screen has the new size and
// is blank, and whoever shows something redraws it.
constexpr std::uint16_t ScreenResized = 0xFFFF;

// The key word of a control or printable character typed alone.
constexpr std::uint16_t Char(char c) {
    return static_cast<std::uint8_t>(c);
}
constexpr std::uint16_t Ctrl(char letter) {
    return static_cast<std::uint16_t>(letter & 0x1F);
}
}  // namespace Key

// Screen cell of the last mouse button read (1-based; 0 when none yet).
struct MousePoint {
    int Row = 0;
    int Column = 0;
};

// Where keys and mouse buttons come from.
class KeySource {
public:
    virtual ~KeySource() = default;
    // Waits for the next key or mouse button.
    virtual std::uint16_t ReadKey() = 0;
    virtual bool KeyAvailable() = 0;
    virtual MousePoint LastMousePoint() const = 0;
};
