#pragma once
#include <string>
#include <vector>

// Looks for name as given (relative to the current directory), then in
// programDir, then in each directory of pathValue (split at ":", empty
// entries skipped). Only regular files count; with executable, only
// executable ones. On success fullName is the name found, else name unchanged.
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
