#pragma once
#include <string>
#include "help/help_library_format.h"

// The source of one help page, a text file kept in the repository.
//
// A line that begins with "@" is a directive; every other line is the next
// row of the page.
//   @page NAME            the page's name (required)
//   @position COLUMN ROW  where the page stands on the screen (default 1 1)
//   @size WIDTH HEIGHT    the page's size in cells (default 80 24)
//   @attr XX              PC text attribute, two hex digits, for the rows
//                         that follow and their padding (default 07)
//   @# ...                a comment
//   @@...                 a row that begins with "@" (one "@" is dropped)
// Inside a row, {XX} switches to attribute XX for the characters after it,
// {} goes back to the row's attribute and {{ is a "{". A row shorter than the
// page is padded with blanks in the row's attribute; rows not given are blank
// in the last attribute. Rows are UTF-8 text; characters that take two
// columns are refused, since a page cell holds one character.

struct HelpSourceError {
    int Line = 0;
    std::string Message;
};

// False with error filled when the source is not a valid page.
[[nodiscard]] bool ParseHelpPageSource(const std::string& source, HelpPage& page, HelpSourceError& error);
