#pragma once
#include <cstddef>
#include <string>

// Collects formatted writes into one text of at most 255 characters, then
// hands it out. Output past the limit is dropped.
class StringTextDevice {
public:
    static constexpr std::size_t Capacity = 255;

    // Text right-aligned in width characters (padded on the left); 0 = as is.
    void WriteText(const std::string& text, std::size_t width = 0);
    // Text padded with blanks on the right to width characters; longer stays whole.
    void WritePadded(const std::string& text, std::size_t width);
    void WriteNumber(long long value, std::size_t width = 0);
    void WriteChar(char c);

    // The text written since the last take; the device is then empty.
    std::string TakeDeviceText();

private:
    void Append(const std::string& text);
    std::string Text;
};
