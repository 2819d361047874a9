/*
 * Splits host bytes into characters: a valid UTF-8 sequence, else a single byte read as code page
 * 437. Utf8Sequence is the one validator; CharBytes, CharCount and CutChars build counting and
 * cutting on it, so padding and length limits never split a sequence. Lower-casing and decoding
 * walk the text with the same validator and send each invalid byte through the code page 437
 * tables instead.
 */
#include "services/text_chars.h"

#include "platform/unicode.h"

namespace {

// A continuation byte has the pattern 10xxxxxx; the mask keeps the top two bits.
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at pos and its code point; 0 when the
// bytes there are not one (overlong forms, surrogates and values past
// U+10FFFF are not valid).
std::size_t Utf8Sequence(const std::string& text, std::size_t pos, char32_t& code) {
    const std::size_t size = text.size();
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // C0 and C1 are left out because they could only start overlong two-byte forms; 0x80 to 0xBF
    // (stray continuations) and F5 upward also reach the else branch and give 0. The lead's low
    // bits become the top bits of the value.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before any continuation is read, so a sequence cut off by the end of the text never
    // reads past size: a lone E2 as the last byte gives 0.
    if (size - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if (!IsContinuation(next))
            return 0;
        // Each continuation adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    // minimum rejects overlong forms such as E0 80 80 (value 0, below 0x800); F4 90 80 80 passes
    // the lead test but builds 0x110000, past the limit.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code = value;
    return length;
}

// Code page 437 capitals and their small letters.
unsigned char LowerCp437(unsigned char b) {
    switch (b) {
    case 0x80:
        return 0x87;
    case 0x8E:
        return 0x84;
    case 0x8F:
        return 0x86;
    case 0x90:
        return 0x82;
    case 0x92:
        return 0x91;
    case 0x99:
        return 0x94;
    case 0x9A:
        return 0x81;
    case 0xA5:
        return 0xA4;
    default:
        return b;
    }
}

// Unicode for code page 437: the PC glyphs of the control range, then 0x7F to 0xFF.
constexpr char32_t LowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t HighGlyphs[129] = {
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF,
    0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1,
    0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593,
    0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5,
    0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264,
    0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

std::size_t CharBytes(const std::string& text, std::size_t pos) {
    // Past the end gives 0, which stops the callers' loops; an invalid byte counts as a character
    // of one byte, so every walk advances.
    if (pos >= text.size())
        return 0;
    char32_t code;
    const std::size_t length = Utf8Sequence(text, pos, code);
    return length == 0 ? 1 : length;
}

std::size_t CharCount(const std::string& text) {
    std::size_t count = 0;
    // Each step moves at least one byte, so the loop ends; "a", a lone FF and a two-byte sequence
    // count three.
    for (std::size_t pos = 0; pos < text.size(); pos += CharBytes(text, pos))
        ++count;
    return count;
}

std::string CutChars(const std::string& text, std::size_t count) {
    std::size_t pos = 0;
    // A text shorter than count comes back whole; the cut always falls on a character boundary.
    for (std::size_t n = 0; n < count && pos < text.size(); ++n)
        pos += CharBytes(text, pos);
    return text.substr(0, pos);
}

std::string PadRight(const std::string& text, std::size_t width) {
    // Characters, not bytes, are counted: a two-byte é padded to width 3 gets two blanks.
    const std::size_t count = CharCount(text);
    if (count >= width)
        return text;
    return text + std::string(width - count, ' ');
}

std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t count = CharCount(text);
    if (count >= width)
        return text;
    return std::string(width - count, ' ') + text;
}

void LowerInPlace(std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t code;
        const std::size_t length = Utf8Sequence(text, pos, code);
        // An invalid byte is a code page 437 character and is lowered by that table.
        if (length == 0) {
            text[pos] = static_cast<char>(LowerCp437(static_cast<unsigned char>(text[pos])));
            ++pos;
        } else if (length == 1) {
            const char c = text[pos];
            if (c >= 'A' && c <= 'Z')
                text[pos] = static_cast<char>(c - 'A' + 'a');
            ++pos;
        } else {
            // Only a lower case of the same encoded length keeps byte offsets stable.
            const std::string lower = EncodeUtf8(SimpleLowerCase(code));
            if (lower.size() == length)
                text.replace(pos, length, lower);
            pos += length;
        }
    }
}

std::string LowerText(const std::string& text) {
    std::string result = text;
    LowerInPlace(result);
    return result;
}

// Unlike LowerText, every byte from 0x80 up is left unchanged.
std::string FoldAscii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string UpperAscii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

char32_t Cp437ToUnicode(unsigned char byte) {
    // Bytes 0x20 to 0x7E are their own code points; 0x7F to 0xFF index HighGlyphs from 0, which is
    // why it holds 129 entries.
    if (byte < 0x20)
        return LowGlyphs[byte];
    if (byte < 0x7F)
        return byte;
    return HighGlyphs[byte - 0x7F];
}

std::u32string DecodeText(const std::string& text) {
    std::u32string result;
    // Reserving by bytes suffices: a text never decodes into more code points than it has bytes.
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t code;
        const std::size_t length = Utf8Sequence(text, pos, code);
        if (length == 0) {
            result += Cp437ToUnicode(static_cast<unsigned char>(text[pos]));
            ++pos;
        } else {
            result += code;
            pos += length;
        }
    }
    return result;
}
