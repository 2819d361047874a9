#pragma once
#include <ostream>

#include "archivers/zip_command.h"

// pkzip -d: removes the named members (case-blind; a name that matches no
// member is tried again without trailing blanks). When any name matches no
// member, nothing is deleted. Progress lines go to out, problems to err.
// Returns the exit status; fatal failures end the program through EndProgram.
[[nodiscard]] int RunDeleteJob(const ZipCommand& command, std::ostream& out, std::ostream& err);
