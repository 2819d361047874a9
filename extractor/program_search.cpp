/*
 * Tries the program's own directory, then each PATH entry in order, returning the first executable
 * candidate.
 */
#include "extractor/program_search.h"

#include "platform/file_system.h"
#include "platform/paths.h"

std::string FindProgram(const std::string& name, const std::string& programDir, const std::string& pathValue) {
    // A relative program directory is skipped like a relative PATH entry.
    if (!programDir.empty() && programDir.front() == '/') {
        const std::string candidate = WithTrailingSlash(programDir) + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    std::size_t pos = 0;
    // The <= yields a final empty entry after a trailing ':', e.g. "/bin:" gives "/bin" then "",
    // which is skipped.
    while (pos <= pathValue.size()) {
        std::size_t end = pathValue.find(':', pos);
        if (end == std::string::npos)
            end = pathValue.size();
        const std::string entry = pathValue.substr(pos, end - pos);
        pos = end + 1;
        if (entry.empty() || entry.front() != '/')
            continue;
        const std::string candidate = WithTrailingSlash(entry) + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}
