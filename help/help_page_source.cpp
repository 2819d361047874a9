/*
 * Turns the line-based page source described in the header into a HelpPage. SplitLines cuts the
 * text into lines, and ParseHelpPageSource applies directives in order and hands each other line
 * to ParseRow. ParseRow decodes the UTF-8 via DecodeText, applies the brace attribute marks and
 * pads the row to the page width. Because each row is sized with the width in force when it is
 * read, @size is refused after the first row; at the end the rows are joined and the missing ones
 * filled with blanks.
 */
#include "help/help_page_source.h"

#include <sstream>
#include <vector>
#include "platform/unicode.h"
#include "services/text_chars.h"

namespace {
int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A' + 10);
    return -1;
}

// Reads two hex digits at pos, high digit first: 1F gives 1*16 + 15 = 0x1F. Fails when fewer than
// two characters remain.
bool ParseAttr(const std::u32string& text, std::size_t pos, std::uint8_t& attr) {
    if (pos + 2 > text.size())
        return false;
    int high = HexDigit(text[pos]), low = HexDigit(text[pos + 1]);
    if (high < 0 || low < 0)
        return false;
    attr = static_cast<std::uint8_t>(high * 16 + low);
    return true;
}

// A CR is dropped only when it stands before a newline. Empty lines in the middle are kept as
// blank rows, but a final newline adds no empty line after it.
std::vector<std::string> SplitLines(const std::string& source) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : source) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Cells of one row; false with message on a markup or width error.
bool ParseRow(const std::string& bytes,
              std::uint8_t rowAttr,
              int width,
              std::vector<HelpCell>& cells,
              std::string& message) {
    std::u32string text = DecodeText(bytes);
    std::uint8_t attr = rowAttr;
    cells.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Three cases follow an opening brace: a second brace gives one literal brace cell, a
        // closing brace restores rowAttr, and anything else must be two hex digits and a closing
        // brace. For a{1F}b the cells are a in rowAttr and b in 0x1F.
        if (c == U'{') {
            if (i + 1 < text.size() && text[i + 1] == U'{') {
                ++i;
            } else if (i + 1 < text.size() && text[i + 1] == U'}') {
                attr = rowAttr;
                ++i;
                continue;
            } else {
                std::uint8_t value = 0;
                // ParseAttr ensures that two characters follow the brace; the extra test makes
                // sure the closing brace at i+3 exists before it is read.
                if (!ParseAttr(text, i + 1, value) || i + 3 >= text.size() || text[i + 3] != U'}') {
                    message = "bad attribute mark (write {XX}, {} or {{)";
                    return false;
                }
                attr = value;
                i += 3;
                continue;
            }
        }
        // Control characters, and anything DisplayWidth does not rate at exactly one column, are
        // refused, since each cell shows one column.
        if (c < 0x20 || DisplayWidth(c) != 1) {
            message = "a character that does not take exactly one column";
            return false;
        }
        cells.push_back(HelpCell{c, attr});
    }
    // The width is checked against cells, not bytes, so marks and multibyte UTF-8 do not count.
    // Shorter rows are padded in rowAttr, not in the attribute of a mark.
    if (static_cast<int>(cells.size()) > width) {
        message = "row longer than the page (" + std::to_string(cells.size()) + " > " + std::to_string(width) + ")";
        return false;
    }
    cells.resize(static_cast<std::size_t>(width), HelpCell{U' ', rowAttr});
    return true;
}
}  // namespace

bool ParseHelpPageSource(const std::string& source, HelpPage& page, HelpSourceError& error) {
    HelpPage result;
    result.Width = 80;
    result.Height = 24;
    std::uint8_t attr = 0x07;
    std::vector<std::vector<HelpCell>> rows;
    std::vector<std::string> lines = SplitLines(source);
    auto fail = [&](int line, const std::string& message) {
        error = HelpSourceError{line, message};
        return false;
    };
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        int lineNumber = static_cast<int>(n + 1);
        std::string rowText = line;
        // A line starting with @@ becomes a row with one @ dropped; every other line starting with
        // @ is a directive and never a row.
        if (!line.empty() && line[0] == '@') {
            if (line.size() >= 2 && line[1] == '@') {
                rowText = line.substr(1);
            } else {
                std::istringstream words(line.substr(1));
                std::string directive;
                // Extraction skips spaces, so a space after the @ changes nothing, and words after
                // the expected ones are not checked. A lone @ gives an empty directive and the
                // unknown-directive error.
                words >> directive;
                // Both @# and @#text count as comments.
                if (directive == "#" || directive.rfind("#", 0) == 0)
                    continue;
                if (directive == "page") {
                    if (!(words >> result.Name))
                        return fail(lineNumber, "@page needs a name");
                } else if (directive == "position") {
                    // Both values must parse and be at least 1; the position may be set at any
                    // point in the source.
                    if (!(words >> result.Column >> result.Row) || result.Column < 1 || result.Row < 1)
                        return fail(lineNumber, "@position needs a column and a row from 1 on");
                } else if (directive == "size") {
                    // Rows already parsed were padded to the old width, so a new width would
                    // misalign them.
                    if (!rows.empty())
                        return fail(lineNumber, "@size must come before the rows");
                    if (!(words >> result.Width >> result.Height) || result.Width < 1 || result.Height < 1 ||
                        result.Width > 1000 || result.Height > 1000)
                        return fail(lineNumber, "@size needs a width and a height from 1 to 1000");
                } else if (directive == "attr") {
                    std::string hex;
                    words >> hex;
                    std::uint8_t value = 0;
                    // Exactly two characters are required, so 7 or 007 fail.
                    if (hex.size() != 2 || !ParseAttr(DecodeText(hex), 0, value))
                        return fail(lineNumber, "@attr needs two hex digits");
                    attr = value;
                } else {
                    return fail(lineNumber, "unknown directive @" + directive);
                }
                continue;
            }
        }
        // Checked before parsing, so the error names the first row that does not fit.
        if (static_cast<int>(rows.size()) >= result.Height)
            return fail(lineNumber, "more rows than the page holds");
        std::vector<HelpCell> cells;
        std::string message;
        if (!ParseRow(rowText, attr, result.Width, cells, message))
            return fail(lineNumber, message);
        rows.push_back(std::move(cells));
    }
    // The Line value 0 marks an error of the whole source rather than of one line.
    if (result.Name.empty())
        return fail(0, "no @page name");
    // Every row is exactly Width cells, so joining them puts each row where HelpPage::At looks for
    // it. Rows not given are blanks in the last @attr value.
    for (const auto& row : rows)
        result.Cells.insert(result.Cells.end(), row.begin(), row.end());
    result.Cells.resize(static_cast<std::size_t>(result.Width) * result.Height, HelpCell{U' ', attr});
    page = std::move(result);
    return true;
}
