// pkzip: adds files to a zip archive or deletes members from it.
#include <iostream>
#include <string>
#include <vector>

#include "archivers/add_job.h"
#include "archivers/delete_job.h"
#include "archivers/exit_codes.h"
#include "archivers/job_failure.h"
#include "archivers/version.h"
#include "archivers/zip_command.h"
#include "platform/memory_reuse.h"

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    ZipCommand command;
    std::string problem;
    // The words are copied into command; a copy of them all is not kept.
    if (!ParseZipArguments(std::vector<std::string>(argv + 1, argv + argc), command, problem)) {
        ReportProblem(std::cerr, "pkzip", problem);
        std::cerr << "Usage: pkzip [options] zipfile [@listfile] [names...]  (pkzip --help tells more)\n";
        return ArchiverExit::UsageError;
    }
    // Help and version come back from the parser without the archive name or file names being
    // checked, since it returns as soon as either is read.
    if (command.ShowHelp) {
        std::cout << ZipUsageText();
        return FinishOutput("pkzip", std::cout, std::cerr, ArchiverExit::Success);
    }
    if (command.ShowVersion) {
        std::cout << VersionLine("pkzip");
        return FinishOutput("pkzip", std::cout, std::cerr, ArchiverExit::Success);
    }
    // -d selects the delete job; every other command adds, and only the add job gets standard
    // input, from which -c reads the comments.
    const int status = RunJob("pkzip", std::cerr, [&command] {
        if (command.Job == ZipCommand::JobKind::Delete)
            return RunDeleteJob(command, std::cout, std::cerr);
        return RunAddJob(command, std::cin, std::cout, std::cerr);
    });
    // As with every ending after a successful parse, the job's status passes through FinishOutput
    // with both streams.
    return FinishOutput("pkzip", std::cout, std::cerr, status);
}
