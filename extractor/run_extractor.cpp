#include "extractor/run_extractor.h"

#include "extractor/archive_listing.h"
#include "extractor/exit_codes.h"
#include "extractor/extraction_job.h"
#include "platform/paths.h"
#include "services/program_exit.h"

namespace {

// Each kept row's file in the target directory gets its description line.
void CarryDescriptions(const ExtractorSettings& settings, ExtractorRun& run) {
    std::vector<ExtractedMember> members;
    members.reserve(run.List.Rows.size());
    // Without -d a member lands under the last component of its stored name.
    for (const FileEntry& row : run.List.Rows)
        members.push_back({LastComponent(row.Name), row.Comment, row.Size});
    std::vector<DescriptionSource> sources;
    for (const LongDescriptionTable::Entry& entry : run.LongDescriptions.Entries())
        sources.push_back({entry.Name, entry.Stamp});
    const DescriptionUpdateResult result = UpdateDescriptions(settings.TargetDir, members, sources, run.Merge);
    if (result.Code != 0) {
        run.Outcome.Path = result.Path;
        EndProgram(result.Code);
    }
}

}  // namespace

void RunExtractor(ExtractorRun& run) {
    const ExtractorSettings settings =
        ParseCommandLine(run.Arguments, run.CurrentDir, run.IsDirectory, run.Country, run.Separators);
    run.Request = settings.Request;
    if (settings.Request == CommandRequest::PlainHelp || settings.Request == CommandRequest::Version)
        return;
    if (settings.Request == CommandRequest::Usage) {
        run.Outcome.UsageRequested = true;
        run.Outcome.UnknownWord = settings.UnknownWord;
        EndProgram(ExtractorExitCode::Usage);
    }
    run.Outcome.ArchiveName = settings.ArchiveName;
    // Options without an archive name: nothing to open.
    if (settings.ArchiveName.empty())
        EndProgram(ExtractorExitCode::BadArchive);

    ListArchive(settings, run.Separators, run.Device, run.List, run.LongDescriptions);

    // With -a every member is taken; the list is never shown, so the run
    // needs no terminal.
    if (!settings.MarkAll) {
        if (run.Picker == nullptr)
            EndProgram(ExtractorExitCode::ScreenFailure);
        run.Picker->PickMembers(run.List, settings);
    }

    KeepMarked(run.List);
    ExtractionContext context{run.TempDir, run.ProgramDir, run.PathValue, run.RunDirect, run.Outcome};
    if (!settings.NoDiskOutput)
        context.AfterExtraction = [&] { CarryDescriptions(settings, run); };
    RunExtraction(settings, run.List, run.LongDescriptions, context);
}
