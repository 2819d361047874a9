/*
 * Runs one builder pass in a fixed order: parse the command line, build the file list, let the
 * picker mark files unless all are marked, then hand the list to the archive job unless only
 * viewing.
 */
#include "builder/run_builder.h"

#include "builder/archive_job.h"
#include "builder/exit_codes.h"
#include "builder/file_list.h"
#include "services/program_exit.h"

void RunBuilder(BuilderRun& run) {
    const BuilderSettings settings =
        ParseCommandLine(run.Arguments, run.CurrentDir, run.IsDirectory, run.Country, run.Separators);
    // Recorded straight after parsing, so they are in run.Outcome for the exit procedure whichever
    // later step ends the program.
    run.Outcome.ArchiveName = settings.ArchiveName;
    run.Outcome.HeaderPath = settings.HeaderPath;

    std::unique_ptr<FileList> list = BuildFileList(settings, run.Country, run.Separators);

    if (!settings.MarkAll) {
        if (run.Picker == nullptr)
            EndProgram(BuilderExitCode::ScreenFailure);
        run.Picker->PickFiles(*list, settings);
    }

    if (!settings.ViewOnly) {
        ArchiveJobContext context{run.TempDir, run.Random, run.Separators, run.Device, run.RunThroughInterpreter,
                                  run.Archiver};
        // The list is moved into the job and is not used here afterwards.
        RunArchiveJob(std::move(list), settings, context, run.Outcome.ZipErrorLevel);
    }
}
