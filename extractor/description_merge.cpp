/*
 * Rebuilds a directory's description file after an extraction so that the members really written
 * there get a line, and keeps the lines of the other files. Update first enters the extracted
 * members into the DescriptionMerge, which is keyed case-blind and keeps first-met order. It then
 * numbers the long-description member files and the old description file as sources, in that
 * order. A scan of every source picks, for each name, the source and line position it will get. A
 * second pass seeks back to those lines, fills or replaces descriptions, and writes them to a
 * temporary file that is renamed over the old one. Member files are erased only after that, and
 * the first failing step becomes the result.
 */
#include "extractor/description_merge.h"

#include "platform/dos_error.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/hidden_attribute.h"
#include "platform/paths.h"
#include "services/description_file.h"
#include "services/temporary_file.h"
#include "services/text_chars.h"
#include "services/text_file.h"

namespace {

// Zip comments are cut to this many characters before they are stored in a record.
constexpr std::size_t CommentLimit = 80;
// A comment of exactly this length is taken as the stored cut of a longer description (see
// ApplyComment).
constexpr std::size_t CutDescriptionLength = 59;
// The old file's stamp: any long-description member with a larger stamp wins over its line for an
// extracted member.
constexpr std::uint32_t OldFileStamp = 1;

// A long-description member named "../x" or "a/b" must never be opened or erased.
bool IsPlainName(const std::string& name) {
    // Empty, ".", "..", any slash or an embedded NUL make the name not plain, so it is never
    // joined to Dir.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The raw description field, not cut: a fill copies it whole.
std::string WholeDescription(const DescriptionLine& line, const KnownName& known) {
    // Empty both when the field is missing and when it is blank, so callers treat the two alike.
    std::size_t start = 0, length = 0;
    if (!FindField(line, DescriptionField, start, length, known))
        return {};
    return line.substr(start, length);
}

// One update, from the first pass to the rename.
class Update {
public:
    // Dir gets a trailing slash so names can be appended directly. If the listing cannot be
    // opened, IsExtracted falls back to a path lookup per member.
    Update(const std::string& targetDir, DescriptionMerge& merge, const DescriptionFaultHook& fault)
        : Dir(WithTrailingSlash(targetDir)), Merge(merge), Fault(fault), OldPath(DescriptionFilePath(Dir)) {
        DirOpen = Listing.Open(Dir) == DosCode::Success;
    }

    // The extracted members go in first with no source, so ScanSource can tell them from the names
    // met only in files.
    DescriptionUpdateResult Run(const std::vector<ExtractedMember>& members,
                                const std::vector<DescriptionSource>& longDescriptions) {
        for (const ExtractedMember& member : members) {
            if (IsExtracted(member))
                Merge.AddMergeRecord(member.Name, 0, NoSource, -1, true,
                                     CutChars(CommentForLine(member.Comment), CommentLimit));
        }
        // A source's index is its order here, and that order settles ties between equal stamps, so
        // the given order matters.
        for (const DescriptionSource& source : longDescriptions) {
            if (IsPlainName(source.Name) && IsRegularFile(Dir + source.Name))
                Sources.push_back({source.Name, source.Stamp});
        }
        // Nothing to write: the description file is left alone, but the member files are still
        // erased.
        if (Merge.Records().empty())
            return EraseSources();
        // The old file is always the last source, so a member file with the same stamp is scanned
        // earlier and loses the tie to it.
        if (IsRegularFile(OldPath)) {
            OldSource = Sources.size();
            Sources.push_back({LastComponent(OldPath), OldFileStamp});
        }
        for (std::size_t source = 0; source < Sources.size(); ++source)
            ScanSource(source);
        // On a failed write the sources are not erased, so the member files and the old file stay
        // as they were.
        if (!WriteNewFile())
            return Result;
        return EraseSources();
    }

private:
    // A member counts only when pkunzip really wrote it: a refused or
    // skipped member must not get a line.
    // The status is read relative to the open directory: no walk of its path per member.
    bool IsExtracted(const ExtractedMember& member) const {
        // A name that would leave the directory never counts. The size must also match, so a file
        // that was already there under that name with another size gets no line.
        if (!IsPlainName(member.Name))
            return false;
        if (!DirOpen) {
            std::uint64_t size = 0;
            return RegularFileSize(Dir + member.Name, size) && size == member.Size;
        }
        DirectoryEntry entry;
        int code = 0;
        return Listing.StatusOf(member.Name, entry, code) == DirectoryListing::Kind::Regular &&
               entry.Size == member.Size;
    }

    // With no old file OldSource is NoSource, which matches no scanned index.
    bool IsOldFile(std::size_t source) const { return source == OldSource; }

    // A quoted name that could close at more than one quote is read as the
    // one that names a member or a file of the directory.
    bool IsKnownName(const std::string& name) const {
        // Handed to the field parsers as Known, so their quoting ambiguity is resolved against the
        // merge and the disk.
        return Merge.Find(name) != nullptr || (IsPlainName(name) && PathExists(Dir + name));
    }

    // First pass: where each name's line is in this source.
    void ScanSource(std::size_t source) {
        TextReader reader;
        // An unreadable source is skipped, and its names get no record from it.
        if (reader.Open(Dir + Sources[source].Name) != DosCode::Success)
            return;
        const std::uint32_t stamp = Sources[source].Stamp;
        DescriptionLine line;
        while (!reader.AtEnd()) {
            // Taken before the read so SeekLine in MergeSource returns to the start of this line.
            const std::int64_t position = reader.LinePosition();
            ReadDescriptionLine(reader, line);
            std::size_t start = 0, length = 0;
            if (!FindField(line, NameField, start, length, Known))
                continue;
            const std::string name = line.substr(start, length);
            MergeRecord* record = Merge.Find(name);
            if (record == nullptr) {
                // A name met only in files. If it comes from the old file, only OldLinePos is set,
                // because MergeSource writes such records only from the old file; a name found in
                // a member file alone is never written.
                MergeRecord& added = Merge.AddMergeRecord(name, stamp, source, position, false, {});
                if (IsOldFile(source)) {
                    added.LinePos = -1;
                    added.OldLinePos = position;
                }
            } else if (record->FromArchive) {
                // The newest source wins, of two with one stamp the later in the
                // archive (added later); within a source, the first line.
                const bool newer = stamp > record->Stamp || (stamp == record->Stamp && source != record->Source);
                // Example: a member's line seen in source 0 at stamp 500 and again in source 1 at
                // stamp 500 moves to source 1. A second line in source 1 does not, since source
                // and stamp both match. The first line found always wins over NoSource, whatever
                // its stamp.
                if (record->Source == NoSource || newer) {
                    record->Stamp = stamp;
                    record->Source = source;
                    record->LinePos = position;
                }
                // Kept for the fill of an empty carried description.
                if (IsOldFile(source) && record->OldLinePos < 0)
                    record->OldLinePos = position;
            } else if (IsOldFile(source)) {
                // A file that was not extracted keeps its last line of the old file.
                record->Stamp = stamp;
                // Later lines of the same name in the old file overwrite this, so the last one is
                // kept.
                record->Source = source;
                record->OldLinePos = position;
            }
        }
    }

    // Second pass and the new lines, into a file beside the old one that
    // takes its place in one rename once it is on the disk.
    bool WriteNewFile() {
        FileHandle file;
        std::string path;
        // Created in the target directory itself, so the final rename stays within one directory.
        if (!Check(file.CreateUnique(Dir, "TALMER$$-", ".tmp", path), Dir))
            return false;
        // owner removes the temporary file on every early return; it is released only once the
        // rename has given the file its new name.
        TemporaryFile owner(path);
        Output.Attach(std::move(file));
        if (!Check(Output.SetPermissionsLike(OldPath), path))
            return false;

        TextReader old;
        // A failed open leaves old closed, so FillFromOldLine sees !IsOpen and no fill happens.
        if (OldSource != NoSource && old.Open(OldPath) != DosCode::Success)
            old.Close();
        // The output goes source by source, and within a source in the merge's first-met order.
        for (std::size_t source = 0; source < Sources.size(); ++source) {
            if (!MergeSource(source, old, path))
                return false;
        }
        // Extracted members with no line in any source go last.
        if (!WriteUnmatched(path))
            return false;
        // Sync comes before close and rename, so the new file's bytes are on the disk before it
        // replaces the old one.
        if (!Check(Step("sync", [&] { return Output.Sync(); }), path) ||
            !Check(Step("write", [&] { return Output.Close(); }), path))
            return false;
        if (!Check(Step("rename", [&] { return RenameFile(path, OldPath); }), OldPath))
            return false;
        owner.Release();
        // The directory sync and the hidden attribute come after the rename; their outcomes do not
        // change the result.
        SyncDirectory(Dir);
        SetHiddenAttributeOnly(OldPath);
        return true;
    }

    bool MergeSource(std::size_t source, TextReader& old, const std::string& outputPath) {
        TextReader reader;
        // An unreadable source writes nothing for its records, and those records are not picked up
        // by WriteUnmatched either.
        if (reader.Open(Dir + Sources[source].Name) != DosCode::Success)
            return true;
        DescriptionLine line;
        for (const MergeRecord& record : Merge.Records()) {
            if (record.Source != source)
                continue;
            if (record.FromArchive) {
                // A position that cannot be reached drops that record's line.
                if (!reader.SeekLine(record.LinePos))
                    continue;
                ReadDescriptionLine(reader, line);
                // The fill runs before the comment, so a non-empty comment still has the last
                // word.
                FillFromOldLine(record, old, line, Known);
                ApplyComment(line, record.Comment, Known);
            } else {
                if (!IsOldFile(source) || !reader.SeekLine(record.OldLinePos))
                    continue;
                ReadDescriptionLine(reader, line);
            }
            if (!WriteLine(line, outputPath))
                return false;
        }
        return true;
    }

    // A carried line without a description, for a member without a comment,
    // takes the description the file had here before.
    static void FillFromOldLine(const MergeRecord& record,
                                TextReader& old,
                                DescriptionLine& line,
                                const KnownName& known) {
        // Example: a member with no comment whose carried line has a blank description, while the
        // old file read "notes.txt Old notes", gets "Old notes". A non-empty comment or a carried
        // description stops the fill.
        if (!record.Comment.empty() || record.OldLinePos < 0 || !old.IsOpen() || !WholeDescription(line, known).empty())
            return;
        if (!old.SeekLine(record.OldLinePos))
            return;
        DescriptionLine oldLine;
        ReadDescriptionLine(old, oldLine);
        const std::string description = WholeDescription(oldLine, known);
        if (!description.empty())
            SetField(line, DescriptionField, description, known);
    }

    bool WriteUnmatched(const std::string& outputPath) {
        for (const MergeRecord& record : Merge.Records()) {
            // Source stays NoSource only when no scanned line named the member. Its line is the
            // name as NameForLine gives it, a blank, and the cut comment.
            if (record.FromArchive && record.Source == NoSource &&
                !WriteLine(NameForLine(record.Name) + " " + record.Comment, outputPath))
                return false;
        }
        return true;
    }

    bool WriteLine(const DescriptionLine& line, const std::string& outputPath) {
        return Check(Step("write",
                          [&] {
                              // A failed field write is reported as a write error, and the line
                              // end is then not written.
                              return WriteDescriptionLine(Output, line) ? Output.WriteLineEnd()
                                                                        : static_cast<int>(DosCode::WriteError);
                          }),
                     outputPath);
    }

    // The long-description member files go once the new file is in place.
    DescriptionUpdateResult EraseSources() {
        // The old file is never erased, since it has just been replaced. An erase failure is
        // recorded but the loop goes on, so every member file is tried.
        for (std::size_t source = 0; source < Sources.size(); ++source) {
            if (IsOldFile(source))
                continue;
            const std::string path = Dir + Sources[source].Name;
            Check(Step("erase", [&] { return RemoveFile(path); }), path);
        }
        return Result;
    }

    template <typename Action>
    int Step(std::string_view step, Action action) {
        // A non-zero code from the hook stands for the step's failure, and the real action is then
        // not run.
        if (Fault) {
            if (const int code = Fault(step))
                return code;
        }
        return action();
    }

    // Keeps the first failure; true when code is success.
    bool Check(int code, const std::string& path) {
        if (code == DosCode::Success)
            return true;
        // Result.Code stays 0 until the first failure, and later failures do not overwrite it.
        if (Result.Code == 0)
            Result = {code, path};
        return false;
    }

    const std::string Dir;
    DescriptionMerge& Merge;
    // A reference: the hook must outlive the Update.
    const DescriptionFaultHook& Fault;
    const std::string OldPath;
    DirectoryListing Listing;
    bool DirOpen = false;
    // Captures this, so an Update must stay where it was built.
    const KnownName Known = [this](const std::string& name) { return IsKnownName(name); };
    std::vector<DescriptionSource> Sources;
    std::size_t OldSource = NoSource;
    TextWriter Output;
    DescriptionUpdateResult Result;
};

}  // namespace

MergeRecord& DescriptionMerge::AddMergeRecord(const std::string& name,
                                              std::uint32_t stamp,
                                              std::size_t source,
                                              std::int64_t position,
                                              bool fromArchive,
                                              const std::string& comment) {
    // The folded name maps to the index the new entry would get. A name already present, in any
    // case of A-Z, returns the existing record unchanged and ignores the other arguments.
    const auto [at, isNew] = Index.try_emplace(FoldAscii(name), Entries.size());
    if (!isNew)
        return Entries[at->second];
    MergeRecord record;
    record.Name = name;
    record.Stamp = stamp;
    record.Source = source;
    record.LinePos = position;
    record.FromArchive = fromArchive;
    record.Comment = comment;
    Entries.push_back(std::move(record));
    // References into Entries stay valid only until the next record is added, since the vector may
    // reallocate.
    return Entries.back();
}

MergeRecord* DescriptionMerge::Find(const std::string& name) {
    const auto at = Index.find(FoldAscii(name));
    return at == Index.end() ? nullptr : &Entries[at->second];
}

DescriptionUpdateResult UpdateDescriptions(const std::string& targetDir,
                                           const std::vector<ExtractedMember>& members,
                                           const std::vector<DescriptionSource>& longDescriptions,
                                           DescriptionMerge& merge,
                                           const DescriptionFaultHook& fault) {
    // With no members nothing is read, written or erased, and the result is empty.
    if (members.empty())
        return {};
    Update update(targetDir, merge, fault);
    return update.Run(members, longDescriptions);
}

void ApplyComment(std::string& line, const std::string& comment, const KnownName& known) {
    const std::size_t length = CharCount(comment);
    if (length == 0)
        return;
    // Example: a 59-character comment over a 70-character description leaves the line as it is;
    // over a 40-character description it replaces it.
    if (length == CutDescriptionLength && CharCount(GetField(line, DescriptionField, known)) > CutDescriptionLength)
        return;
    SetField(line, DescriptionField, comment, known);
}

std::string CommentForLine(const std::string& comment) {
    // Each control character becomes a blank, so the length and positions of the text stay the
    // same.
    std::string text = comment;
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\x1A' || c == '\0')
            c = ' ';
    }
    return text;
}
