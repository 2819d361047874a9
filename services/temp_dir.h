#pragma once
#include <string>

// TempDir from the value of TEMP: "" (the current directory) or a directory
// path ending in "/".
std::string StartTempDir(const std::string& tempValue);

// A path that is a directory and can be entered. "" counts as one. The
// current directory is never changed.
bool IsDirectory(const std::string& path);
