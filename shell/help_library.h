#pragma once
#include <string>
#include <vector>
#include "help/help_library_format.h"
#include "shell/shell_context.h"

// The program's help pages, loaded once at start-up.
struct HelpLibrary {
    std::vector<HelpPage> Pages;
};

// Finds the help file in HelpDirectories(programDir, pathValue) and loads it. Not found: "<prefix>: Can't find help
// file." and the program ends with MissingHelpExitCode. Unreadable or not a help library with the program's signature:
// ShowStatus with the library failure message (code 210).
HelpLibrary OpenHelpLibrary(ShellContext& context, const std::string& programDir, const std::string& pathValue);

// The exit code when no help file is found: a run that did nothing is no
// success, so that "vexo -a -m arc && rm -r dir" does not go on.
constexpr int MissingHelpExitCode = 2;

// Where the help file is looked for, in this order: programDir (the build
// tree keeps it beside the programs), the data directory relative to it
// (programDir/../share/vexo-talmer), the data directory fixed at
// installation, then the directories of pathValue. Never the current
// directory.
std::vector<std::string> HelpDirectories(const std::string& programDir, const std::string& pathValue);

// The status a library that is not one (wrong signature, damaged) reports.
constexpr int BadLibraryStatus = 11;
