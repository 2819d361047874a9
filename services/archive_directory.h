#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "platform/file_handle.h"
#include "services/date_time_picture.h"
#include "services/string_text_device.h"

// How the two programs read an archive's central directory differently.
struct ArchiveReaderOptions {
    bool OpenForWriting = false;  // the builder opens the archive read/write
    std::string DatePicture;
    std::string TimePicture;
    bool BlankMorningMark = false;  // a time ending in "a" shows a blank there
    int OpenFailureCode = 8;        // open failed other than "path not found" / "drive not ready"
    int NoEndRecordCode = 9;        // no end record, or a directory spread over disks
    int BadEntryCode = 99;          // a central entry without its signature
};

// The builder's reading: read/write open, dates "mm-dd-yy", times "hh:mm".
ArchiveReaderOptions BuilderReaderOptions();
// The extractor's reading: read-only open, the country's date picture and
// the extractor's time picture with the morning mark blanked.
ArchiveReaderOptions ExtractorReaderOptions(const std::string& datePicture, const std::string& timePicture);

// The end record's signature is searched in a window growing by this step up
// to this limit, from the end of the file: the limit holds the record (22
// bytes) and the longest archive comment (65,535 bytes).
constexpr std::int64_t EndSearchStep = 126;
constexpr std::int64_t EndSearchLimit = 65557;

// One central directory entry.
struct CentralEntry {
    // name padded to 12, size in 9, date in 10, time in 7, a blank, the
    // comment; at most 255 characters (a longer comment keeps what fits).
    std::string Line;
    std::string Name;     // the whole stored name, path included
    std::string Comment;  // the whole stored comment
    std::uint32_t Size = 0;
    std::uint32_t DosStamp = 0;  // DOS time in the low 16 bits, date in the high
};

// The archive, read forward from its file's position through a buffer: the
// whole central directory costs a few large reads instead of three reads
// and two seeks per entry.
class CentralDirectory {
public:
    // The archive's file; reading starts at its position.
    FileHandle File;

    // Copies the next count bytes into out; 100 or the I/O code when the
    // file ends or a read fails first.
    [[nodiscard]] int Take(unsigned char* out, std::size_t count);
    // Skips count bytes; the same failures.
    [[nodiscard]] int Skip(std::size_t count);
    // Goes to offset of the file; what the buffer held is dropped.
    [[nodiscard]] int SeekTo(std::int64_t offset);

private:
    [[nodiscard]] int Fill();
    std::vector<unsigned char> Buffer;
    std::size_t Next = 0;
};

// Opens the archive into directory, leaves it at the first central directory
// entry and returns the total entry count. Ends the program on failure (the
// options' codes; 3 path not found, 152 drive not ready; 100 or the I/O code
// for a failed read or seek).
std::uint16_t FindCentralDirectory(CentralDirectory& directory,
                                   const std::string& path,
                                   const ArchiveReaderOptions& options);

// Reads the entry at the directory's position and leaves it at the next one.
// Ends the program with the options' BadEntryCode for a wrong signature, 100 for a short read.
CentralEntry ReadCentralEntry(CentralDirectory& directory,
                              const ArchiveReaderOptions& options,
                              const PictureSeparators& separators,
                              StringTextDevice& device);
// The same without the listing line (Line stays empty), for a reader that
// needs the line of only some entries.
CentralEntry ReadCentralFields(CentralDirectory& directory, const ArchiveReaderOptions& options);
// Fills the entry's listing line.
void MakeListingLine(CentralEntry& entry,
                     const ArchiveReaderOptions& options,
                     const PictureSeparators& separators,
                     StringTextDevice& device);
