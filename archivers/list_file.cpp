/*
 * Reads "@" list files into lines, and matches listed names that may have been padded with
 * trailing blanks.
 */
#include "archivers/list_file.h"

#include <cerrno>
#include <fstream>

int ReadListFile(const std::string& path, std::vector<std::string>& lines) {
    // errno is cleared first so that a stream that fails to open without setting errno reports
    // ENOENT, not a stale value.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return errno != 0 ? errno : ENOENT;
    std::string line;
    while (std::getline(in, line)) {
        // Only one CR is removed, the one from a CR LF line end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines made only of blanks are skipped. Any other line keeps its blanks; trimming is left
        // to ResolveListedName.
        if (line.find_first_not_of(' ') != std::string::npos)
            lines.push_back(line);
    }
    // Stopping at end of file is the normal way out of the loop; only bad() means a read failed.
    if (in.bad())
        return EIO;
    return 0;
}

std::string WithoutTrailingBlanks(const std::string& text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string ResolveListedName(const std::string& line,
                              const std::function<bool(const std::string&)>& accepts,
                              bool& found) {
    found = true;
    if (accepts(line))
        return line;
    std::string trimmed = WithoutTrailingBlanks(line);
    // The trimmed form is tried only when it differs and is not empty, so accepts never runs twice
    // on the same text. For example, "a.txt  " is tried as it is, then as "a.txt".
    if (trimmed != line && !trimmed.empty() && accepts(trimmed))
        return trimmed;
    found = false;
    // When the line is all blanks, trimming leaves nothing, so the line itself is returned.
    return trimmed.empty() ? line : trimmed;
}
