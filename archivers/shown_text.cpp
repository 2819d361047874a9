/*
 * Escapes terminal control bytes in text that is printed: AppendEscape writes one byte as "\x" and
 * two upper-case hex digits, and ShownText calls it for each C0 byte, for DEL, and for both bytes
 * of a C1 character written as UTF-8.
 */
#include "archivers/shown_text.h"

namespace {

void AppendEscape(std::string& shown, unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += digits[byte >> 4];
    shown += digits[byte & 0x0F];
}

}  // namespace

std::string ShownText(const std::string& text) {
    std::string shown;
    // Escaping only lengthens the text, so the input size is a lower bound.
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(shown, byte);
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: C1 controls, CSI among them.
            AppendEscape(shown, byte);
            AppendEscape(shown, static_cast<unsigned char>(text[++i]));
        } else {
            shown += text[i];
        }
    }
    return shown;
}
