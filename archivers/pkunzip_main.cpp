// pkunzip: extracts members of a zip archive.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "archivers/exit_codes.h"
#include "archivers/extract_job.h"
#include "archivers/job_failure.h"
#include "archivers/unzip_command.h"
#include "archivers/version.h"
#include "platform/memory_reuse.h"

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // is_directory with an error_code does not throw; a path that cannot be checked counts as not
    // a directory, so the word becomes a member name.
    auto isDirectory = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_directory(path, error);
    };
    UnzipCommand command;
    std::string problem;
    if (!ParseUnzipArguments(args, isDirectory, command, problem)) {
        ReportProblem(std::cerr, "pkunzip", problem);
        std::cerr << "Usage: pkunzip [options] zipfile [targetdir] [@listfile] [names...]"
                     "  (pkunzip --help tells more)\n";
        return ArchiverExit::UsageError;
    }
    // ParseUnzipArguments returns as soon as it reads --help or --version, so these run even
    // without an archive name.
    if (command.ShowHelp) {
        std::cout << UnzipUsageText();
        return FinishOutput("pkunzip", std::cout, std::cerr, ArchiverExit::Success);
    }
    if (command.ShowVersion) {
        std::cout << VersionLine("pkunzip");
        return FinishOutput("pkunzip", std::cout, std::cerr, ArchiverExit::Success);
    }
    // The job's status goes through FinishOutput like the help and version endings; only the
    // usage-error ending returns without it.
    const int status =
        RunJob("pkunzip", std::cerr, [&command] { return RunExtractJob(command, std::cout, std::cerr); });
    return FinishOutput("pkunzip", std::cout, std::cerr, status);
}
