#pragma once
#include <string>

// Finds an outside program: in programDir (the running program's own
// directory), then in each absolute directory of pathValue (split at ":").
// The current directory is never searched, and neither are relative or
// empty PATH entries, which name it or places under it. Only executable
// regular files count. The full name found, or "" when there is none.
[[nodiscard]] std::string FindProgram(const std::string& name,
                                      const std::string& programDir,
                                      const std::string& pathValue);
