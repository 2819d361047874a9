#pragma once
#include <string>
#include <vector>

// Starts argv[0] (a path; it is not searched on PATH) with argv through
// posix_spawn and waits for it. The child inherits the standard streams and
// the current directory. Result: 0 when it ran and exited with status 0; the
// DOS code of the load failure when it could not be started (2 not found,
// 5 no permission, 8 no memory, 11 not a program); otherwise its exit status,
// or 128 + the signal number when a signal ended it.
[[nodiscard]] int SpawnAndWait(const std::vector<std::string>& argv);
