#include "extractor/archive_listing.h"

#include "platform/paths.h"
#include "services/archive_directory.h"
#include "services/name_pattern.h"
#include "services/text_chars.h"

namespace {
constexpr std::size_t RowTextLength = 120;

bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns)
        if (MatchFileName(name, pattern))
            return true;
    return false;
}
}  // namespace

std::vector<std::string> PatternWords(const std::string& patterns) {
    return SplitPatternWords(patterns, "+;");
}

void ListArchive(const ExtractorSettings& settings,
                 const PictureSeparators& separators,
                 StringTextDevice& device,
                 FileList& list,
                 LongDescriptionTable& table) {
    table.Clear();
    const ArchiveReaderOptions options = ExtractorReaderOptions(settings.DatePicture, settings.TimePicture);
    const std::vector<std::string> patterns = PatternWords(settings.MemberPatterns);

    CentralDirectory directory;
    const std::uint16_t count = FindCentralDirectory(directory, settings.ArchiveName, options);
    list.Rows.reserve(count);
    for (std::uint16_t n = 0; n < count; ++n) {
        // Only the rows need their listing line: the others cost a read.
        CentralEntry entry = ReadCentralFields(directory, options);
        if (IsLongDescriptionName(entry.Name)) {
            if (IsPlainFileName(entry.Name))
                table.Enter(entry.Name, entry.DosStamp);
            continue;
        }
        // The list files name one member a line: a name holding a line end
        // would name others there ("A\r\n*" is every member).
        if (entry.Name.find_first_of("\r\n") != std::string::npos)
            continue;
        // Members are chosen by name alone, whatever directory they were stored with.
        if (!MatchesAny(LastComponent(entry.Name), patterns))
            continue;
        MakeListingLine(entry, options, separators, device);
        if (list.AlreadyListed(entry.Line))
            continue;
        FileEntry row;
        row.RowText = CutChars(" " + entry.Line, RowTextLength);
        row.Name = entry.Name;
        row.Comment = entry.Comment;
        row.Size = entry.Size;
        row.Marked = settings.MarkAll;
        list.Add(std::move(row), entry.Line);
    }
}
