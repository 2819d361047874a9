#pragma once
#include <string>
#include <vector>
#include "help/help_library_format.h"
#include "shell/shell_context.h"

// The program's help pages, loaded once at start-up.
struct HelpLibrary {
    std::vector<HelpPage> Pages;
};

// Finds the help file (as named, then in programDir, then along pathValue)
// and loads it. Not found: "<prefix>: Can't find help file." and the program
// ends with MissingHelpExitCode. Unreadable or not a help library with the program's
// signature: ShowStatus with the library failure message (code 210).
HelpLibrary OpenHelpLibrary(ShellContext& context, const std::string& programDir, const std::string& pathValue);

// The exit code when no help file is found.
constexpr int MissingHelpExitCode = 0;

// The status a library that is not one (wrong signature, damaged) reports.
constexpr int BadLibraryStatus = 11;
