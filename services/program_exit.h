#pragma once
#include <exception>

// "End the program with code N": thrown from wherever the decision is made and
// caught once in main, which runs the outcome procedure and returns the code.
// Destructors on the way up remove temporary files and restore the terminal.
class ProgramExit : public std::exception {
public:
    explicit ProgramExit(int code) : Code(code) {}
    const char* what() const noexcept override { return "program exit"; }
    int Code;
};

[[noreturn]] inline void EndProgram(int code) { throw ProgramExit(code); }
