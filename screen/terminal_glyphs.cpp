/*
 * Maps the Unicode code points used for frames, arrows, markers and blocks to two fallbacks held
 * in one table: a letter of the terminal's VT100 line-drawing set and a plain ASCII character.
 * LineDrawingLetter and AsciiStandIn both look code points up through FindGlyph, a linear search
 * where the first matching row wins. AsciiStandIn adds tiers around the table: printable ASCII
 * passes through untouched, and box-drawing code points the table lacks become '+' before anything
 * else becomes '?'.
 */
#include "screen/terminal_glyphs.h"

namespace {
// One table row: the code point, its line-drawing letter (0 when it has none) and the ASCII
// character used otherwise.
struct GlyphRow {
    char32_t Char;
    char Letter;  // line-drawing letter, 0 for none
    char Ascii;
};

constexpr GlyphRow Glyphs[] = {
    {U'\u2500', 'q', '-'}, {U'\u2550', 'q', '='},  // horizontal
    {U'\u2502', 'x', '|'}, {U'\u2551', 'x', '|'},  // vertical
    {U'\u250C', 'l', '+'}, {U'\u2554', 'l', '+'}, {U'\u2552', 'l', '+'}, {U'\u2553', 'l', '+'}, {U'\u2510', 'k', '+'},
    {U'\u2557', 'k', '+'}, {U'\u2555', 'k', '+'}, {U'\u2556', 'k', '+'}, {U'\u2514', 'm', '+'}, {U'\u255A', 'm', '+'},
    {U'\u2558', 'm', '+'}, {U'\u2559', 'm', '+'}, {U'\u2518', 'j', '+'}, {U'\u255D', 'j', '+'}, {U'\u255B', 'j', '+'},
    {U'\u255C', 'j', '+'}, {U'\u251C', 't', '+'}, {U'\u2560', 't', '+'}, {U'\u255E', 't', '+'}, {U'\u255F', 't', '+'},
    {U'\u2524', 'u', '+'}, {U'\u2563', 'u', '+'}, {U'\u2561', 'u', '+'}, {U'\u2562', 'u', '+'}, {U'\u252C', 'w', '+'},
    {U'\u2566', 'w', '+'}, {U'\u2564', 'w', '+'}, {U'\u2565', 'w', '+'}, {U'\u2534', 'v', '+'}, {U'\u2569', 'v', '+'},
    {U'\u2567', 'v', '+'}, {U'\u2568', 'v', '+'}, {U'\u253C', 'n', '+'}, {U'\u256C', 'n', '+'}, {U'\u256A', 'n', '+'},
    {U'\u256B', 'n', '+'}, {U'\u2191', '-', '^'}, {U'\u25B2', '-', '^'},                         // up arrow
    {U'\u2193', '.', 'v'}, {U'\u25BC', '.', 'v'},                                                // down arrow
    {U'\u2192', '+', '>'}, {U'\u25BA', '+', '>'},                                                // right arrow, marker
    {U'\u2190', ',', '<'}, {U'\u25C4', ',', '<'}, {U'\u2666', '`', '*'}, {U'\u25C6', '`', '*'},  // diamond: mouse cell
    {U'\u2591', 'a', '#'}, {U'\u2592', 'a', '#'}, {U'\u2593', 'a', '#'}, {U'\u2588', '0', '#'}, {U'\u00B7', '~', '.'},
    {U'\u2022', '~', '*'}, {U'\u00B0', 'f', 'o'}, {U'\u00B1', 'g', '+'}, {U'\u2195', 0, '|'},   {U'\u2194', 0, '-'},
    {U'\u263A', 0, ':'},   {U'\u263B', 0, ':'},   {U'\u2665', 0, '*'},   {U'\u2663', 0, '*'},   {U'\u2660', 0, '*'},
    {U'\u25CB', 0, 'o'},   {U'\u00A0', 0, ' '},
};

// Returns a pointer into the static table, which lives for the whole program, or nullptr when the
// code point is not listed.
const GlyphRow* FindGlyph(char32_t c) {
    for (const GlyphRow& row : Glyphs)
        if (row.Char == c)
            return &row;
    return nullptr;
}
}  // namespace

char LineDrawingLetter(char32_t c) {
    const GlyphRow* row = FindGlyph(c);
    // An unlisted code point gives 0, the same as a listed row without a letter, so the caller
    // cannot tell the two apart and falls back to AsciiStandIn either way.
    return row ? row->Letter : 0;
}

char AsciiStandIn(char32_t c) {
    // Space through tilde return themselves without a lookup; control characters and DEL go on to
    // the table, which lists none of them, and end as '?'.
    if (c >= 0x20 && c < 0x7F)
        return static_cast<char>(c);
    const GlyphRow* row = FindGlyph(c);
    if (row)
        return row->Ascii;
    if (c >= 0x2500 && c < 0x2580)
        return '+';  // other box-drawing pieces
    return '?';
}
