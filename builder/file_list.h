#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "builder/builder_settings.h"
#include "platform/country.h"
#include "platform/file_time.h"
#include "services/date_time_picture.h"
#include "services/description_file.h"

// One listed file. Its texts lie in its list's arena and are read through
// the list (list.Name(entry), list.Size(entry), ...): a record of a few
// numbers keeps a list of 65,535 files small.
class FileEntry {
    // Declared in this order to take 48 bytes.
public:
    std::int64_t LinePos = -1;  // offset of the file's description line; -1 none

private:
    friend class FileList;
    std::uint64_t Bytes = 0;
    std::uint32_t NameAt = 0;
    std::uint32_t DescriptionAt = 0;
    std::uint32_t AFieldAt = 0;
    std::uint32_t AFieldLength = 0;
    std::int32_t Year = 1980;      // the local date and time of the last change
    std::uint16_t NameLength = 0;  // the key's length too

public:
    std::uint16_t Order = 0;  // archive order, set by the archive job

private:
    std::uint8_t Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
    std::uint8_t DescriptionLength = 0;  // 59 characters: 236 bytes at most
    bool KeyFollows = false;             // the key follows the name; else the name is its own key

public:
    bool Marked = false;
};

static_assert(sizeof(FileEntry) <= 48);

// The most files one list holds: the 16-bit counts of the zip directory.
constexpr std::size_t MaxListedFiles = 65535;

class FileList {
public:
    std::size_t Count() const { return Entries.size(); }
    bool HasAField = false;

    // Row 1 to Count in display order.
    FileEntry& GetRow(std::size_t row) { return Entries[Rows[row - 1]]; }
    const FileEntry& GetRow(std::size_t row) const { return Entries[Rows[row - 1]]; }

    // An entry's texts. The views stay valid until the list next changes a text.
    std::string_view Name(const FileEntry& entry) const { return Text(entry.NameAt, entry.NameLength); }
    // The name lower-cased: the sort and lookup key.
    std::string_view Key(const FileEntry& entry) const {
        return Text(entry.NameAt + (entry.KeyFollows ? entry.NameLength : 0u), entry.NameLength);
    }
    // At most 3 characters after the last dot of the name.
    std::string Ext(const FileEntry& entry) const;
    // Right-aligned in 9 characters; a longer number is not cut.
    std::string Size(const FileEntry& entry) const;
    // Two blanks and the country's date (10 characters at most).
    std::string Date(const FileEntry& entry) const;
    // A blank, the time, a blank (8 characters at most).
    std::string Time(const FileEntry& entry) const;
    // The first 59 characters of the description.
    std::string_view Description(const FileEntry& entry) const {
        return Text(entry.DescriptionAt, entry.DescriptionLength);
    }
    std::string_view AField(const FileEntry& entry) const { return Text(entry.AFieldAt, entry.AFieldLength); }

    // The text a row shows: the real name padded to 12, size, date, time,
    // then the description, or with alternate the 'A' field.
    std::string RowText(std::size_t row, bool alternate = false) const;

    // The pictures the date and time texts are made with.
    void SetPictures(const std::string& datePicture,
                     const std::string& timePicture,
                     const PictureSeparators& separators);
    // Room for count entries, so that adding them moves none.
    void Reserve(std::size_t count);
    // Adds an entry at the end of the rows. The key is the lower-cased name.
    FileEntry& Add(const std::string& name, std::uint64_t size, const DosDateTime& changed, bool marked);
    // Room for bytes more of texts, so that setting them moves none.
    void ReserveTexts(std::size_t bytes);
    void SetDescription(FileEntry& entry, const std::string& description);
    void SetAField(FileEntry& entry, const std::string& aField);
    // The entry a description line's name belongs to, letter case ignored (an
    // entry of exactly that name wins); nullptr when none.
    FileEntry* Find(const std::string& name);

    // Rows in the order given; Unsorted leaves them as they are.
    void SortFileList(SortOrderValue order);

    // The directory's description file, kept open for the archive job.
    DescriptionFile Descriptions;

private:
    std::vector<FileEntry> Entries;
    std::vector<std::uint32_t> Rows;  // entry numbers
    // Every text of the entries, end to end. A changed text that does not
    // fit its old place is added at the end.
    std::string Arena;
    std::string DatePicture;
    std::string TimePicture;
    PictureSeparators Separators;

    std::string_view Text(std::size_t at, std::size_t length) const {
        return std::string_view(Arena).substr(at, length);
    }
    std::uint32_t Place(std::string_view text);
    template <typename Length>
    void Replace(std::uint32_t& at, Length& length, std::string_view text);
    void Rehash(std::size_t count);
    void PutSlot(std::size_t index);
    std::vector<std::uint32_t> Slots;  // entry number + 1 by the key's hash; 0 free
    std::string FoldBuffer;            // Find's lower-cased name, kept between calls
};

// Lists the regular files of settings.SourceDir that match the masks,
// without the archive and the directory's description file, attaches the
// descriptions and sorts. Each text of settings.MaskTexts (or FileMask when
// there are none) that is exactly the name of a file of the directory takes
// that file; any other is split at blanks, "+" and ";" into patterns.
// Ends the program with the directory's error code, 18 when no file matches,
// or BuilderExitCode::TooManyFiles. Sets the date separator.
std::unique_ptr<FileList> BuildFileList(const BuilderSettings& settings,
                                        const CountrySettings& country,
                                        PictureSeparators& separators);

// Reads the description file at path into the list's entries.
void AttachDescriptions(FileList& list, const std::string& path);

// The mask words of a file specification.
std::vector<std::string> MaskWords(const std::string& fileMask);
