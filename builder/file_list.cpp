#include "builder/file_list.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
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

struct EntryPictures {
    std::string Date;
    std::string Time;
};

FileEntry MakeEntry(const DirectoryEntry& file,
                    const EntryPictures& pictures,
                    const PictureSeparators& separators,
                    bool marked) {
    const DosDateTime stamp = LocalDateTime(file.ModifiedTime);
    FileEntry entry;
    entry.Name = file.Name;
    entry.Ext = ExtensionOf(file.Name);
    entry.Size = PadLeft(std::to_string(file.Size), 9);
    entry.Date = CutChars("  " + DateText(pictures.Date, stamp.Day, stamp.Month, stamp.Year, separators), 10);
    std::string time = TimeText(pictures.Time, TimeFromHMS(stamp.Hour, stamp.Minute, stamp.Second), separators);
    BlankMorningMark(time);
    entry.Time = CutChars(" " + time + " ", 8);
    entry.Marked = marked;
    return entry;
}

// One word of the masks: a file's exact name, or a pattern.
struct MaskWord {
    std::string Text;
    bool Literal = false;
};

// A text that names a file of the directory exactly stands for that file
// alone (a name the shell expanded may hold blanks, "+" or ";", and a long
// name must not match its siblings through the 8.3 split of the patterns);
// any other text is split into patterns.
std::vector<MaskWord> MaskWordsOf(const std::vector<std::string>& texts, const std::vector<std::string>& fileNames) {
    const std::unordered_set<std::string> names(fileNames.begin(), fileNames.end());
    std::vector<MaskWord> words;
    for (const std::string& text : texts) {
        if (names.count(text) > 0) {
            words.push_back({text, true});
            continue;
        }
        for (std::string& pattern : MaskWords(text))
            words.push_back({std::move(pattern), false});
    }
    return words;
}

bool MatchesAnyWord(const std::string& name, const std::vector<MaskWord>& words) {
    return std::any_of(words.begin(), words.end(), [&](const MaskWord& word) {
        return word.Literal ? name == word.Text : MatchFileName(name, word.Text);
    });
}

std::vector<std::string> NamesOf(const std::vector<DirectoryEntry>& files) {
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const DirectoryEntry& file : files)
        names.push_back(file.Name);
    return names;
}

using EntryOrder = std::function<bool(const FileEntry&, const FileEntry&)>;

EntryOrder ComesBefore(SortOrderValue order) {
    switch (order) {
    case SortOrderValue::ArchiveOrder:
        return [](const FileEntry& a, const FileEntry& b) { return a.Order < b.Order; };
    case SortOrderValue::ByExtension:
        return
            [](const FileEntry& a, const FileEntry& b) { return a.Ext < b.Ext || (a.Ext == b.Ext && a.Key < b.Key); };
    case SortOrderValue::ByDate:
        return [](const FileEntry& a, const FileEntry& b) { return a.Date > b.Date; };
    case SortOrderValue::BySize:
        return [](const FileEntry& a, const FileEntry& b) { return a.Size > b.Size; };
    case SortOrderValue::ByDescription:
        return [](const FileEntry& a, const FileEntry& b) {
            if (a.Description.empty() || b.Description.empty())
                return b.Description.empty() && !a.Description.empty();
            return a.Description < b.Description;
        };
    case SortOrderValue::ByAField:
        return [](const FileEntry& a, const FileEntry& b) {
            return a.AField > b.AField || (a.AField == b.AField && a.Key < b.Key);
        };
    default:
        return [](const FileEntry& a, const FileEntry& b) { return a.Key < b.Key; };
    }
}

}  // namespace

std::string FileList::RowText(std::size_t row, bool alternate) const {
    const FileEntry& entry = GetRow(row);
    // Padded by display columns, so that a name in double-width characters
    // keeps the size, date and time in line with the other rows.
    return PadColumns(entry.Name, 12) + entry.Size + entry.Date + entry.Time +
           (alternate ? entry.AField : entry.Description);
}

FileEntry& FileList::Add(FileEntry entry) {
    entry.Key = LowerText(entry.Name);
    const std::size_t index = Entries.size();
    Entries.push_back(std::move(entry));
    Rows.push_back(index);
    ByKey[Entries.back().Key].push_back(index);
    return Entries.back();
}

FileEntry* FileList::Find(const std::string& name) {
    const auto found = ByKey.find(LowerText(name));
    if (found == ByKey.end())
        return nullptr;
    for (const std::size_t index : found->second)
        if (Entries[index].Name == name)
            return &Entries[index];
    return &Entries[found->second.front()];
}

void FileList::SortFileList(SortOrderValue order) {
    if (order == SortOrderValue::Unsorted)
        return;
    const EntryOrder before = ComesBefore(order);
    std::sort(Rows.begin(), Rows.end(), [&](std::size_t a, std::size_t b) { return before(Entries[a], Entries[b]); });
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
    std::vector<DirectoryEntry> files;
    std::vector<UnreadableEntry> unreadable;
    EndProgramOnFailure(ListRegularFiles(settings.SourceDir, files, unreadable), "Cannot list the directory",
                        settings.SourceDir);

    const std::vector<std::string> names = NamesOf(files);
    const std::vector<MaskWord> words = MaskWordsOf(
        settings.MaskTexts.empty() ? std::vector<std::string>{settings.FileMask} : settings.MaskTexts, names);
    // The listing just read also tells the description file's name.
    const std::string descriptionPath = settings.SourceDir + DescriptionFileNameIn(names);
    EntryPictures pictures;
    pictures.Date = InternationalDatePicture(false, true, country, separators);
    pictures.Time = settings.TimePicture;

    // A file the masks ask for whose status cannot be read is not left out
    // without a word.
    for (const UnreadableEntry& entry : unreadable) {
        if (MatchesAnyWord(entry.Name, words))
            EndProgramAt(BuilderExitCode::ForFailureOnPath(entry.Code), "Cannot read the status of a file",
                         settings.SourceDir + entry.Name);
    }

    auto list = std::make_unique<FileList>();
    for (const DirectoryEntry& file : files) {
        const std::string fullName = settings.SourceDir + file.Name;
        if (fullName == settings.ArchiveName || fullName == descriptionPath || !MatchesAnyWord(file.Name, words))
            continue;
        if (list->Count() == MaxListedFiles)
            EndProgram(BuilderExitCode::TooManyFiles);
        list->Add(MakeEntry(file, pictures, separators, settings.MarkAll));
    }
    if (list->Count() == 0)
        EndProgram(BuilderExitCode::NoFiles);

    AttachDescriptions(*list, descriptionPath);
    list->SortFileList(settings.SortOrder);
    return list;
}
