/*
 * Measures display width by decoding text to code points and adding each one's DisplayWidth;
 * padding then adds blanks for the missing columns and never cuts.
 */
#include "services/text_columns.h"

#include "platform/unicode.h"
#include "services/text_chars.h"

std::size_t TextColumns(const std::string& text) {
    std::size_t columns = 0;
    for (char32_t c : DecodeText(text))
        columns += static_cast<std::size_t>(DisplayWidth(c));
    return columns;
}

std::string PadColumns(const std::string& text, std::size_t width) {
    const std::size_t columns = TextColumns(text);
    return columns >= width ? text : text + std::string(width - columns, ' ');
}
