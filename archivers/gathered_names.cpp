/*
 * Gathers the names to work on: the nonblank lines of each "@" list file, in the order the files
 * are given, followed by the remaining command-line arguments. An unreadable list file ends the
 * job with MissingInput.
 */
#include "archivers/gathered_names.h"

#include "archivers/exit_codes.h"
#include "archivers/job_failure.h"
#include "archivers/list_file.h"
#include "platform/archive_files.h"

std::vector<std::string> GatherNames(const std::vector<std::string>& listFiles,
                                     const std::vector<std::string>& arguments,
                                     const std::string& program,
                                     std::ostream& err) {
    std::vector<std::string> names;
    for (const std::string& listFile : listFiles) {
        // ReadListFile appends to names, so each file's lines follow those of the files before it.
        // The first file that cannot be read ends the program, and the files after it are never
        // read.
        int result = ReadListFile(listFile, names);
        if (result != 0)
            FailJob(err, program, ArchiverExit::MissingInput,
                    "cannot read list file " + listFile + ": " + SystemErrorText(result));
    }
    names.insert(names.end(), arguments.begin(), arguments.end());
    return names;
}
