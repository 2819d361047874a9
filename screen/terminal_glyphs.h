#pragma once

// Stand-ins for terminals whose character set is not UTF-8: the programs'
// own glyphs (frames, arrows, marker, mouse cell) must still show, and
// nothing may be written that such a terminal cannot show.

// The VT100 line-drawing letter of a box, arrow or block character (as used
// by the terminal's alternate character set), or 0 when it has none.
char LineDrawingLetter(char32_t c);
// A plain ASCII character for any code point (ASCII stays itself; '?' when
// nothing fits).
char AsciiStandIn(char32_t c);
