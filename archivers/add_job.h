#pragma once
#include <istream>
#include <ostream>

#include "archivers/zip_command.h"

// pkzip's add: every input is checked before the archive changes, then the
// new archive replaces the old one in a single step, or nothing changes
// (through a symlink, the file it leads to is replaced).
// Comments come from commentInput (with -c); progress lines go to out,
// problems to err. Returns the exit status; fatal failures end the program
// through EndProgram.
[[nodiscard]] int RunAddJob(const ZipCommand& command,
                            std::istream& commentInput,
                            std::ostream& out,
                            std::ostream& err);
