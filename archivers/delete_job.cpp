#include "archivers/delete_job.h"

#include <unordered_map>
#include <vector>

#include "archivers/archive_date.h"
#include "archivers/exit_codes.h"
#include "archivers/gathered_names.h"
#include "archivers/job_failure.h"
#include "archivers/list_file.h"
#include "archivers/member_names.h"
#include "archivers/zip_handle.h"

namespace {

const char* const Program = "pkzip";

}  // namespace

int RunDeleteJob(const ZipCommand& command, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> names = GatherNames(command.ListFiles, command.Names, Program, err);
    const ArchiveDate archiveDate(command, command.ArchiveName);
    ZipHandle zip;
    std::string problem;
    int zipError = zip.Open(command.ArchiveName, 0, problem);
    if (zipError != 0)
        FailJob(err, Program, ExitCodeForZipError(zipError), "cannot open " + command.ArchiveName + ": " + problem);

    std::unordered_map<std::string, std::vector<zip_uint64_t>> members;
    const zip_int64_t count = zip_get_num_entries(zip.Get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.Get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name != nullptr)
            members[FoldMemberName(name)].push_back(static_cast<zip_uint64_t>(i));
    }
    auto isMember = [&members](const std::string& name) { return members.contains(FoldMemberName(name)); };

    std::vector<zip_uint64_t> doomed;
    std::vector<bool> chosen(static_cast<std::size_t>(count), false);
    bool allFound = true;
    for (const std::string& line : names) {
        bool found = false;
        const std::string name = ResolveListedName(line, isMember, found);
        if (!found) {
            ReportProblem(err, Program, "no member " + name + " in " + command.ArchiveName);
            allFound = false;
            continue;
        }
        for (zip_uint64_t index : members[FoldMemberName(name)]) {
            if (!chosen[index]) {
                chosen[index] = true;
                doomed.push_back(index);
            }
        }
    }
    if (!allFound)
        FailJob(err, Program, ArchiverExit::MissingInput, "nothing deleted from " + command.ArchiveName);

    std::vector<std::string> deletedNames;
    for (zip_uint64_t index : doomed) {
        deletedNames.emplace_back(zip_get_name(zip.Get(), index, ZIP_FL_ENC_RAW));
        if (zip_delete(zip.Get(), index) != 0) {
            zipError = zip.LastError(problem);
            FailJob(err, Program, ExitCodeForZipError(zipError),
                    "cannot delete " + deletedNames.back() + ": " + problem);
        }
    }
    zipError = zip.Close(problem);
    if (zipError != 0)
        FailJob(err, Program, ExitCodeForZipError(zipError),
                "cannot write " + command.ArchiveName + ": " + problem + "; the archive is unchanged");

    for (const std::string& name : deletedNames)
        out << "  deleting: " << name << '\n';
    // libzip removes an archive left without members: a zip file without
    // members is no archive. Say so, for nobody expects a file to go.
    if (doomed.size() == static_cast<std::size_t>(count))
        out << "pkzip: no members left, " << command.ArchiveName << " removed\n";
    out.flush();
    if (!archiveDate.Apply(problem)) {
        ReportProblem(err, Program, "cannot set the date of " + command.ArchiveName + ": " + problem);
        return ArchiverExit::WriteFailure;
    }
    return ArchiverExit::Success;
}
