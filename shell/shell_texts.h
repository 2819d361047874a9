#pragma once
#include <string>

// The texts by which the two programs' screen shells differ; each program
// fills one and passes it in.
struct ShellTexts {
    std::string HelpFileName;           // "vexo.hlp"
    std::string HelpSignature;          // "ZIPHELP"
    std::string MissingHelpPrefix;      // "VEXO": + ": Can't find help file."
    std::string LibraryFailureMessage;  // "VEXO: Failed to open library vexo.hlp"
    std::string VersionHeader;          // " VEXO Ver 2.01 "
};
