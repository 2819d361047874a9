#include "archivers/add_job.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "archivers/archive_date.h"
#include "archivers/comment_input.h"
#include "archivers/exit_codes.h"
#include "archivers/file_source.h"
#include "archivers/gathered_names.h"
#include "archivers/job_failure.h"
#include "archivers/list_file.h"
#include "archivers/member_index.h"
#include "archivers/member_layout.h"
#include "archivers/member_names.h"
#include "archivers/moved_sources.h"
#include "archivers/shown_text.h"
#include "archivers/zip_handle.h"
#include "platform/archive_files.h"
#include "platform/paths.h"

namespace {

const char* const Program = "pkzip";

struct SourceFile {
    CheckedFile Input;  // as it was checked, before the archive was written
    std::string MemberName;
    std::string Comment;
    bool Replaced = false;
};

std::string ReadProblemText(int err) {
    if (err == EISDIR)
        return "is a directory";
    if (err == EINVAL)
        return "is not a regular file";
    return SystemErrorText(err);
}

// Opening failed with err because the name leads nowhere: a lookup of the
// name would fail the same way.
bool LeadsNowhere(int err) {
    return err == ENOENT || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG;
}

int CheckAs(const std::string& path, SourceFile& source) {
    source.Input.Path = path;
    source.MemberName = LastComponent(path);
    return source.MemberName.empty() ? EISDIR : CheckReadableFile(path, source.Input.State, source.Input.Mode);
}

// The listed name as ResolveListedName resolves it, checked; the check's own
// open tells whether the line names anything, so a name is looked up once.
int CheckListedName(const std::string& line, SourceFile& source) {
    const int result = CheckAs(line, source);
    // Only a line that names nothing is tried without its trailing blanks.
    if (result == 0 || (!LeadsNowhere(result) && NamesExistingFile(line)))
        return result;
    const std::string trimmed = WithoutTrailingBlanks(line);
    if (trimmed == line || trimmed.empty())
        return result;
    return CheckAs(trimmed, source);
}

// Every source must exist and be readable before anything changes.
std::vector<SourceFile> CheckSources(const ZipCommand& command, std::ostream& err) {
    const std::vector<std::string> lines = GatherNames(command.ListFiles, command.Names, Program, err);
    std::vector<SourceFile> sources(lines.size());
    bool allReadable = true;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SourceFile& source = sources[k];
        const int result = CheckListedName(lines[k], source);
        if (result != 0) {
            ReportProblem(err, Program, "cannot read " + source.Input.Path + ": " + ReadProblemText(result));
            allReadable = false;
        }
    }
    if (!allReadable)
        FailJob(err, Program, ArchiverExit::MissingInput, "nothing changed in " + command.ArchiveName);
    return sources;
}

// An input that is the archive itself (under any name) is neither added nor,
// with -m, removed. Its comment line has been read already, so the others
// keep theirs.
void SkipTheArchive(const std::string& archiveName, std::vector<SourceFile>& sources, std::ostream& err) {
    FileIdentity archive;
    if (GetFileIdentity(archiveName, archive) != 0)
        return;  // not there yet, so it is none of the inputs
    std::erase_if(sources, [&](const SourceFile& source) {
        if (!(source.Input.State.Identity == archive))
            return false;
        ReportProblem(err, Program, "warning: " + source.Input.Path + " is the archive itself; skipped");
        return true;
    });
}

// Two inputs stored under one member name would leave only the second one's
// data in the archive, and -m would remove both sources.
void RefuseSharedMemberNames(const ZipCommand& command, const std::vector<SourceFile>& sources, std::ostream& err) {
    std::unordered_map<std::string, const SourceFile*> first;
    bool shared = false;
    for (const SourceFile& source : sources) {
        auto [at, isNew] = first.try_emplace(FoldMemberName(source.MemberName), &source);
        if (isNew)
            continue;
        const SourceFile& earlier = *at->second;
        const std::string as =
            earlier.MemberName == source.MemberName
                ? source.MemberName
                : "one member (" + earlier.MemberName + " and " + source.MemberName + " differ only in case)";
        ReportProblem(err, Program,
                      earlier.Input.Path + " and " + source.Input.Path + " would both be stored as " + as);
        shared = true;
    }
    if (shared)
        FailJob(err, Program, ArchiverExit::UsageError, "nothing changed in " + command.ArchiveName);
}

// libzip refuses text marked UTF-8 that holds a control character other than
// TAB, CR and LF; such text is stored as its bytes, without the UTF-8 flag.
zip_flags_t EncodingFlag(const std::string& text) {
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
    return IsValidUtf8(text) && !control ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
}

void SetCompression(zip_t* zip, zip_uint64_t index, ZipCommand::CompressionKind kind, int& result) {
    switch (kind) {
    case ZipCommand::CompressionKind::Maximal:
        result = zip_set_file_compression(zip, index, ZIP_CM_DEFLATE, 9);
        break;
    case ZipCommand::CompressionKind::Normal:
        result = zip_set_file_compression(zip, index, ZIP_CM_DEFLATE, 6);
        break;
    case ZipCommand::CompressionKind::Fast:
        result = zip_set_file_compression(zip, index, ZIP_CM_DEFLATE, 2);
        break;
    case ZipCommand::CompressionKind::SuperFast:
        result = zip_set_file_compression(zip, index, ZIP_CM_DEFLATE, 1);
        break;
    case ZipCommand::CompressionKind::Stored:
        result = zip_set_file_compression(zip, index, ZIP_CM_STORE, 0);
        break;
    }
}

class ArchiveAdder {
public:
    ArchiveAdder(const ZipCommand& command, ZipHandle& zip, std::ostream& err) : Command(command), Zip(zip), Err(err) {
        const MemberIndex index(Zip.Get());
        for (std::size_t k = 0; k < index.All().size(); ++k)
            Members[index.Folded(k)].push_back(index.All()[k].Index);
    }

    void Add(SourceFile& source) {
        zip_t* zip = Zip.Get();
        zip_source_t* data = MakeFileSource(zip, source.Input);
        if (data == nullptr)
            Fail("cannot read " + source.Input.Path);
        const zip_flags_t encoding = EncodingFlag(source.MemberName);
        zip_uint64_t index = 0;
        // The inputs' member names differ (RefuseSharedMemberNames), so a
        // new member needs no entry here: only the archive's old ones do.
        const auto old = Members.empty() ? Members.end() : Members.find(FoldMemberName(source.MemberName));
        if (old == Members.end()) {
            zip_int64_t added = zip_file_add(zip, source.MemberName.c_str(), data, encoding | ZIP_FL_OVERWRITE);
            if (added < 0) {
                zip_source_free(data);
                Fail("cannot add " + source.MemberName);
            }
            index = static_cast<zip_uint64_t>(added);
            SetComment(index, source);
        } else {
            std::vector<zip_uint64_t>& same = old->second;
            // A member of that name (any case) that was in the archive
            // before: the first one takes the new data and name in its
            // place; further ones of that name go.
            index = same.front();
            for (std::size_t k = 1; k < same.size(); ++k) {
                if (zip_delete(zip, same[k]) != 0)
                    Fail("cannot replace " + source.MemberName);
            }
            same.resize(1);
            // The comment comes first: libzip 1.7 frees the old comment,
            // which its change record still shares, when the comment is
            // set after any other change of the member (a double free in
            // zip_close).
            SetComment(index, source);
            if (zip_file_replace(zip, index, data, 0) != 0) {
                zip_source_free(data);
                Fail("cannot replace " + source.MemberName);
            }
            // Extra fields of the old data (its timestamps among them) no longer hold.
            if (zip_file_extra_field_delete(zip, index, ZIP_EXTRA_FIELD_ALL, ZIP_FL_CENTRAL | ZIP_FL_LOCAL) != 0)
                Fail("cannot replace " + source.MemberName);
            const char* oldName = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
            if (oldName == nullptr || source.MemberName != oldName) {
                if (zip_file_rename(zip, index, source.MemberName.c_str(), encoding) != 0)
                    Fail("cannot rename the member " + source.MemberName);
            }
            source.Replaced = true;
        }
        int result = zip_file_set_mtime(zip, index, static_cast<time_t>(source.Input.State.ModifiedSeconds), 0);
        if (result == 0)
            SetCompression(zip, index, Command.Compression, result);
        if (result == 0 && Command.Encrypt)
            result = zip_file_set_encryption(zip, index, ZIP_EM_TRAD_PKWARE, Command.Password.c_str());
        if (result != 0)
            Fail("cannot add " + source.MemberName);
    }

private:
    // Without -c a member keeps the comment it had. libzip keeps a copy of
    // the comment, so ours goes at once.
    void SetComment(zip_uint64_t index, SourceFile& source) {
        if (!Command.CommentsFromInput)
            return;
        if (source.Comment.size() > 0xFFFF)
            Fail("the comment of " + source.MemberName + " is longer than 65535 bytes");
        if (zip_file_set_comment(Zip.Get(), index, source.Comment.data(),
                                 static_cast<zip_uint16_t>(source.Comment.size()), EncodingFlag(source.Comment)) != 0)
            Fail("cannot set the comment of " + source.MemberName);
        std::string().swap(source.Comment);
    }

    [[noreturn]] void Fail(const std::string& what) {
        std::string reason;
        int zipError = Zip.LastError(reason);
        FailJob(Err, Program, ExitCodeForZipError(zipError), what + ": " + reason);
    }

    const ZipCommand& Command;
    ZipHandle& Zip;
    std::ostream& Err;
    std::unordered_map<std::string, std::vector<zip_uint64_t>> Members;
};

}  // namespace

int RunAddJob(const ZipCommand& command, std::istream& commentInput, std::ostream& out, std::ostream& err) {
    std::vector<SourceFile> sources = CheckSources(command, err);
    if (command.CommentsFromInput) {
        for (SourceFile& source : sources)
            ReadCommentLine(commentInput, source.Comment);
    }
    SkipTheArchive(command.ArchiveName, sources, err);
    if (sources.empty())
        return ArchiverExit::Success;
    RefuseSharedMemberNames(command, sources, err);

    // A symlink stays: the file it leads to is the archive written.
    std::string archivePath;
    int result = FollowSymlinks(command.ArchiveName, archivePath);
    if (result != 0)
        FailJob(err, Program, ArchiverExit::MissingInput,
                "cannot follow " + command.ArchiveName + ": " + SystemErrorText(result));
    const ArchiveDate archiveDate(command, archivePath);
    ZipHandle zip;
    std::string problem;
    int zipError = zip.Open(archivePath, ZIP_CREATE, problem);
    if (zipError != 0)
        FailJob(err, Program, ExitCodeForZipError(zipError), "cannot open " + command.ArchiveName + ": " + problem);
    RefuseOverlappingMembers(zip.Get(), archivePath, command.ArchiveName, Program, err);

    ArchiveAdder adder(command, zip, err);
    for (SourceFile& source : sources)
        adder.Add(source);

    zipError = zip.Close(problem);
    if (zipError != 0)
        FailJob(err, Program, ExitCodeForZipError(zipError),
                "cannot write " + command.ArchiveName + ": " + problem +
                    (zip.ArchiveReplaced() ? "; the new archive is in place, but a power cut may still undo it"
                                           : "; the archive is unchanged"));

    for (const SourceFile& source : sources)
        out << (source.Replaced ? "  updating: " : "    adding: ") << ShownText(source.MemberName) << '\n';
    out.flush();

    int status = ArchiverExit::Success;
    if (!archiveDate.Apply(problem)) {
        ReportProblem(err, Program, "warning: cannot set the date of " + command.ArchiveName + ": " + problem);
        status = ArchiverExit::DateNotSet;
    }
    if (command.MoveFiles) {
        std::vector<MovedSource> moved;
        for (const SourceFile& source : sources)
            moved.push_back({source.Input.Path, source.Input.State});
        HostMoveSteps steps;
        const int removeStatus = RemoveMovedSources(archivePath, moved, steps, err);
        if (removeStatus != ArchiverExit::Success)
            status = removeStatus;
    }
    return status;
}
