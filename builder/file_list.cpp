#include "builder/file_list.h"

#include <algorithm>
#include <unordered_map>
#include "builder/exit_codes.h"
#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "services/name_pattern.h"
#include "services/program_exit.h"
#include "services/text_chars.h"
#include "services/text_columns.h"

namespace {

constexpr std::size_t ShownDescriptionLength = 59;

std::string ExtensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    return CutChars(name.substr(dot + 1), 3);
}

// The pictures of the date and time columns, and the last texts made from
// them: files written together share their date, often their time too.
struct EntryPictures {
    std::string Date;
    std::string Time;
    int LastDay = -1;
    std::string LastDateText;
    std::int32_t LastTime = -1;
    std::string LastTimeText;
};

FileEntry MakeEntry(const DirectoryEntry& file,
                    EntryPictures& pictures,
                    const PictureSeparators& separators,
                    bool marked) {
    const DosDateTime stamp = LocalDateTime(file.ModifiedTime);
    FileEntry entry;
    entry.Name = file.Name;
    entry.Ext = ExtensionOf(file.Name);
    entry.Size = PadLeft(std::to_string(file.Size), 9);
    const int day = (stamp.Year * 13 + stamp.Month) * 32 + stamp.Day;
    if (day != pictures.LastDay) {
        pictures.LastDay = day;
        pictures.LastDateText =
            CutChars("  " + DateText(pictures.Date, stamp.Day, stamp.Month, stamp.Year, separators), 10);
    }
    entry.Date = pictures.LastDateText;
    const std::int32_t time = TimeFromHMS(stamp.Hour, stamp.Minute, stamp.Second);
    if (time != pictures.LastTime) {
        pictures.LastTime = time;
        std::string text = TimeText(pictures.Time, time, separators);
        BlankMorningMark(text);
        pictures.LastTimeText = CutChars(" " + text + " ", 8);
    }
    entry.Time = pictures.LastTimeText;
    entry.Marked = marked;
    return entry;
}

// The words of the masks: exact names of files of the directory, looked up
// by hashing (a shell's expansion of a mask gives thousands), and patterns.
// A literal keeps the status read to tell it is a regular file.
struct MaskSet {
    std::unordered_map<std::string, DirectoryEntry> Literals;
    std::vector<std::string> Patterns;

    bool MatchesPattern(const std::string& name) const {
        return std::any_of(Patterns.begin(), Patterns.end(),
                           [&](const std::string& pattern) { return MatchFileName(name, pattern); });
    }
};

// A text that names a regular file of the directory exactly stands for that
// file alone (a name the shell expanded may hold blanks, "+" or ";", and a
// long name must not match its siblings through the 8.3 split of the
// patterns); any other text is split into patterns.
MaskSet MaskSetOf(const std::vector<std::string>& texts, const DirectoryListing& listing) {
    MaskSet set;
    for (const std::string& text : texts) {
        // Only a plain name can be one of the listed files.
        const bool plainName = !text.empty() && text[0] != '.' && text.find('/') == std::string::npos;
        DirectoryEntry entry;
        int code = 0;
        if (plainName && listing.StatusOf(text, entry, code) == DirectoryListing::Kind::Regular) {
            set.Literals.emplace(text, std::move(entry));
            continue;
        }
        for (std::string& pattern : MaskWords(text))
            set.Patterns.push_back(std::move(pattern));
    }
    return set;
}

template <typename Before>
void SortRows(std::vector<std::size_t>& rows, const std::vector<FileEntry>& entries, Before before) {
    std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) { return before(entries[a], entries[b]); });
}

// The first eight bytes of a key as a number: numbers compare as the keys'
// beginnings do (bytes unsigned, a shorter key padded with zeros).
std::uint64_t KeyPrefix(const std::string& key) {
    std::uint64_t prefix = 0;
    for (std::size_t at = 0; at < 8; ++at)
        prefix = (prefix << 8) | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0u);
    return prefix;
}

// By name, each entry's key is read once: rows whose keys begin alike are
// the only ones compared whole.
void SortRowsByKey(std::vector<std::size_t>& rows, const std::vector<FileEntry>& entries) {
    struct KeyedRow {
        std::uint64_t Prefix;
        std::size_t Row;
    };
    std::vector<KeyedRow> keyed;
    keyed.reserve(rows.size());
    for (const std::size_t row : rows)
        keyed.push_back({KeyPrefix(entries[row].Key), row});
    std::sort(keyed.begin(), keyed.end(), [&](const KeyedRow& a, const KeyedRow& b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        return entries[a.Row].Key < entries[b.Row].Key;
    });
    for (std::size_t at = 0; at < rows.size(); ++at)
        rows[at] = keyed[at].Row;
}

}  // namespace

std::string FileList::RowText(std::size_t row, bool alternate) const {
    const FileEntry& entry = GetRow(row);
    // Padded by display columns, so that a name in double-width characters
    // keeps the size, date and time in line with the other rows.
    return PadColumns(entry.Name, 12) + entry.Size + entry.Date + entry.Time +
           (alternate ? entry.AField : entry.Description);
}

void FileList::Reserve(std::size_t count) {
    Entries.reserve(count);
    Rows.reserve(count);
    Rehash(count);
}

// Open addressing over entry numbers: one array, no node per key. Names that
// differ in letter case only share a key and lie along one probe sequence in
// the order added.
void FileList::Rehash(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    if (size <= Slots.size())
        return;
    Slots.assign(size, 0);
    for (std::size_t index = 0; index < Entries.size(); ++index)
        PutSlot(index);
}

void FileList::PutSlot(std::size_t index) {
    const std::size_t mask = Slots.size() - 1;
    std::size_t slot = std::hash<std::string>{}(Entries[index].Key) & mask;
    while (Slots[slot] != 0)
        slot = (slot + 1) & mask;
    Slots[slot] = static_cast<std::uint32_t>(index + 1);
}

FileEntry& FileList::Add(FileEntry entry) {
    entry.Key = LowerText(entry.Name);
    Entries.push_back(std::move(entry));
    Rows.push_back(Entries.size() - 1);
    if (2 * Entries.size() > Slots.size())
        Rehash(Entries.size());
    PutSlot(Entries.size() - 1);
    return Entries.back();
}

FileEntry* FileList::Find(const std::string& name) {
    if (Slots.empty())
        return nullptr;
    FoldBuffer.assign(name);
    LowerInPlace(FoldBuffer);
    const std::size_t mask = Slots.size() - 1;
    FileEntry* first = nullptr;
    for (std::size_t slot = std::hash<std::string>{}(FoldBuffer)&mask; Slots[slot] != 0; slot = (slot + 1) & mask) {
        FileEntry& entry = Entries[Slots[slot] - 1];
        if (entry.Key != FoldBuffer)
            continue;
        if (entry.Name == name)
            return &entry;
        if (first == nullptr)
            first = &entry;
    }
    return first;
}

void FileList::SortFileList(SortOrderValue order) {
    // One comparator per order, each inlined into its own sort.
    switch (order) {
    case SortOrderValue::Unsorted:
        return;
    case SortOrderValue::ArchiveOrder:
        return SortRows(Rows, Entries, [](const FileEntry& a, const FileEntry& b) { return a.Order < b.Order; });
    case SortOrderValue::ByExtension:
        return SortRows(Rows, Entries, [](const FileEntry& a, const FileEntry& b) {
            return a.Ext < b.Ext || (a.Ext == b.Ext && a.Key < b.Key);
        });
    case SortOrderValue::ByDate:
        return SortRows(Rows, Entries, [](const FileEntry& a, const FileEntry& b) { return a.Date > b.Date; });
    case SortOrderValue::BySize:
        return SortRows(Rows, Entries, [](const FileEntry& a, const FileEntry& b) { return a.Size > b.Size; });
    case SortOrderValue::ByDescription:
        return SortRows(Rows, Entries, [](const FileEntry& a, const FileEntry& b) {
            if (a.Description.empty() || b.Description.empty())
                return b.Description.empty() && !a.Description.empty();
            return a.Description < b.Description;
        });
    case SortOrderValue::ByAField:
        return SortRows(Rows, Entries, [](const FileEntry& a, const FileEntry& b) {
            return a.AField > b.AField || (a.AField == b.AField && a.Key < b.Key);
        });
    default:
        return SortRowsByKey(Rows, Entries);
    }
}

std::vector<std::string> MaskWords(const std::string& fileMask) {
    return SplitPatternWords(fileMask, " +;");
}

void AttachDescriptions(FileList& list, const std::string& path) {
    if (!OpenDescriptionFile(path, list.Descriptions))
        return;
    TextReader& reader = list.Descriptions.Reader;
    DescriptionLine line;
    const KnownName listed = [&](const std::string& name) { return list.Find(name) != nullptr; };
    while (!reader.AtEnd()) {
        const std::int64_t position = reader.LinePosition();
        ReadDescriptionLine(reader, line);
        if (line.empty())
            continue;
        const std::string name = GetField(line, NameField, listed);
        FileEntry* entry = name.empty() ? nullptr : list.Find(name);
        if (entry == nullptr)
            continue;
        entry->LinePos = position;
        // A later line without a description keeps an earlier description.
        const std::string description = CutChars(GetField(line, DescriptionField, listed), ShownDescriptionLength);
        if (!description.empty())
            entry->Description = description;
        const std::string aField = GetField(line, 'A');
        if (!aField.empty())
            list.HasAField = true;
        entry->AField = aField;
    }
}

std::unique_ptr<FileList> BuildFileList(const BuilderSettings& settings,
                                        const CountrySettings& country,
                                        PictureSeparators& separators) {
    DirectoryListing listing;
    std::vector<std::string> names;
    EndProgramOnFailure(listing.Open(settings.SourceDir), "Cannot list the directory", settings.SourceDir);
    EndProgramOnFailure(listing.ReadNames(names), "Cannot list the directory", settings.SourceDir);

    const MaskSet masks = MaskSetOf(
        settings.MaskTexts.empty() ? std::vector<std::string>{settings.FileMask} : settings.MaskTexts, listing);
    // The listing just read also tells the description file's name.
    const std::string descriptionPath = settings.SourceDir + DescriptionFileNameIn(names);
    EntryPictures pictures;
    pictures.Date = InternationalDatePicture(false, true, country, separators);
    pictures.Time = settings.TimePicture;

    // Only a name the masks take costs a status read; counting them first
    // lets the list take its room once.
    std::vector<std::size_t> taken;
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (masks.Literals.count(names[index]) > 0 || masks.MatchesPattern(names[index]))
            taken.push_back(index);
    }
    auto list = std::make_unique<FileList>();
    list->Reserve(std::min(taken.size(), MaxListedFiles));
    bool tooMany = false;
    for (const std::size_t index : taken) {
        const std::string& name = names[index];
        DirectoryEntry file;
        int code = 0;
        const auto literal = masks.Literals.find(name);
        const DirectoryListing::Kind kind =
            literal != masks.Literals.end() ? DirectoryListing::Kind::Regular : listing.StatusOf(name, file, code);
        if (kind == DirectoryListing::Kind::Unreadable)
            // A file the masks ask for is not left out without a word.
            EndProgramAt(BuilderExitCode::ForFailureOnPath(code), "Cannot read the status of a file",
                         settings.SourceDir + name);
        if (kind != DirectoryListing::Kind::Regular)
            continue;
        const std::string fullName = settings.SourceDir + name;
        if (fullName == settings.ArchiveName || fullName == descriptionPath)
            continue;
        // Counted on, so that a file whose status cannot be read is still told.
        tooMany = tooMany || list->Count() == MaxListedFiles;
        if (!tooMany)
            list->Add(MakeEntry(literal != masks.Literals.end() ? literal->second : file, pictures, separators,
                                settings.MarkAll));
    }
    if (tooMany)
        EndProgram(BuilderExitCode::TooManyFiles);
    if (list->Count() == 0)
        EndProgram(BuilderExitCode::NoFiles);
    names = {};
    taken = {};

    AttachDescriptions(*list, descriptionPath);
    list->SortFileList(settings.SortOrder);
    return list;
}
