/*
 * Reads one comment line and drops a trailing CR, so CR LF and LF lines give the same comment.
 */
#include "archivers/comment_input.h"

bool ReadCommentLine(std::istream& in, std::string& comment) {
    comment.clear();
    if (!std::getline(in, comment))
        return false;
    if (!comment.empty() && comment.back() == '\r')
        comment.pop_back();
    return true;
}
