#pragma once
#include <functional>
#include <optional>
#include <string>
#include "platform/terminal_text_output.h"

// What the outcome line may name, filled in as the run gets to know it.
struct BuilderOutcome {
    std::string ArchiveName;
    std::string HeaderPath;
    int ZipErrorLevel = 0;
    // The command line asked for help (no arguments, "?" or "h"). Code 5 is
    // also "access denied", which must not bring up the help pages.
    bool UsageRequested = false;
};

// The one line the builder ends with for an exit code, if any.
std::optional<std::string> OutcomeLine(int code, const BuilderOutcome& outcome);

// Shows the help pages and the version box (the usage exit).
using UsageHook = std::function<void()>;

// The builder's one exit procedure, run exactly once whatever the way out.
// Code 0 writes nothing. Code 5 from the command line runs the usage hook.
// Every other code clears the normal screen and writes its outcome line, if
// it has one.
void BuilderExit(int code, const BuilderOutcome& outcome, const UsageHook& showUsage, TextOutput& out);
