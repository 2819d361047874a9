/*
 * Answers the screen's Unicode questions: lower case, column width, combining marks and UTF-8
 * bytes. Case and width come from one C.UTF-8 (or C.utf8) locale object made on first use. Where
 * neither locale exists, non-ASCII code points keep their case and take one column.
 */
#include "platform/unicode.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

namespace {

// The case and width tables come from the C library's UTF-8 locale, made once
// and never changed, so the results do not depend on the user's locale.
locale_t Utf8Locale() {
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (made == static_cast<locale_t>(nullptr)) {
            made = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        }
        return made;
    }();
    return locale;
}

bool IsAsciiCapital(char32_t c) {
    return c >= U'A' && c <= U'Z';
}

}  // namespace

char32_t SimpleLowerCase(char32_t c) {
    if (c < 0x80) {
        // ASCII needs no locale: 'A' (0x41) plus 0x20 gives 'a' (0x61).
        return IsAsciiCapital(c) ? c + (U'a' - U'A') : c;
    }
    // Values past the last code point come back unchanged and are never passed to towlower_l.
    if (c > 0x10FFFF) {
        return c;
    }
    const locale_t locale = Utf8Locale();
    if (locale == static_cast<locale_t>(nullptr)) {
        return c;
    }
    const wint_t lower = towlower_l(static_cast<wint_t>(c), locale);
    return static_cast<char32_t>(lower);
}

int DisplayWidth(char32_t c) {
    if (c < 0x7F) {
        return 1;
    }
    const locale_t locale = Utf8Locale();
    if (locale == static_cast<locale_t>(nullptr) || c > 0x10FFFF) {
        return 1;
    }
    // wcwidth has no locale argument: switch this thread's locale around the call.
    const locale_t previous = uselocale(locale);
    const int width = wcwidth(static_cast<wchar_t>(c));
    uselocale(previous);
    // wcwidth gives -1 for non-printable code points; they count as one column.
    return width < 0 ? 1 : width;
}

bool IsCombiningMark(char32_t c) {
    // Code points below U+0300 are never marks; above it, only those of width 0 can be.
    if (c < 0x300 || DisplayWidth(c) != 0)
        return false;
    const bool format = c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
                        (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
                        (c >= 0xE0000 && c <= 0xE007F);
    return !format;
}

std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes hold 11 bits: U+00E9 gives C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Four bytes: U+1F600 gives F0 9F 98 80.
        out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}
