/*
 * Deletes named members from a zip archive in place. The names are gathered from the command and
 * its list files, and the archive path is followed through symlinks before libzip opens it. Each
 * name is resolved case-blind against a MemberIndex built over the open archive, and the libzip
 * indexes of the matches are collected once each. If any name matches nothing, the job fails
 * before a single zip_delete. Otherwise the entries are deleted and written out by Close, the
 * deleted names are printed, and the archive date is applied last.
 */
#include "archivers/delete_job.h"

#include <vector>

#include "archivers/archive_date.h"
#include "archivers/exit_codes.h"
#include "archivers/gathered_names.h"
#include "archivers/job_failure.h"
#include "archivers/list_file.h"
#include "archivers/member_index.h"
#include "archivers/member_layout.h"
#include "archivers/member_names.h"
#include "archivers/shown_text.h"
#include "archivers/zip_handle.h"
#include "platform/archive_files.h"

namespace {

const char* const Program = "pkzip";

}  // namespace

int RunDeleteJob(const ZipCommand& command, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> names = GatherNames(command.ListFiles, command.Names, Program, err);
    // A symlink stays: the file it leads to is the archive written.
    std::string archivePath;
    // A nonzero result is a system error number, turned into text for the message.
    const int result = FollowSymlinks(command.ArchiveName, archivePath);
    if (result != 0)
        FailJob(err, Program, ArchiverExit::MissingInput,
                "cannot follow " + command.ArchiveName + ": " + SystemErrorText(result));
    // Built before the archive is opened and rewritten; it is applied only after Close has
    // succeeded.
    const ArchiveDate archiveDate(command, archivePath);
    ZipHandle zip;
    std::string problem;
    // Flags 0 opens an existing archive for changes; nothing here creates a new one.
    int zipError = zip.Open(archivePath, 0, problem);
    if (zipError != 0)
        FailJob(err, Program, ExitCodeForZipError(zipError), "cannot open " + command.ArchiveName + ": " + problem);
    RefuseOverlappingMembers(zip.Get(), archivePath, command.ArchiveName, Program, err);

    const MemberIndex members(zip.Get());
    // Compares folded names, so the test is case-blind; ResolveListedName uses it to decide
    // whether a listed line names a member.
    auto isMember = [&members](const std::string& name) { return !members.Named(FoldMemberName(name)).empty(); };

    std::vector<zip_uint64_t> doomed;
    // Indexed by position in All(), so a member is queued only once. For example, if "A.TXT" and
    // "a.txt" both hit position 3, doomed stays {index of 3}, and zip_delete is never called twice
    // on one entry.
    std::vector<bool> chosen(members.All().size(), false);
    bool allFound = true;
    for (const std::string& line : names) {
        bool found = false;
        const std::string name = ResolveListedName(line, isMember, found);
        if (!found) {
            ReportProblem(err, Program, "no member " + name + " in " + command.ArchiveName);
            allFound = false;
            continue;
        }
        // Named can return several positions when several members fold to the same name; all of
        // them are deleted.
        for (std::size_t at : members.Named(FoldMemberName(name))) {
            if (!chosen[at]) {
                chosen[at] = true;
                doomed.push_back(members.All()[at].Index);
            }
        }
    }
    // This check comes before any zip_delete, so a single unknown name leaves the archive
    // untouched.
    if (!allFound)
        FailJob(err, Program, ArchiverExit::MissingInput, "nothing deleted from " + command.ArchiveName);

    std::vector<std::string> deletedNames;
    for (zip_uint64_t index : doomed) {
        // The name is taken before the delete, for the error message and for the progress lines
        // printed later.
        deletedNames.emplace_back(zip_get_name(zip.Get(), index, ZIP_FL_ENC_RAW));
        if (zip_delete(zip.Get(), index) != 0) {
            zipError = zip.LastError(problem);
            FailJob(err, Program, ExitCodeForZipError(zipError),
                    "cannot delete " + deletedNames.back() + ": " + problem);
        }
    }
    // Close writes the changed archive; ArchiveReplaced tells the message whether the new file was
    // already in place when writing failed.
    zipError = zip.Close(problem);
    if (zipError != 0)
        FailJob(err, Program, ExitCodeForZipError(zipError),
                "cannot write " + command.ArchiveName + ": " + problem +
                    (zip.ArchiveReplaced() ? "; the new archive is in place, but a power cut may still undo it"
                                           : "; the archive is unchanged"));

    // Printed only after Close succeeded, so no line claims a deletion that was not written.
    for (const std::string& name : deletedNames)
        out << "  deleting: " << ShownText(name) << '\n';
    // libzip removes an archive left without members: a zip file without
    // members is no archive. Say so, for nobody expects a file to go.
    if (doomed.size() == members.All().size())
        out << "pkzip: no members left, " << ShownText(command.ArchiveName) << " removed\n";
    out.flush();
    // The members are already deleted at this point, so a date failure is only a warning status.
    if (!archiveDate.Apply(problem)) {
        ReportProblem(err, Program, "warning: cannot set the date of " + command.ArchiveName + ": " + problem);
        return ArchiverExit::DateNotSet;
    }
    return ArchiverExit::Success;
}
