#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A help library: a signature and stored screen pages, each a rectangle of
// character cells with the screen position it is shown at.
//
// File layout (numbers little-endian):
//   1 byte signature length, the signature, 0x1A,
//   2 bytes format version (1), 2 bytes page count, then per page:
//   1 byte name length, the name, 2 bytes each column, row, width, height
//   (column and row 1-based), then width x height cells row by row, each
//   4 bytes Unicode code point and 1 byte PC text attribute.

struct HelpCell {
    char32_t Char = U' ';
    std::uint8_t Attr = 0x07;
    bool operator==(const HelpCell&) const = default;
};

struct HelpPage {
    std::string Name;
    int Column = 1;
    int Row = 1;
    int Width = 0;
    int Height = 0;
    std::vector<HelpCell> Cells;  // Width x Height, row by row

    const HelpCell& At(int row, int column) const {  // 1-based inside the page
        return Cells[static_cast<std::size_t>((row - 1) * Width + (column - 1))];
    }
    bool operator==(const HelpPage&) const = default;
};

enum class HelpDecodeResult { Ok, WrongSignature, Damaged };

std::string EncodeHelpLibrary(const std::string& signature, const std::vector<HelpPage>& pages);

// pages receives the library's pages when the result is Ok.
[[nodiscard]] HelpDecodeResult DecodeHelpLibrary(const std::string& bytes,
                                                 const std::string& signature,
                                                 std::vector<HelpPage>& pages);

// The page of that name (letter case ignored), or nullptr.
const HelpPage* FindHelpPage(const std::vector<HelpPage>& pages, const std::string& name);
