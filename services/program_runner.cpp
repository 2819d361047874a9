/*
 * Finds programs in a list of absolute directories and runs them, either directly or as one quoted
 * command line handed to an interpreter with "-c". FindOnPath builds the list from the program's
 * own directory followed by the PATH entries and passes it to FindInDirectories, which takes the
 * first qualifying file. RunProgram hands either the words or the interpreter call to SpawnAndWait
 * and returns its result.
 */
#include "services/program_runner.h"

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

bool Qualifies(const std::string& candidate, bool executable) {
    return executable ? IsExecutableFile(candidate) : IsRegularFile(candidate);
}

}  // namespace

bool FindInDirectories(const std::string& name,
                       std::string& fullName,
                       const std::vector<std::string>& dirs,
                       bool executable) {
    fullName = name;
    // A name holding a slash is a path rather than a bare name, so nothing is searched and false
    // is returned.
    if (name.empty() || name.find('/') != std::string::npos)
        return false;
    for (const std::string& dir : dirs) {
        if (dir.empty() || dir[0] != '/')
            continue;
        const std::string candidate = WithTrailingSlash(dir) + name;
        if (Qualifies(candidate, executable)) {
            fullName = candidate;
            return true;
        }
    }
    return false;
}

std::vector<std::string> PathDirectories(const std::string& pathValue) {
    std::vector<std::string> dirs;
    std::size_t pos = 0;
    // The "<=" lets the entry after the last ":" be taken, e.g. "/bin::/usr/bin:" gives "/bin" and
    // "/usr/bin".
    while (pos <= pathValue.size()) {
        auto end = pathValue.find(':', pos);
        if (end == std::string::npos)
            end = pathValue.size();
        if (end > pos)
            dirs.push_back(pathValue.substr(pos, end - pos));
        pos = end + 1;
    }
    return dirs;
}

bool FindOnPath(const std::string& name,
                std::string& fullName,
                const std::string& programDir,
                const std::string& pathValue,
                bool executable) {
    std::vector<std::string> dirs{programDir};
    const std::vector<std::string> path = PathDirectories(pathValue);
    dirs.insert(dirs.end(), path.begin(), path.end());
    return FindInDirectories(name, fullName, dirs, executable);
}

std::string QuoteForShell(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        // Inside single quotes only the quote itself is special, so it is closed, escaped and
        // reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

int RunProgram(const ProgramCommand& command, bool throughInterpreter, const std::string& interpreter) {
    if (!throughInterpreter)
        return SpawnAndWait(command.Words);

    std::string line;
    for (const std::string& word : command.Words) {
        if (!line.empty())
            line += ' ';
        line += QuoteForShell(word);
    }
    if (!command.InputFile.empty())
        line += " <" + QuoteForShell(command.InputFile);
    // The words and any redirection travel as the single "-c" argument.
    return SpawnAndWait({interpreter.empty() ? std::string("/bin/sh") : interpreter, "-c", line});
}
