#include "builder/run_builder.h"

#include "builder/archive_job.h"
#include "builder/file_list.h"
#include "services/program_exit.h"

namespace {
constexpr int UsageCode = 5;
constexpr int PickWindowFailureCode = 210;

// The command line ends the program only to ask for the usage help.
BuilderSettings ReadCommandLine(BuilderRun& run) {
    try {
        return ParseCommandLine(run.Arguments, run.CurrentDir, run.IsDirectory, run.Country, run.Separators);
    } catch (const ProgramExit& exit) {
        run.Outcome.UsageRequested = exit.Code == UsageCode;
        throw;
    }
}
}  // namespace

void RunBuilder(BuilderRun& run) {
    const BuilderSettings settings = ReadCommandLine(run);
    run.Outcome.ArchiveName = settings.ArchiveName;
    run.Outcome.HeaderPath = settings.HeaderPath;

    std::unique_ptr<FileList> list = BuildFileList(settings, run.Country, run.Separators);

    if (!settings.MarkAll) {
        if (run.Picker == nullptr)
            EndProgram(PickWindowFailureCode);
        run.Picker->PickFiles(*list, settings);
    }

    if (!settings.ViewOnly) {
        ArchiveJobContext context{run.TempDir,    run.MemberDir, run.Random,
                                  run.Separators, run.Device,    run.RunThroughInterpreter};
        RunArchiveJob(std::move(list), settings, context, run.Outcome.ZipErrorLevel);
    }
}
