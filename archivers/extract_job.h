#pragma once
#include <ostream>

#include "archivers/unzip_command.h"

// pkunzip: extracts the chosen members into the target directory (or, with
// -c/-p, writes their bytes to out). Each file is written whole before it
// takes its name (linked into place from a file without a name, or written
// under a temporary name and renamed), so a failed member never leaves a half
// file under its real name; nothing is written outside the target or through a
// symlink, and never over the archive itself; members whose bytes overlap
// others' are refused. Progress lines go to out, problems to err. Returns the
// exit status of the first failure, else of a warning (0 when all went well);
// fatal failures end the program through EndProgram.
[[nodiscard]] int RunExtractJob(const UnzipCommand& command, std::ostream& out, std::ostream& err);
