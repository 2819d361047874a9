#pragma once
#include <functional>
#include <optional>
#include <string>
#include "platform/terminal_text_output.h"
#include "services/program_exit.h"

// What the outcome line may name, filled in as the run gets to know it.
struct BuilderOutcome {
    std::string ArchiveName;
    std::string HeaderPath;
    int ZipErrorLevel = 0;
};

// The one line the builder ends with for an exit code, if any.
std::optional<std::string> OutcomeLine(int code, const BuilderOutcome& outcome);

// Shows the help pages and the version box (the usage exit); with
// plainText, as plain text on standard output whatever the terminal.
using UsageHook = std::function<void(bool plainText)>;

// The line "--version" writes.
std::string VersionLine();

// The line on standard error for an exit whose code has no outcome line:
// the program, what failed, why, and the path involved (the exit's, else
// the listed files' HeaderPath).
std::string FailureLine(const ProgramExit& end, const BuilderOutcome& outcome);

// The builder's one exit procedure, run exactly once whatever the way out.
// An exit that asks for the usage help runs the usage hook, after its
// usage-error line on errors, if any; one that asks for the version writes
// VersionLine to out. Otherwise code 0 writes nothing. Every other code
// writes its outcome line to out, below what the normal screen shows (the
// normal screen is never cleared); a code without one gets its FailureLine
// on errors instead, except 210, whose status line was written already.
void BuilderExit(const ProgramExit& end,
                 const BuilderOutcome& outcome,
                 const UsageHook& showUsage,
                 TextOutput& out,
                 TextOutput& errors);
