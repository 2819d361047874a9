/*
 * Case-blind selection of members by name: callers fold both pattern and name with FoldMemberName,
 * then MatchMemberPattern compares them, while IsValidUtf8 checks a name's bytes on its own.
 * Wildcards step over a whole character with CharBytes, but literal pattern bytes are compared one
 * at a time.
 */
#include "archivers/member_names.h"

#include "services/text_chars.h"

std::string FoldMemberName(const std::string& name) {
    return LowerText(name);
}

bool MatchMemberPattern(const std::string& pattern, const std::string& name) {
    // Iterative match that backtracks only to the last "*".
    std::size_t p = 0, n = 0;
    // starP is the pattern position of the last "*" seen (npos while none); starN is the name
    // position where that star's match currently ends. On a mismatch the star takes one more
    // character and matching resumes after it. Example: pattern "a*c", name "abc": the star is
    // saved with starN=1, "c" against "b" fails, the star takes "b", starN=2, then "c" matches and
    // p reaches 3.
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += CharBytes(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            starN += CharBytes(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool IsValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t value = 0, minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07u, minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3Fu);
        }
        // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values above
        // U+10FFFF and UTF-16 surrogates.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
