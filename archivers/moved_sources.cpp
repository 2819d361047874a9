#include "archivers/moved_sources.h"

#include "archivers/exit_codes.h"
#include "archivers/job_failure.h"
#include "platform/archive_files.h"

namespace {

const char* const Program = "pkzip";

}  // namespace

int HostMoveSteps::FlushToDisk(const std::string& path) {
    return ::FlushToDisk(path);
}

int HostMoveSteps::RemoveFile(const std::string& path) {
    return RemovePlainFile(path);
}

int RemoveMovedSources(const std::string& archiveName,
                       const std::vector<std::string>& sourcePaths,
                       MoveSteps& steps,
                       std::ostream& err) {
    int result = steps.FlushToDisk(archiveName);
    if (result != 0) {
        ReportProblem(
            err, Program,
            "cannot flush " + archiveName + " to disk: " + SystemErrorText(result) + "; the source files are kept");
        return ArchiverExit::WriteFailure;
    }
    int status = ArchiverExit::Success;
    for (const std::string& path : sourcePaths) {
        result = steps.RemoveFile(path);
        if (result != 0) {
            ReportProblem(err, Program, "cannot remove " + path + ": " + SystemErrorText(result));
            status = ArchiverExit::WriteFailure;
        }
    }
    return status;
}
