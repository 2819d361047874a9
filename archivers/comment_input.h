#pragma once
#include <istream>
#include <string>

// One comment line from in: the bytes up to LF, without the line end (LF or
// CR LF); every other byte is kept as it is. False when the input has no
// more lines, which leaves the name without a comment.
bool ReadCommentLine(std::istream& in, std::string& comment);
