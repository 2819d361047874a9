#pragma once
#include <cstdint>

// The pick window's commands, by the numbers of its command table.
enum class PickCommand : int {
    None = 0,        // an unbound key
    Search = -1,     // a printable character: incremental search
    Prefix = -2,     // Ctrl-K or Ctrl-Q: waits for the second key
    WheelUp = -3,    // a notch of the mouse wheel: three rows up
    WheelDown = -4,  // or down
    Accept = 3,
    Abandon = 4,
    MouseSelect = 6,
    UnmarkAll = 7,
    FirstRow = 8,
    LastRow = 9,
    Left = 10,
    Right = 11,
    Up = 12,
    Down = 13,
    PageUp = 18,
    PageDown = 19,
    Unmark = 25,
    Mark = 30,
    Help = 31,
    BlockBegin = 81,
    BlockEnd = 82,
    ToggleAll = 84,
    Toggle = 119,
};

// The key table: turns key words into commands, with the two-key commands
// that begin with Ctrl-K and Ctrl-Q. A key matches by its character when
// that is not 0, else by its scan code.
class PickKeyTable {
public:
    // viewOnly: '+' toggles, '*' is unbound, typed characters do nothing.
    // mouse: the mouse buttons are bound.
    PickKeyTable(bool viewOnly, bool mouse) : ViewOnly(viewOnly), Mouse(mouse) {}
    PickCommand CommandFor(std::uint16_t key);

private:
    PickCommand SecondKey(char prefix, std::uint16_t key) const;
    bool ViewOnly;
    bool Mouse;
    char PendingPrefix = 0;
};
