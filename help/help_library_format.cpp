/*
 * Serializes help pages to the byte layout the header describes, parses them back, and looks pages
 * up by name with letter case ignored. The Put helpers append little-endian bytes to a string, and
 * Reader walks a string from the front with checked reads that return false instead of running
 * past its end. DecodeHelpLibrary chains those reads field by field and bounds each page's size
 * before allocating its cells. It hands pages over only after the whole input, trailing bytes
 * included, has checked out.
 */
#include "help/help_library_format.h"

#include <cstddef>

namespace {
constexpr std::uint16_t FormatVersion = 1;
constexpr char EndOfSignature = '\x1A';
constexpr int MaxPageSide = 1000;

// Keeps only the low 8 bits of value, so a length byte holds at most 255.
void PutByte(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
}
// Low byte first: 0x0102 is written as 02 01.
void PutWord(std::string& out, unsigned value) {
    PutByte(out, value);
    PutByte(out, value >> 8);
}
void PutLong(std::string& out, std::uint32_t value) {
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

// Holds a reference to the input, so it must not outlive that string; Pos only grows and never
// passes Bytes.size().
class Reader {
public:
    explicit Reader(const std::string& bytes) : Bytes(bytes) {}
    bool Byte(unsigned& value) {
        if (Pos >= Bytes.size())
            return false;
        value = static_cast<unsigned char>(Bytes[Pos++]);
        return true;
    }
    bool Word(unsigned& value) {
        unsigned low = 0, high = 0;
        if (!Byte(low) || !Byte(high))
            return false;
        value = low | (high << 8);
        return true;
    }
    bool Long(std::uint32_t& value) {
        unsigned low = 0, high = 0;
        if (!Word(low) || !Word(high))
            return false;
        value = static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
        return true;
    }
    // Pos never exceeds the size, so the subtraction cannot wrap; a short input leaves Pos and
    // text unchanged.
    bool Text(std::size_t length, std::string& text) {
        if (Bytes.size() - Pos < length)
            return false;
        text = Bytes.substr(Pos, length);
        Pos += length;
        return true;
    }
    std::size_t Left() const { return Bytes.size() - Pos; }

private:
    const std::string& Bytes;
    std::size_t Pos = 0;
};

// Folds only ASCII A to Z; every other byte, UTF-8 bytes included, is compared as it is.
char FoldLetter(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

// Cells are written in the order of page.Cells, and the decoder reads back exactly Width x Height
// of them.
std::string EncodeHelpLibrary(const std::string& signature, const std::vector<HelpPage>& pages) {
    std::string out;
    PutByte(out, static_cast<unsigned>(signature.size()));
    out += signature;
    out += EndOfSignature;
    PutWord(out, FormatVersion);
    PutWord(out, static_cast<unsigned>(pages.size()));
    for (const HelpPage& page : pages) {
        PutByte(out, static_cast<unsigned>(page.Name.size()));
        out += page.Name;
        PutWord(out, static_cast<unsigned>(page.Column));
        PutWord(out, static_cast<unsigned>(page.Row));
        PutWord(out, static_cast<unsigned>(page.Width));
        PutWord(out, static_cast<unsigned>(page.Height));
        for (const HelpCell& cell : page.Cells) {
            PutLong(out, static_cast<std::uint32_t>(cell.Char));
            PutByte(out, cell.Attr);
        }
    }
    return out;
}

HelpDecodeResult DecodeHelpLibrary(const std::string& bytes,
                                   const std::string& signature,
                                   std::vector<HelpPage>& pages) {
    Reader in(bytes);
    unsigned length = 0;
    std::string found;
    // The length byte is read first, so a signature of another length fails either at the
    // comparison or at a too short input, and both give WrongSignature.
    if (!in.Byte(length) || !in.Text(length, found) || found != signature)
        return HelpDecodeResult::WrongSignature;
    std::string mark;
    unsigned version = 0, count = 0;
    if (!in.Text(1, mark) || mark[0] != EndOfSignature || !in.Word(version) || version != FormatVersion ||
        !in.Word(count))
        return HelpDecodeResult::Damaged;
    std::vector<HelpPage> result;
    for (unsigned i = 0; i < count; ++i) {
        HelpPage page;
        unsigned nameLength = 0, column = 0, row = 0, width = 0, height = 0;
        if (!in.Byte(nameLength) || !in.Text(nameLength, page.Name) || !in.Word(column) || !in.Word(row) ||
            !in.Word(width) || !in.Word(height))
            return HelpDecodeResult::Damaged;
        // Each cell takes 5 bytes, so a page the rest of the input cannot hold is refused before
        // resize: an 80 x 24 page needs 1920 cells, 9600 bytes. The 1000 limit keeps width times
        // height small for any input; a width or height of 0 passes and gives an empty page.
        if (column < 1 || row < 1 || width > MaxPageSide || height > MaxPageSide ||
            in.Left() / 5 < static_cast<std::size_t>(width) * height)
            return HelpDecodeResult::Damaged;
        page.Column = static_cast<int>(column);
        page.Row = static_cast<int>(row);
        page.Width = static_cast<int>(width);
        page.Height = static_cast<int>(height);
        page.Cells.resize(static_cast<std::size_t>(width) * height);
        for (HelpCell& cell : page.Cells) {
            std::uint32_t c = 0;
            unsigned attr = 0;
            // Values above 0x10FFFF lie outside Unicode and mark the input as damaged.
            if (!in.Long(c) || !in.Byte(attr) || c > 0x10FFFF)
                return HelpDecodeResult::Damaged;
            cell.Char = static_cast<char32_t>(c);
            cell.Attr = static_cast<std::uint8_t>(attr);
        }
        result.push_back(std::move(page));
    }
    // Bytes after the last page count as damage too; pages stays untouched on every failure
    // because result is moved in only here.
    if (in.Left() != 0)
        return HelpDecodeResult::Damaged;
    pages = std::move(result);
    return HelpDecodeResult::Ok;
}

// Returns the first match; the pointer points into pages and stays valid only while that vector is
// not reallocated or destroyed.
const HelpPage* FindHelpPage(const std::vector<HelpPage>& pages, const std::string& name) {
    for (const HelpPage& page : pages) {
        if (page.Name.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = FoldLetter(page.Name[i]) == FoldLetter(name[i]);
        if (same)
            return &page;
    }
    return nullptr;
}
