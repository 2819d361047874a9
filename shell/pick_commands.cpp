/*
 * Turns keys into pick window commands. A key with a nonzero low byte is read as a character or
 * control code, the rest through the named keys of Key. Ctrl-K and Ctrl-Q store a prefix in
 * PendingPrefix, and the next key of any kind goes to SecondKey, so a two-key command spans two
 * calls. ViewOnly turns off searching and marking all, and turns Mark into Toggle; without Mouse
 * the mouse buttons do nothing.
 */
#include "shell/pick_commands.h"

#include "screen/terminal_keys.h"

namespace {
// The control code of the second key of a two-key command: Ctrl-B, b and B
// all give 0x02.
int ControlCode(std::uint16_t key) {
    // Only the low byte counts; a key whose low byte is 0 gives 0.
    int c = key & 0xFF;
    if (c < 0x20)
        return c;
    // Masking to five bits gives both cases of a letter one control code: 'k' (0x6B) and 'K'
    // (0x4B) both give 0x0B.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return c & 0x1F;
    return -1;
}
}  // namespace

PickCommand PickKeyTable::SecondKey(char prefix, std::uint16_t key) const {
    int code = ControlCode(key);
    // Any prefix but 'K' is read as 'Q'; a second key that fits neither table gives None.
    if (prefix == 'K') {
        if (code == Key::Ctrl('B'))
            return PickCommand::BlockBegin;
        if (code == Key::Ctrl('K'))
            return PickCommand::BlockEnd;
        if (code == Key::Ctrl('H'))
            return PickCommand::UnmarkAll;
    } else {
        if (code == Key::Ctrl('R'))
            return PickCommand::FirstRow;
        if (code == Key::Ctrl('C'))
            return PickCommand::LastRow;
    }
    return PickCommand::None;
}

PickCommand PickKeyTable::CommandFor(std::uint16_t key) {
    // The prefix is cleared before the second key is looked at, so any second key, even an unknown
    // one, ends the two-key command.
    if (PendingPrefix != 0) {
        char prefix = PendingPrefix;
        PendingPrefix = 0;
        return SecondKey(prefix, key);
    }
    int c = key & 0xFF;
    // A nonzero low byte is handled as a character or control code; only keys whose low byte is 0
    // reach the named-key switch.
    if (c != 0) {
        switch (c) {
        case 0x05:
        case 0x17:
            return PickCommand::Up;  // Ctrl-E, Ctrl-W
        case 0x18:
        case 0x1A:
            return PickCommand::Down;  // Ctrl-X, Ctrl-Z
        case 0x13:
            return PickCommand::Left;  // Ctrl-S
        case 0x04:
            return PickCommand::Right;  // Ctrl-D
        case 0x12:
            return PickCommand::PageUp;  // Ctrl-R
        case 0x03:
            return PickCommand::PageDown;  // Ctrl-C
        case 0x0B:
            PendingPrefix = 'K';
            return PickCommand::Prefix;
        case 0x11:
            PendingPrefix = 'Q';
            return PickCommand::Prefix;
        case 0x0A:
            return PickCommand::ToggleAll;  // Ctrl-Enter
        case 0x0D:
            return PickCommand::Accept;
        case 0x1B:
            return PickCommand::Abandon;
        case ' ':
            return PickCommand::Toggle;
        case '+':
            return ViewOnly ? PickCommand::Toggle : PickCommand::Mark;
        case '-':
            return PickCommand::Unmark;
        case '*':
            return ViewOnly ? PickCommand::None : PickCommand::ToggleAll;
        default:
            break;
        }
        // Any other byte from 0x20 up, including those above 0x7F, starts a search unless the list
        // is view-only; the remaining control codes do nothing.
        if (c >= 0x20)
            return ViewOnly ? PickCommand::None : PickCommand::Search;
        return PickCommand::None;
    }
    switch (key) {
    case Key::Up:
        return PickCommand::Up;
    case Key::Down:
        return PickCommand::Down;
    case Key::Left:
        return PickCommand::Left;
    case Key::Right:
        return PickCommand::Right;
    case Key::PageUp:
        return PickCommand::PageUp;
    case Key::PageDown:
        return PickCommand::PageDown;
    case Key::Home:
        return PickCommand::FirstRow;
    case Key::End:
        return PickCommand::LastRow;
    case Key::Insert:
        return PickCommand::Mark;
    case Key::Delete:
        return PickCommand::Unmark;
    case Key::F1:
        return PickCommand::Help;
    case Key::F7:
        return PickCommand::BlockBegin;
    case Key::F8:
        return PickCommand::BlockEnd;
    case Key::MouseLeft:
        return Mouse ? PickCommand::MouseSelect : PickCommand::None;
    case Key::MouseRight:
        return Mouse ? PickCommand::Abandon : PickCommand::None;
    // The wheel only moves the highlight, so it works in a list for looking too.
    case Key::WheelUp:
        return PickCommand::WheelUp;
    case Key::WheelDown:
        return PickCommand::WheelDown;
    default:
        return PickCommand::None;
    }
}
