/*
 * Turns byte text into screen characters and writes the shell's fixed rows. ScreenChars decodes
 * the bytes and maps control characters through code page 437 so that they show as glyphs. The
 * writers put those characters into the cell screen, and WriteScreenTextUpTo also clips at a
 * column and attaches zero-width characters to the character before them.
 */
#include "shell/screen_text.h"

#include "platform/unicode.h"
#include "services/text_chars.h"

std::u32string ScreenChars(const std::string& bytes) {
    std::u32string chars = DecodeText(bytes);
    for (char32_t& c : chars)
        if (c < 0x20 || c == 0x7F)
            c = Cp437ToUnicode(static_cast<unsigned char>(c));
    return chars;
}

int WriteScreenText(CellScreen& screen, int row, int column, const std::string& bytes, std::uint8_t attr) {
    return screen.Write(row, column, ScreenChars(bytes), attr);
}

std::string KeyHintLine() {
    const std::string bar = "\xB3";
    return "* selects all" + bar + "\x18" + " or " + "\x19" + " Selects" + bar + "+ Marks  - Unmarks" + bar +
           "Space Toggles marks" + bar + "ENTER to end";
}

void DrawKeyHintLine(CellScreen& screen, std::uint8_t hintAttr) {
    int width = screen.Width();
    int column = 1;
    // A width of 100 blanks the whole row in the hint attribute and starts the text at column 11;
    // at 80 or less it starts at column 1.
    if (width > 80) {
        screen.Fill(1, 1, 1, width, U' ', hintAttr);
        column = (width - 80) / 2 + 1;
    }
    WriteScreenText(screen, 1, column, KeyHintLine(), hintAttr);
}

void DrawHeadingLine(CellScreen& screen, const std::string& left, const std::string& right, std::uint8_t attr) {
    WriteScreenText(screen, 2, 1, left + " ==> " + right, attr);
}

int WriteScreenTextUpTo(CellScreen& screen,
                        int row,
                        int column,
                        const std::string& bytes,
                        std::uint8_t attr,
                        int lastColumn) {
    int last = 0;  // column of the last character written, for the marks after it
    for (char32_t c : ScreenChars(bytes)) {
        int width = DisplayWidth(c);
        // A zero-width character is added as a mark to the last cell written; any that come before
        // the first written character are dropped.
        if (width == 0) {
            if (last != 0)
                screen.AddMark(row, last, c);
            continue;
        }
        // A character that would not fit whole, such as a double-width one at lastColumn, ends the
        // write.
        if (column + width - 1 > lastColumn)
            break;
        screen.Put(row, column, c, attr);
        last = column;
        column += width;
    }
    return column;
}
