#pragma once
#include <exception>
#include <string>
#include <utility>

// What the exit procedure shows for an exit.
enum class ExitShows {
    Outcome,         // the code's outcome line, if any
    UsageHelp,       // the usage help (help pages and version box)
    PlainUsageHelp,  // the usage help as plain text on standard output
    VersionLine,     // the program's version line
};

// "End the program with code N": thrown from wherever the decision is made and
// caught once in main, which runs the outcome procedure and returns the code.
// Destructors on the way up remove temporary files and restore the terminal.
class ProgramExit : public std::exception {
public:
    explicit ProgramExit(int code) : Code(code) {}
    ProgramExit(int code, int signal) : Code(code), Signal(signal) {}
    const char* what() const noexcept override { return "program exit"; }
    int Code;
    // A termination signal that ends the program once the way up has cleaned
    // up; 0 for an ordinary end. main writes no outcome and raises it again.
    int Signal = 0;
    // The command line asked for the usage help or the version: the exit
    // procedure shows it instead of the code's line (a code may also stand
    // for a host failure).
    ExitShows Shows = ExitShows::Outcome;
    // What failed and the path involved, for the line on standard error when
    // the outcome table has none for the code; empty when not known.
    std::string What;
    std::string Path;
};

[[noreturn]] inline void EndProgram(int code) {
    throw ProgramExit(code);
}

// Ends the program with code, saying what failed on which path.
[[noreturn]] inline void EndProgramAt(int code, std::string what, std::string path) {
    ProgramExit exit(code);
    exit.What = std::move(what);
    exit.Path = std::move(path);
    throw exit;
}

// Ends the program with code unless it is 0 (success).
inline void EndProgramOnFailure(int code) {
    if (code != 0)
        EndProgram(code);
}

inline void EndProgramOnFailure(int code, const std::string& what, const std::string& path) {
    if (code != 0)
        EndProgramAt(code, what, path);
}

// Ends the program with code, showing shows; what, when not empty, is said
// on standard error first (a usage error).
[[noreturn]] inline void EndProgramShowing(int code, ExitShows shows, std::string what = {}) {
    ProgramExit exit(code);
    exit.Shows = shows;
    exit.What = std::move(what);
    throw exit;
}

// Ends the program with code and the usage help.
[[noreturn]] inline void EndProgramWithUsage(int code) {
    EndProgramShowing(code, ExitShows::UsageHelp);
}

// Ends the program because signal asked it to: the same way out as
// EndProgram, with the code a shell reports for a process that signal ended.
[[noreturn]] inline void EndProgramBySignal(int signal) {
    throw ProgramExit(128 + signal, signal);
}
