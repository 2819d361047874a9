#pragma once
#include <string>
#include <vector>

// Looks for name in each of dirs in turn. Only regular files count; with
// executable, only executable ones. A directory that is not absolute is
// skipped: the current directory is never searched, as a file planted there
// must not run or take over. On success fullName is the name found, else
// name unchanged.
[[nodiscard]] bool FindInDirectories(const std::string& name,
                                     std::string& fullName,
                                     const std::vector<std::string>& dirs,
                                     bool executable);

// The directories of a PATH value, split at ":" (empty entries skipped).
std::vector<std::string> PathDirectories(const std::string& pathValue);

// Looks for name in programDir, then along pathValue (FindInDirectories).
[[nodiscard]] bool FindOnPath(const std::string& name,
                              std::string& fullName,
                              const std::string& programDir,
                              const std::string& pathValue,
                              bool executable);

// What to run: the words of the command line, and for a run through the
// interpreter the file given to it as standard input ("<").
struct ProgramCommand {
    std::vector<std::string> Words;
    std::string InputFile;
};

// Quotes one word for the interpreter so that it arrives as one argument, unchanged.
std::string QuoteForShell(const std::string& word);

// Through the interpreter: interpreter (COMSPEC; "" stands for /bin/sh) runs
// "-c" and the quoted words, with "<" InputFile when given. Direct: Words[0] is
// the program's path and the words are its argument vector. Result: 0, the
// DOS load code, or the program's non-zero exit status (128 + signal).
[[nodiscard]] int RunProgram(const ProgramCommand& command, bool throughInterpreter, const std::string& interpreter);
