/*
 * Extracts chosen members of a zip archive, either into a target directory or onto the output
 * stream. ArchiveReader reads the central directory once, and its members become a case-folded
 * MemberIndex that ChooseMembers filters by names and wildcards. Extractor then handles each
 * member in archive order. It refuses overlapping data, unsafe paths, and files already written
 * this run or that are the archive itself. It reads stored or deflated members through the reader
 * and other members through libzip. The first failure and the first warning are kept separately,
 * and RunExtractJob merges them with the status for unmatched names.
 */
#include "archivers/extract_job.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archivers/archive_reader.h"
#include "archivers/exit_codes.h"
#include "archivers/gathered_names.h"
#include "archivers/job_failure.h"
#include "archivers/list_file.h"
#include "archivers/member_file.h"
#include "archivers/member_index.h"
#include "archivers/member_names.h"
#include "archivers/member_path.h"
#include "archivers/shown_text.h"
#include "archivers/zip_handle.h"
#include "platform/archive_files.h"
#include "platform/file_time.h"

namespace {

const char* const Program = "pkunzip";

using Member = IndexedMember;

// Used both when finding shared files and when extracting, so the two always agree on where a
// member lands.
MemberPath PlanPath(const Member& member, bool recreateDirectories) {
    return PlanMemberPath(member.Name, member.BackslashSeparates, recreateDirectories);
}

// Shared state for one run: the target directory, the lazily opened libzip handle, status codes,
// the date cache and the files written so far. SetOverlapping, SetArchive and SetSharingAFile come
// first, then OpenTarget before any Extract.
class Extractor {
public:
    // Keeps references only: the command, the reader and both streams must outlive the extractor.
    Extractor(const UnzipCommand& command, ArchiveReader& reader, std::ostream& out, std::ostream& err)
        : Command(command), Reader(reader), Out(out), Err(err) {}

    // The first failure; else the warning, if any.
    int Status() const { return FirstFailure != ArchiverExit::Success ? FirstFailure : Warning; }

    // The archive being read, which no member may replace.
    void SetArchive(const FileIdentity& archive) {
        Archive = archive;
        HaveArchive = true;
    }
    // Members whose bytes overlap others' (by their index), refused as damaged.
    void SetOverlapping(const std::vector<bool>& overlapping) { Overlapping = &overlapping; }
    // Members that land on the file of another chosen member (by their index).
    void SetSharingAFile(std::vector<bool> sharing) { SharingAFile = std::move(sharing); }

    // A member whose bytes overlap another's is refused.
    bool RefuseOverlapping(const Member& member) {
        // With no flags set, or an index past them, the member counts as not overlapping.
        if (Overlapping == nullptr || member.Index >= Overlapping->size() || !(*Overlapping)[member.Index])
            return false;
        Problem(ArchiverExit::BadArchive, "refusing " + member.Name +
                                              ": its data overlaps another member's or the central directory "
                                              "(damaged archive)");
        return true;
    }

    void OpenTarget() {
        // Open returns a system error number. On ENOENT the whole path is created and opened once
        // more, and any other failure ends the job.
        int result = Target.Open(Command.TargetDir);
        if (result == ENOENT) {
            result = MakeDirectoryPath(Command.TargetDir);
            if (result == 0)
                result = Target.Open(Command.TargetDir);
        }
        if (result != 0)
            FailJob(Err, Program, ArchiverExit::WriteFailure,
                    "cannot use target directory " + Command.TargetDir + ": " + SystemErrorText(result));
    }

    void WriteToOutput(const Member& member) {
        if (RefuseOverlapping(member))
            return;
        // The result is dropped because ReadMember has already reported any failure. take never
        // stops, so only read or damage errors end a member early.
        static_cast<void>(ReadMember(member, [this](const char* bytes, std::size_t count) {
            Out.write(bytes, static_cast<std::streamsize>(count));
            return true;
        }));
        Out.flush();
    }

    void Extract(const Member& member) {
        if (RefuseOverlapping(member))
            return;
        const MemberPath path = PlanPath(member, Command.RecreateDirectories);
        // A refused path costs this member only; the run goes on with the next member.
        if (path.Refused) {
            Problem(ArchiverExit::UnsafeMember, "refusing " + member.Name + ": " + path.Reason);
            return;
        }
        // Without RecreateDirectories, directory entries produce nothing at all.
        if (path.IsDirectory && !Command.RecreateDirectories)
            return;
        TargetDirectory below;
        // Enters or creates each directory component in turn; below ends at the deepest one.
        if (!EnterDirectories(member, path, below))
            return;
        // A path with no directory components is written straight into the target.
        const TargetDirectory& directory = path.Directories.empty() ? Target : below;
        if (path.IsDirectory) {
            // EnterDirectories has already made the directories by this point, so a directory
            // member is only reported.
            Out << "   creating: " << ShownText(Shown(path)) << '\n';
            return;
        }
        TargetDirectory::EntryKind kind = TargetDirectory::EntryKind::Missing;
        // Lookup reports whether the name is missing, a directory, or something else that exists.
        int result = directory.Lookup(path.FileName, kind);
        if (result != 0) {
            Problem(ArchiverExit::WriteFailure, "cannot write " + Shown(path) + ": " + SystemErrorText(result));
            return;
        }
        if (kind == TargetDirectory::EntryKind::Directory) {
            Problem(ArchiverExit::WriteFailure, "cannot write " + Shown(path) + ": a directory is in the way");
            return;
        }
        // Two members that land on one file (the same name in two stored
        // directories, without -d): the second must not replace the first.
        const bool sharing = member.Index < SharingAFile.size() && SharingAFile[member.Index];
        // Written only holds paths marked as sharing, so other members skip the lookup. For
        // example, a/x.txt and b/x.txt without RecreateDirectories both land on x.txt: the first
        // is written and recorded, and the second is refused here.
        const auto earlier = sharing ? Written.find(ShownMemberPath(path)) : Written.end();
        if (earlier != Written.end()) {
            Problem(ArchiverExit::WriteFailure, "refusing " + member.Name + ": " + Shown(path) +
                                                    " was already extracted from " + earlier->second + " in this run");
            return;
        }
        // An existing file kept without Overwrite is reported through ReportProblem, not Problem,
        // so the exit status is unchanged.
        if (kind != TargetDirectory::EntryKind::Missing && !Command.Overwrite) {
            ReportProblem(Err, Program, Shown(path) + " exists; kept (use -o to overwrite)");
            return;
        }
        // The identity check runs only when something exists, and stops a member from overwriting
        // the archive being read.
        if (kind != TargetDirectory::EntryKind::Missing && IsTheArchive(directory, path.FileName)) {
            Problem(ArchiverExit::WriteFailure,
                    "refusing " + member.Name + ": " + Shown(path) + " is the archive being read");
            return;
        }
        const bool replacing = kind != TargetDirectory::EntryKind::Missing;
        // A path is recorded only after a successful write, so a failed first member does not
        // block a later one.
        if (WriteMember(member, path, directory, replacing) && sharing)
            Written.emplace(ShownMemberPath(path), member.Name);
    }

private:
    bool IsTheArchive(const TargetDirectory& directory, const std::string& name) const {
        FileIdentity identity;
        // When the archive's identity was not obtained, no file matches.
        return HaveArchive && directory.Identify(name, identity) == 0 && identity == Archive;
    }

    bool EnterDirectories(const Member& member, const MemberPath& path, TargetDirectory& below) {
        for (std::size_t i = 0; i < path.Directories.size(); ++i) {
            TargetDirectory next;
            // The first component is entered from Target and each later one from the previous
            // component.
            int result = (i == 0 ? Target : below).EnterSubdirectory(path.Directories[i], true, next);
            // ENOTDIR means a component is not a real directory; it is treated as an unsafe
            // member, not a write failure.
            if (result == ENOTDIR) {
                Problem(ArchiverExit::UnsafeMember, "refusing " + member.Name + ": " + path.Directories[i] +
                                                        " is not a directory (or is a symlink)");
                return false;
            }
            if (result != 0) {
                Problem(ArchiverExit::WriteFailure,
                        "cannot make the directory of " + Shown(path) + ": " + SystemErrorText(result));
                return false;
            }
            below = std::move(next);
        }
        return true;
    }

    bool WriteMember(const Member& member, const MemberPath& path, const TargetDirectory& directory, bool replacing) {
        const MemberPlace& place = Reader.Place(member.Index);
        int dateError = 0;
        // WriteMemberFile calls fill with the open output. Write errors are reported inside take,
        // and the date is set only once every byte has been read.
        auto fill = [&](OutputFile& output) {
            const bool ok = ReadMember(member, [&](const char* bytes, std::size_t count) {
                const int result = output.Write(bytes, count);
                if (result != 0)
                    Problem(ArchiverExit::WriteFailure, "cannot write " + Shown(path) + ": " + SystemErrorText(result));
                return result == 0;
            });
            if (ok)
                dateError = output.SetModifiedTime(ModifiedTime(place.DosStamp));
            return ok;
        };
        MemberFileOptions options;
        options.Replace = Command.Overwrite;
        // A replaced file is flushed, and NameWasFree tells WriteMemberFile the name was missing
        // at lookup.
        options.Flush = replacing;
        options.NameWasFree = !replacing;
        options.ExecuteBits = member.ExecuteBits;
        const MemberFileResult written = WriteMemberFile(directory, path.FileName, options, fill);
        bool ok = false;
        switch (written.Outcome) {
        case MemberFileResult::Kind::Written:
            ok = true;
            break;
        case MemberFileResult::Kind::NotFilled:
            break;  // fill has said why
        case MemberFileResult::Kind::Exists:
            ReportProblem(Err, Program, Shown(path) + " exists; kept (use -o to overwrite)");
            break;
        case MemberFileResult::Kind::Failed:
            Problem(ArchiverExit::WriteFailure, "cannot write " + Shown(path) + ": " + SystemErrorText(written.Error));
            break;
        }
        // A leftover temporary file counts as a failure even when the member itself was written.
        if (!written.LeftBehind.empty())
            Problem(ArchiverExit::WriteFailure, "cannot remove the temporary file " + Shown(path, written.LeftBehind) +
                                                    ": " + SystemErrorText(written.LeftBehindError));
        if (!ok)
            return false;
        // The progress word depends only on the method: stored members are "extracting", all
        // others "inflating".
        const bool stored = place.Method == ZIP_CM_STORE;
        Out << (stored ? " extracting: " : "  inflating: ") << ShownText(Shown(path)) << '\n';
        // Reported after the progress line, because the file itself was written.
        if (written.DirectoryFlushError != 0)
            Problem(ArchiverExit::WriteFailure, "cannot flush the directory of " + Shown(path) +
                                                    " to the disk: " + SystemErrorText(written.DirectoryFlushError));
        if (dateError != 0)
            Warn(ArchiverExit::DateNotSet,
                 "warning: cannot set the date of " + Shown(path) + ": " + SystemErrorText(dateError));
        return true;
    }

    // The date as the zip library gives it: the entry's DOS date and time,
    // taken as local time. Members mostly share their stamps, and each
    // conversion reads the zone's file status again.
    std::int64_t ModifiedTime(std::uint32_t dosStamp) {
        // HaveLastStamp keeps a stamp of 0 from looking cached. The first member with stamp 0 is
        // converted, and later members with 0 reuse LastTime.
        if (!HaveLastStamp || dosStamp != LastStamp) {
            LastStamp = dosStamp;
            LastTime = UnixTimeOfLocal(UnpackDosDateTime(dosStamp));
            HaveLastStamp = true;
        }
        return LastTime;
    }

    // The member's bytes, in pieces, to take (which returns false, having
    // said why, to stop). False when they could not all be read (said why).
    bool ReadMember(const Member& member, const std::function<bool(const char*, std::size_t)>& take) {
        // Encrypted members, and methods other than 0 and 8, go to libzip.
        if (!Reader.Place(member.Index).Readable())
            return ReadThroughLibrary(member, take);
        std::string problem;
        switch (Reader.ReadMember(member.Index, take, problem)) {
        case ArchiveReader::Outcome::Done:
            return true;
        // Stopped means take returned false, and take has already reported why.
        case ArchiveReader::Outcome::Stopped:
            return false;
        case ArchiveReader::Outcome::Damaged:
            break;
        }
        Problem(ArchiverExit::BadArchive, "cannot extract " + member.Name + ": " + problem);
        return false;
    }

    // Encrypted members and other compression methods: the zip library,
    // opened for the first of them.
    bool ReadThroughLibrary(const Member& member, const std::function<bool(const char*, std::size_t)>& take) {
        // libzip is opened only for the first member that needs it, and read-only; the password is
        // set once as the default for every member.
        if (Zip.Get() == nullptr) {
            std::string problem;
            const int zipError = Zip.Open(Command.ArchiveName, ZIP_RDONLY, problem);
            if (zipError != 0) {
                Problem(ExitCodeForZipError(zipError), "cannot extract " + member.Name + ": " + problem);
                return false;
            }
            if (Command.HasPassword)
                zip_set_default_password(Zip.Get(), Command.Password.c_str());
        }
        // The library reads the directory on its own: it must see this
        // member at this index, or another member's bytes would be written.
        const char* name = zip_get_name(Zip.Get(), member.Index, ZIP_FL_ENC_RAW);
        // The raw name libzip holds at this index must equal the reader's name exactly.
        if (name == nullptr || member.Name != name) {
            Problem(ArchiverExit::BadArchive, "cannot extract " + member.Name + ": " + ZipErrorText(ZIP_ER_INCONS));
            return false;
        }
        zip_file_t* file = OpenMember(member);
        if (file == nullptr)
            return false;
        bool ok = true;
        // Members are passed to take in chunks of at most 64 KiB.
        std::array<char, 65536> buffer;
        for (;;) {
            // A negative count is an error, zero is the end of data, and anything else is passed
            // to take.
            zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
            if (got < 0) {
                ReadFailed(member, file);
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // take has reported its own failure; reading just stops.
            if (!take(buffer.data(), static_cast<std::size_t>(got))) {
                ok = false;
                break;
            }
        }
        // The member is closed on every path out of the loop.
        zip_fclose(file);
        return ok;
    }

    zip_file_t* OpenMember(const Member& member) {
        zip_file_t* file = zip_fopen_index(Zip.Get(), member.Index, 0);
        if (file == nullptr) {
            zip_error_t* error = zip_get_error(Zip.Get());
            const int zipError = zip_error_code_zip(error);
            // The two password errors get plain wording; any other error uses libzip's own text.
            const std::string reason = zipError == ZIP_ER_WRONGPASSWD ? "wrong password"
                                       : zipError == ZIP_ER_NOPASSWD  ? "encrypted; give the password with -s"
                                                                      : zip_error_strerror(error);
            Problem(ExitCodeForZipError(zipError), "cannot extract " + member.Name + ": " + reason);
        }
        return file;
    }

    void ReadFailed(const Member& member, zip_file_t* file) {
        zip_error_t* error = zip_file_get_error(file);
        const int zipError = zip_error_code_zip(error);
        zip_stat_t st;
        zip_stat_init(&st);
        // st was initialised by zip_stat_init, so if this call fails the valid flags stay clear
        // and encrypted is false.
        zip_stat_index(Zip.Get(), member.Index, 0, &st);
        const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        // The password check of traditional encryption passes one wrong
        // password in 256; the data then fails its CRC or does not inflate.
        if (encrypted && (zipError == ZIP_ER_CRC || zipError == ZIP_ER_ZLIB)) {
            Problem(ArchiverExit::WrongPassword, "cannot extract " + member.Name + ": wrong password or damaged data");
            return;
        }
        Problem(ExitCodeForZipError(zipError), "cannot extract " + member.Name + ": " + zip_error_strerror(error));
    }

    // The place of path (or of another name in its directory) under the target, for messages.
    std::string Shown(const MemberPath& path, const std::string& otherName = "") const {
        // A copy, so otherName replaces the file name only for the message.
        MemberPath place = path;
        if (!otherName.empty())
            place.FileName = otherName;
        const std::string& target = Command.TargetDir;
        // A target of "." is left out of messages. Otherwise exactly one slash joins them: "out"
        // and "out/" both give "out/a/b.txt" for a/b.txt.
        if (target == ".")
            return ShownMemberPath(place);
        return target + (target.back() == '/' ? "" : "/") + ShownMemberPath(place);
    }

    void Warn(int code, const std::string& message) {
        ReportProblem(Err, Program, message);
        // Only the first warning code is kept; later warnings are still printed.
        if (Warning == ArchiverExit::Success)
            Warning = code;
    }

    void Problem(int code, const std::string& message) {
        ReportProblem(Err, Program, message);
        // The first failure's code wins, and every later failure is still printed.
        if (FirstFailure == ArchiverExit::Success)
            FirstFailure = code;
    }

    const UnzipCommand& Command;
    ArchiveReader& Reader;
    ZipHandle Zip;
    std::ostream& Out;
    std::ostream& Err;
    TargetDirectory Target;
    int FirstFailure = ArchiverExit::Success;
    int Warning = ArchiverExit::Success;
    FileIdentity Archive;
    bool HaveArchive = false;
    // Points into the reader's flags, which live as long as the reader does.
    const std::vector<bool>* Overlapping = nullptr;
    std::vector<bool> SharingAFile;
    // Cache for ModifiedTime: the last DOS stamp converted and its time.
    bool HaveLastStamp = false;
    std::uint32_t LastStamp = 0;
    std::int64_t LastTime = 0;
    // Files this run has written that other chosen members land on too
    // (path under the target), and the member each came from.
    std::unordered_map<std::string, std::string> Written;
};

// The members the names choose, in archive order (all members without
// names); they stay in the index, which outlives the list.
std::vector<const Member*> ChooseMembers(const MemberIndex& index,
                                         const std::vector<std::string>& names,
                                         std::ostream& err,
                                         int& status) {
    const std::vector<Member>& all = index.All();
    std::vector<const Member*> members;
    // With no names, every member is chosen, in archive order.
    if (names.empty()) {
        for (const Member& member : all)
            members.push_back(&member);
        return members;
    }

    // Flags by position, so a member matched by several names appears once and the order follows
    // the archive, not the list.
    std::vector<bool> chosen(all.size(), false);
    for (const std::string& line : names) {
        // Returns whether the pattern chose anything; ResolveListedName may call it again with
        // another form of the line.
        auto choose = [&](const std::string& pattern) {
            const std::string foldedPattern = FoldMemberName(pattern);
            // A name without wildcards matches only itself: a lookup, not a
            // scan, keeps a list of thousands of names linear.
            if (foldedPattern.find_first_of("*?") == std::string::npos) {
                const std::vector<std::size_t>& named = index.Named(foldedPattern);
                for (const std::size_t k : named)
                    chosen[k] = true;
                return !named.empty();
            }
            bool any = false;
            for (std::size_t k = 0; k < all.size(); ++k) {
                // A wildcard pattern checks every member's folded name, so its cost grows with the
                // archive.
                if (MatchMemberPattern(foldedPattern, index.Folded(k))) {
                    chosen[k] = true;
                    any = true;
                }
            }
            return any;
        };
        bool found = false;
        const std::string name = ResolveListedName(line, choose, found);
        if (!found) {
            ReportProblem(err, Program, "no member matches " + name);
            // An unmatched name sets the status, but extraction of the other members goes ahead.
            status = ArchiverExit::MissingInput;
        }
    }
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (chosen[k])
            members.push_back(&all[k]);
    }
    return members;
}

// By member index: the chosen members whose file (path under the target)
// another chosen member lands on too. Hashes sorted, not a map of every
// path: only those members are remembered once written.
std::vector<bool> MembersSharingAFile(const std::vector<const Member*>& members, bool recreateDirectories) {
    // Only hashes are kept; when hashes are equal the paths are compared in full later, through
    // Written.
    std::vector<std::pair<std::size_t, std::size_t>> keys;  // path hash, member index
    keys.reserve(members.size());
    std::size_t last = 0;
    for (const Member* member : members) {
        const MemberPath path = PlanPath(*member, recreateDirectories);
        // Refused paths and directories are never written as files, so they cannot share one.
        if (!path.Refused && !path.IsDirectory)
            keys.emplace_back(std::hash<std::string>{}(ShownMemberPath(path)), member->Index);
        // The largest index sizes the result, so every chosen member has a flag.
        last = std::max(last, static_cast<std::size_t>(member->Index));
    }
    // Sorting puts equal hashes next to each other. A collision between different paths only adds
    // them to Written, because refusal compares the full paths.
    std::sort(keys.begin(), keys.end());
    std::vector<bool> sharing(members.empty() ? 0 : last + 1, false);
    // Adjacent pairs cover runs: three equal hashes are flagged by pairs (0,1) and (1,2).
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
        if (keys[k].first == keys[k + 1].first) {
            sharing[keys[k].second] = true;
            sharing[keys[k + 1].second] = true;
        }
    }
    return sharing;
}

}  // namespace

int RunExtractJob(const UnzipCommand& command, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> names = GatherNames(command.ListFiles, command.Names, Program, err);
    ArchiveReader reader;
    int openStatus = ArchiverExit::Success;
    std::string problem;
    // openStatus also picks the wording: "cannot open" for a missing file, "cannot read"
    // otherwise.
    if (!reader.Open(command.ArchiveName, openStatus, problem))
        FailJob(err, Program, openStatus,
                (openStatus == ArchiverExit::MissingInput ? "cannot open " : "cannot read ") + command.ArchiveName +
                    ": " + problem);

    int unmatched = ArchiverExit::Success;
    // The members move out of the reader, which keeps their places, so Place(index) still works
    // during extraction.
    const MemberIndex index(reader.TakeMembers(), !names.empty());
    const std::vector<const Member*> members = ChooseMembers(index, names, err, unmatched);

    Extractor extractor(command, reader, out, err);
    // Refers to the reader's flags; the reader lives until this function returns.
    extractor.SetOverlapping(reader.Overlapping());
    FileIdentity archive;
    // If the archive's identity cannot be read, the check against overwriting it is simply off.
    if (GetFileIdentity(command.ArchiveName, archive) == 0)
        extractor.SetArchive(archive);
    if (command.ToStandardOutput) {
        for (const Member* member : members) {
            // An empty name counts as a directory. A trailing slash, or a backslash where
            // backslashes separate, marks a directory, which has no bytes to write.
            const char last = member->Name.empty() ? '/' : member->Name.back();
            if (last != '/' && !(member->BackslashSeparates && last == '\\'))
                extractor.WriteToOutput(*member);
        }
    } else {
        // Shared files only matter when writing to disk, so they are planned here; the target is
        // opened before the first Extract.
        extractor.SetSharingAFile(MembersSharingAFile(members, command.RecreateDirectories));
        extractor.OpenTarget();
        for (const Member* member : members)
            extractor.Extract(*member);
    }
    int status = extractor.Status();
    // Unmatched names replace success or the date warning, but not a failure. For example,
    // BadArchive 4 with unmatched 3 stays 4, while DateNotSet 8 with unmatched 3 gives 3.
    if (status == ArchiverExit::Success || status == ArchiverExit::DateNotSet)
        status = unmatched != ArchiverExit::Success ? unmatched : status;
    out.flush();
    return status;
}
