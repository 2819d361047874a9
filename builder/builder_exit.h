#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>

// What the outcome line may name, filled in as the run gets to know it.
struct BuilderOutcome {
    std::string ArchiveName;
    std::string HeaderPath;
    int ZipErrorLevel = 0;
};

// The one line the builder ends with for an exit code, if any.
std::optional<std::string> OutcomeLine(int code, const BuilderOutcome& outcome);

// Shows how to call the program (the usage exit, code 5).
using UsageHook = std::function<void()>;

// A short plain usage text.
void WritePlainUsage(std::ostream& out);

// The builder's one exit procedure: clears the normal screen for every code
// but 0 and 5, then writes the outcome line, or runs the usage hook for 5.
// Run exactly once, whatever the way out.
void BuilderExit(int code, const BuilderOutcome& outcome, const UsageHook& showUsage, std::ostream& out);
