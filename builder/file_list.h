#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "builder/builder_settings.h"
#include "platform/country.h"
#include "services/date_time_picture.h"
#include "services/description_file.h"

// One listed file.
struct FileEntry {
    std::string Name;  // the real name, as the directory holds it
    std::string Key;   // the name lower-cased: the sort and lookup key
    std::string Ext;   // at most 3 characters after the last dot
    std::string Size;  // right-aligned in 9 characters
    std::string Date;  // two blanks and the country's date
    std::string Time;  // a blank, the time, a blank (8 characters at most)
    bool Marked = false;
    std::uint16_t Order = 0;  // archive order, set by the archive job
    std::string Description;  // the first 59 characters of the description
    std::string AField;
    std::int64_t LinePos = -1;  // offset of the file's description line; -1 none
};

// The most files one list holds: the 16-bit counts of the zip directory.
constexpr std::size_t MaxListedFiles = 65535;

class FileList {
public:
    std::size_t Count() const { return Entries.size(); }
    bool HasAField = false;

    // Row 1 to Count in display order.
    FileEntry& GetRow(std::size_t row) { return Entries[Rows[row - 1]]; }
    const FileEntry& GetRow(std::size_t row) const { return Entries[Rows[row - 1]]; }

    // The text a row shows: the real name padded to 12, size, date, time,
    // then the description, or with alternate the 'A' field.
    std::string RowText(std::size_t row, bool alternate = false) const;

    // Room for count entries, so that adding them moves none.
    void Reserve(std::size_t count);
    // Adds an entry at the end of the rows. The key is the lower-cased name.
    FileEntry& Add(FileEntry entry);
    // The entry a description line's name belongs to, letter case ignored (an
    // entry of exactly that name wins); nullptr when none.
    FileEntry* Find(const std::string& name);

    // Rows in the order given; Unsorted leaves them as they are.
    void SortFileList(SortOrderValue order);

    // The directory's description file, kept open for the archive job.
    DescriptionFile Descriptions;

private:
    std::vector<FileEntry> Entries;
    std::vector<std::size_t> Rows;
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
