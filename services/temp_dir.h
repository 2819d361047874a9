#pragma once
#include <string>

// TempDir, a directory path ending in "/": TEMP when it names a directory
// that can be entered, else TMPDIR likewise, else "/tmp/". Never the
// current directory: the directory being archived or extracted into may be
// read-only, and is no place for the programs' lists.
std::string StartTempDir(const std::string& tempValue, const std::string& tmpdirValue = {});

// A path that is a directory and can be entered. "" counts as one. The
// current directory is never changed.
bool IsDirectory(const std::string& path);
