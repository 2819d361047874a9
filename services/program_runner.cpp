#include "services/program_runner.h"

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

bool Qualifies(const std::string& candidate, bool executable) {
    return executable ? IsExecutableFile(candidate) : IsRegularFile(candidate);
}

}  // namespace

bool FindOnPath(const std::string& name,
                std::string& fullName,
                const std::string& programDir,
                const std::string& pathValue,
                bool executable) {
    fullName = name;
    if (name.empty())
        return false;

    std::vector<std::string> candidates{name};
    if (!programDir.empty())
        candidates.push_back(WithTrailingSlash(programDir) + name);
    std::size_t pos = 0;
    while (pos <= pathValue.size()) {
        auto end = pathValue.find(':', pos);
        if (end == std::string::npos)
            end = pathValue.size();
        const std::string entry = pathValue.substr(pos, end - pos);
        if (!entry.empty())
            candidates.push_back(WithTrailingSlash(entry) + name);
        pos = end + 1;
    }

    for (const std::string& candidate : candidates) {
        if (Qualifies(candidate, executable)) {
            fullName = candidate;
            return true;
        }
    }
    return false;
}

std::string QuoteForShell(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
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
    return SpawnAndWait({interpreter.empty() ? std::string("/bin/sh") : interpreter, "-c", line});
}
