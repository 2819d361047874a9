#include "builder/file_list.h"

#include <algorithm>
#include <stdexcept>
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

std::string ExtensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return CutChars(std::string(name.substr(dot + 1)), 3);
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
void SortRows(std::vector<std::uint32_t>& rows, Before before) {
    std::sort(rows.begin(), rows.end(), before);
}

// The first eight bytes of a key as a number: numbers compare as the keys'
// beginnings do (bytes unsigned, a shorter key padded with zeros).
std::uint64_t KeyPrefix(std::string_view key) {
    std::uint64_t prefix = 0;
    for (std::size_t at = 0; at < 8; ++at)
        prefix = (prefix << 8) | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0u);
    return prefix;
}

// By name, each entry's key is read once: rows whose keys begin alike are
// the only ones compared whole.
template <typename KeyOf>
void SortRowsByKey(std::vector<std::uint32_t>& rows, KeyOf keyOf) {
    struct KeyedRow {
        std::uint64_t Prefix;
        std::uint32_t Row;
    };
    std::vector<KeyedRow> keyed;
    keyed.reserve(rows.size());
    for (const std::uint32_t row : rows)
        keyed.push_back({KeyPrefix(keyOf(row)), row});
    std::sort(keyed.begin(), keyed.end(), [&](const KeyedRow& a, const KeyedRow& b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        return keyOf(a.Row) < keyOf(b.Row);
    });
    for (std::size_t at = 0; at < rows.size(); ++at)
        rows[at] = keyed[at].Row;
}

// Each entry's text for a sort, made once for the whole sort.
template <typename Make>
std::vector<std::string> TextsOf(std::size_t count, Make make) {
    std::vector<std::string> texts(count);
    for (std::size_t index = 0; index < count; ++index)
        texts[index] = make(index);
    return texts;
}

}  // namespace

std::string FileList::Ext(const FileEntry& entry) const {
    return ExtensionOf(Name(entry));
}

std::string FileList::Size(const FileEntry& entry) const {
    return PadLeft(std::to_string(entry.Bytes), 9);
}

std::string FileList::Date(const FileEntry& entry) const {
    return CutChars("  " + DateText(DatePicture, entry.Day, entry.Month, entry.Year, Separators), 10);
}

std::string FileList::Time(const FileEntry& entry) const {
    std::string text = TimeText(TimePicture, TimeFromHMS(entry.Hour, entry.Minute, entry.Second), Separators);
    BlankMorningMark(text);
    return CutChars(" " + text + " ", 8);
}

std::string FileList::RowText(std::size_t row, bool alternate) const {
    const FileEntry& entry = GetRow(row);
    // Padded by display columns, so that a name in double-width characters
    // keeps the size, date and time in line with the other rows.
    std::string text = PadColumns(std::string(Name(entry)), 12) + Size(entry) + Date(entry) + Time(entry);
    text += alternate ? AField(entry) : Description(entry);
    return text;
}

void FileList::SetPictures(const std::string& datePicture,
                           const std::string& timePicture,
                           const PictureSeparators& separators) {
    DatePicture = datePicture;
    TimePicture = timePicture;
    Separators = separators;
}

void FileList::Reserve(std::size_t count) {
    Entries.reserve(count);
    Rows.reserve(count);
    Rehash(count);
}

std::uint32_t FileList::Place(std::string_view text) {
    // Offsets are 32 bits: a list whose texts pass that is out of memory.
    if (text.size() > UINT32_MAX - Arena.size())
        throw std::bad_alloc();
    const auto at = static_cast<std::uint32_t>(Arena.size());
    Arena.append(text);
    return at;
}

template <typename Length>
void FileList::Replace(std::uint32_t& at, Length& length, std::string_view text) {
    // A text no longer than the one it replaces takes its place.
    if (text.size() <= length)
        Arena.replace(at, text.size(), text);
    else
        at = Place(text);
    length = static_cast<Length>(text.size());
}

void FileList::ReserveTexts(std::size_t bytes) {
    Arena.reserve(Arena.size() + bytes);
}

void FileList::SetDescription(FileEntry& entry, const std::string& description) {
    // Cut to 59 characters, so at most 4 * 59 bytes.
    if (description.size() > UINT8_MAX)
        throw std::logic_error("description not cut");
    Replace(entry.DescriptionAt, entry.DescriptionLength, description);
}

void FileList::SetAField(FileEntry& entry, const std::string& aField) {
    if (aField.size() > UINT32_MAX)
        throw std::bad_alloc();
    Replace(entry.AFieldAt, entry.AFieldLength, aField);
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
    std::size_t slot = std::hash<std::string_view>{}(Key(Entries[index])) & mask;
    while (Slots[slot] != 0)
        slot = (slot + 1) & mask;
    Slots[slot] = static_cast<std::uint32_t>(index + 1);
}

FileEntry& FileList::Add(const std::string& name, std::uint64_t size, const DosDateTime& changed, bool marked) {
    // A directory's names are at most 255 bytes; the count is checked by the caller.
    if (name.size() > UINT16_MAX || Entries.size() >= UINT32_MAX)
        throw std::bad_alloc();
    FileEntry entry;
    entry.NameAt = Place(name);
    entry.NameLength = static_cast<std::uint16_t>(name.size());
    FoldBuffer.assign(name);
    LowerInPlace(FoldBuffer);
    // Lower-casing keeps the length; a name in lower case is its own key.
    entry.KeyFollows = FoldBuffer != name;
    if (entry.KeyFollows)
        Place(FoldBuffer);
    entry.Bytes = size;
    entry.Year = changed.Year;
    entry.Month = static_cast<std::uint8_t>(changed.Month);
    entry.Day = static_cast<std::uint8_t>(changed.Day);
    entry.Hour = static_cast<std::uint8_t>(changed.Hour);
    entry.Minute = static_cast<std::uint8_t>(changed.Minute);
    entry.Second = static_cast<std::uint8_t>(changed.Second);
    entry.Marked = marked;
    Entries.push_back(entry);
    Rows.push_back(static_cast<std::uint32_t>(Entries.size() - 1));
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
    const std::string_view folded = FoldBuffer;
    const std::size_t mask = Slots.size() - 1;
    FileEntry* first = nullptr;
    for (std::size_t slot = std::hash<std::string_view>{}(folded)&mask; Slots[slot] != 0; slot = (slot + 1) & mask) {
        FileEntry& entry = Entries[Slots[slot] - 1];
        if (Key(entry) != folded)
            continue;
        if (Name(entry) == name)
            return &entry;
        if (first == nullptr)
            first = &entry;
    }
    return first;
}

void FileList::SortFileList(SortOrderValue order) {
    const auto& entries = Entries;
    auto key = [&](std::uint32_t index) { return Key(entries[index]); };
    // One comparator per order, each inlined into its own sort. The orders
    // that compare made texts make each entry's text once.
    switch (order) {
    case SortOrderValue::Unsorted:
        return;
    case SortOrderValue::ArchiveOrder:
        return SortRows(Rows, [&](std::uint32_t a, std::uint32_t b) { return entries[a].Order < entries[b].Order; });
    case SortOrderValue::ByExtension: {
        const std::vector<std::string> exts =
            TextsOf(entries.size(), [&](std::size_t index) { return Ext(entries[index]); });
        return SortRows(Rows, [&](std::uint32_t a, std::uint32_t b) {
            return exts[a] < exts[b] || (exts[a] == exts[b] && key(a) < key(b));
        });
    }
    case SortOrderValue::ByDate: {
        // Files written together share their date: its text is made once.
        const FileEntry* last = nullptr;
        std::string lastText;
        const std::vector<std::string> dates = TextsOf(entries.size(), [&](std::size_t index) {
            const FileEntry& entry = entries[index];
            if (last == nullptr || entry.Day != last->Day || entry.Month != last->Month || entry.Year != last->Year)
                lastText = Date(entry);
            last = &entry;
            return lastText;
        });
        return SortRows(Rows, [&](std::uint32_t a, std::uint32_t b) { return dates[a] > dates[b]; });
    }
    case SortOrderValue::BySize: {
        const std::vector<std::string> sizes =
            TextsOf(entries.size(), [&](std::size_t index) { return Size(entries[index]); });
        return SortRows(Rows, [&](std::uint32_t a, std::uint32_t b) { return sizes[a] > sizes[b]; });
    }
    case SortOrderValue::ByDescription:
        return SortRows(Rows, [&](std::uint32_t a, std::uint32_t b) {
            const std::string_view first = Description(entries[a]);
            const std::string_view second = Description(entries[b]);
            if (first.empty() || second.empty())
                return second.empty() && !first.empty();
            return first < second;
        });
    case SortOrderValue::ByAField:
        return SortRows(Rows, [&](std::uint32_t a, std::uint32_t b) {
            const std::string_view first = AField(entries[a]);
            const std::string_view second = AField(entries[b]);
            return first > second || (first == second && key(a) < key(b));
        });
    default:
        return SortRowsByKey(Rows, key);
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
            list.SetDescription(*entry, description);
        const std::string aField = GetField(line, 'A');
        if (!aField.empty())
            list.HasAField = true;
        list.SetAField(*entry, aField);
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
    auto list = std::make_unique<FileList>();
    list->SetPictures(InternationalDatePicture(false, true, country, separators), settings.TimePicture, separators);

    // Only a name the masks take costs a status read; the others are dropped
    // in place first, which lets the list take its room once.
    std::size_t nameBytes = 0;
    const auto untaken = std::remove_if(names.begin(), names.end(), [&](const std::string& name) {
        const bool taken = masks.Literals.count(name) > 0 || masks.MatchesPattern(name);
        nameBytes += taken ? name.size() : 0;
        return !taken;
    });
    names.erase(untaken, names.end());
    const std::size_t count = std::min(names.size(), MaxListedFiles);
    list->Reserve(count);
    // Room for the names, their keys and the descriptions at once spares
    // copying the texts as they grow; room not written takes no memory.
    // Descriptions take no more than their file but for repeated lines.
    std::uint64_t descriptionBytes = 0;
    if (!RegularFileSize(descriptionPath, descriptionBytes))
        descriptionBytes = 0;
    descriptionBytes = std::min<std::uint64_t>(descriptionBytes, std::uint64_t{512} * count);
    list->ReserveTexts(2 * nameBytes + static_cast<std::size_t>(descriptionBytes));
    bool tooMany = false;
    for (const std::string& name : names) {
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
        if (tooMany)
            continue;
        const DirectoryEntry& found = literal != masks.Literals.end() ? literal->second : file;
        list->Add(name, found.Size, LocalDateTime(found.ModifiedTime), settings.MarkAll);
    }
    if (tooMany)
        EndProgram(BuilderExitCode::TooManyFiles);
    if (list->Count() == 0)
        EndProgram(BuilderExitCode::NoFiles);
    // Gives the memory back (an assignment of {} would keep it).
    std::vector<std::string>().swap(names);

    AttachDescriptions(*list, descriptionPath);
    list->SortFileList(settings.SortOrder);
    return list;
}
