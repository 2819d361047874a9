#pragma once
#include <string>

// A word beginning with "--" where options stand: "--help" or "--version"
// sets its flag; any other is a usage error (false, problem says which).
[[nodiscard]] bool ReadLongOption(const std::string& word, bool& showHelp, bool& showVersion, std::string& problem);
