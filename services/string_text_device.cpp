#include "services/string_text_device.h"

#include <string>

#include "services/text_chars.h"

void StringTextDevice::WriteText(const std::string& text, std::size_t width) {
    Append(PadLeft(text, width));
}

void StringTextDevice::WritePadded(const std::string& text, std::size_t width) {
    Append(PadRight(text, width));
}

void StringTextDevice::WriteNumber(long long value, std::size_t width) {
    Append(PadLeft(std::to_string(value), width));
}

void StringTextDevice::WriteChar(char c) {
    Append(std::string(1, c));
}

std::string StringTextDevice::TakeDeviceText() {
    std::string taken;
    taken.swap(Text);
    return taken;
}

// The device holds one line of at most Capacity characters; what does not fit
// is dropped, and a character is never split.
void StringTextDevice::Append(const std::string& text) {
    const std::size_t used = CharCount(Text);
    if (used >= Capacity)
        return;
    Text += CutChars(text, Capacity - used);
}
