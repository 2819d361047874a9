#pragma once
#include <string>

// The --version line of program: its name, the project and its version.
std::string VersionLine(const std::string& program);
