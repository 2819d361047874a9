/*
 * Ends a move job: RemoveMovedSources works only through a MoveSteps object, where HostMoveSteps
 * forwards each step to the platform's file calls and tests supply fakes. The flush comes first
 * and, if it fails, returns before any source is looked at; each source is then checked and
 * removed on its own.
 */
#include "archivers/moved_sources.h"

#include "archivers/exit_codes.h"
#include "archivers/job_failure.h"
#include "platform/archive_files.h"

namespace {

const char* const Program = "pkzip";

}  // namespace

int HostMoveSteps::FlushToDisk(const std::string& path) {
    // The leading "::" calls the platform function of the same name instead of recursing into this
    // method.
    return ::FlushToDisk(path);
}

int HostMoveSteps::CurrentState(const std::string& path, FileState& state) {
    return GetFileState(path, state);
}

int HostMoveSteps::RemoveFile(const std::string& path) {
    return RemovePlainFile(path);
}

int RemoveMovedSources(const std::string& archiveName,
                       const std::vector<MovedSource>& sources,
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
    // A failure on one source sets the write-failure status but does not stop the loop, so the
    // other sources are still checked and removed.
    for (const MovedSource& source : sources) {
        const std::string& path = source.Path;
        FileState now;
        result = steps.CurrentState(path, now);
        if (result != 0) {
            ReportProblem(err, Program, "cannot check " + path + " before removing it: " + SystemErrorText(result));
            status = ArchiverExit::WriteFailure;
            continue;
        }
        if (!(now == source.Archived)) {
            ReportProblem(err, Program, path + " changed after it was archived; kept");
            status = ArchiverExit::WriteFailure;
            continue;
        }
        result = steps.RemoveFile(path);
        if (result != 0) {
            ReportProblem(err, Program, "cannot remove " + path + ": " + SystemErrorText(result));
            status = ArchiverExit::WriteFailure;
        }
    }
    return status;
}
