/*
 * Reads an archive's central directory. FindEndRecord opens the file, searches its tail for the
 * end record, checks it and seeks to the first central entry; FindCentralDirectory then resets the
 * buffered CentralDirectory reader to that spot, and each ReadCentralEntry or ReadCentralFields
 * call takes one fixed header plus its name, extra field and comment through the buffer.
 * MakeListingLine formats a parsed entry into a fixed-column line using the options' date and time
 * pictures. Failures do not return but end the program with the options' codes. Buffer and Next
 * are the reader's only state, and every reposition of the file must go through SeekTo so they are
 * dropped.
 */
#include "services/archive_directory.h"

#include <algorithm>
#include <array>
#include <vector>
#include "platform/dos_error.h"
#include "platform/file_time.h"
#include "services/program_exit.h"
#include "services/text_columns.h"

namespace {

constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t CentralHeaderSize = 46;
// The end record's and each central header's signatures, compared byte for byte.
constexpr std::array<unsigned char, 4> EndSignature{0x50, 0x4B, 0x05, 0x06};
constexpr std::array<unsigned char, 4> CentralSignature{0x50, 0x4B, 0x01, 0x02};

// Little-endian: the bytes 0x34, 0x12 give 0x1234.
std::uint16_t Word16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t Word32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Reads exactly count bytes; a read that comes short ends the program with 100.
void ReadExactly(FileHandle& file, unsigned char* buffer, std::size_t count) {
    std::size_t total = 0;
    while (total < count) {
        std::size_t got = 0;
        // Read may deliver fewer bytes than asked, so the loop asks again for the rest; a
        // zero-byte read means the file ended.
        EndProgramOnFailure(file.Read(buffer + total, count - total, got));
        if (got == 0)
            EndProgram(DosCode::ReadError);
        total += got;
    }
}

void SeekTo(FileHandle& file, std::int64_t offset) {
    std::int64_t position = 0;
    EndProgramOnFailure(file.Seek(offset, position));
}

std::string TakeText(CentralDirectory& source, std::size_t count) {
    std::string text(count, '\0');
    // An empty name or comment skips the Take call entirely.
    if (count > 0)
        EndProgramOnFailure(source.Take(reinterpret_cast<unsigned char*>(text.data()), count));
    return text;
}

CentralEntry TakeFields(CentralDirectory& source, const ArchiveReaderOptions& options) {
    std::array<unsigned char, CentralHeaderSize> header{};
    EndProgramOnFailure(source.Take(header.data(), header.size()));
    if (!std::equal(CentralSignature.begin(), CentralSignature.end(), header.begin()))
        EndProgram(options.BadEntryCode);

    CentralEntry entry;
    // Offset 12 holds time and date as one 32-bit word, 24 the size, and 28, 30 and 32 the lengths
    // of the name, extra field and comment that follow the 46 fixed bytes.
    entry.DosStamp = Word32(header.data() + 12);
    entry.Size = Word32(header.data() + 24);
    const std::uint16_t nameLength = Word16(header.data() + 28);
    const std::uint16_t extraLength = Word16(header.data() + 30);
    const std::uint16_t commentLength = Word16(header.data() + 32);

    entry.Name = TakeText(source, nameLength);
    // The extra field is passed over unparsed; Skip seeks when it reaches past the buffer.
    EndProgramOnFailure(source.Skip(extraLength));
    // The whole comment is read so that the next entry is found, however
    // little of it the line can hold.
    entry.Comment = TakeText(source, commentLength);
    return entry;
}

// Opens the archive, finds its end record and leaves the file at the first
// central entry; returns the entry count.
std::uint16_t FindEndRecord(FileHandle& file, const std::string& path, const ArchiveReaderOptions& options) {
    const int openCode = options.OpenForWriting ? file.OpenForReadWrite(path) : file.OpenForReading(path);
    // These two open failures keep their own codes; any other becomes OpenFailureCode (8 for the
    // builder, 7 for the extractor).
    if (openCode == DosCode::PathNotFound || openCode == DosCode::DriveNotReady)
        EndProgram(openCode);
    if (openCode != 0)
        EndProgram(options.OpenFailureCode);

    std::int64_t size = 0;
    EndProgramOnFailure(file.Size(size));
    // The whole tail is read once; the growing windows are searched in memory.
    std::vector<unsigned char> tail(static_cast<std::size_t>(std::min(size, EndSearchLimit)));
    SeekTo(file, size - static_cast<std::int64_t>(tail.size()));
    ReadExactly(file, tail.data(), tail.size());
    std::size_t window = 0;
    std::size_t found = tail.size();  // offset of the end record inside the tail
    // Each pass widens the window by 126 bytes from the end and rescans it from its new lower
    // edge; the loop stops once a signature is found or the whole tail has been searched, and
    // found == tail.size() marks no match.
    while (found == tail.size() && window < tail.size()) {
        window = std::min(window + static_cast<std::size_t>(EndSearchStep), tail.size());
        // Within a window the lowest record wins; only one whose 22 bytes
        // all lie in the file counts.
        for (std::size_t at = tail.size() - window; at + EndRecordSize <= tail.size(); ++at) {
            if (std::equal(EndSignature.begin(), EndSignature.end(), tail.begin() + static_cast<std::ptrdiff_t>(at))) {
                found = at;
                break;
            }
        }
    }
    if (found == tail.size())
        EndProgram(options.NoEndRecordCode);

    const unsigned char* record = tail.data() + found;
    // Offsets 4 and 6 are this disk's number and the disk where the directory starts; when they
    // differ the directory spans disks and is refused with NoEndRecordCode.
    if (Word16(record + 4) != Word16(record + 6))
        EndProgram(options.NoEndRecordCode);
    // Offset 16 is where the directory starts and offset 10 the total entry count.
    SeekTo(file, Word32(record + 16));
    return Word16(record + 10);
}

// Large enough that a directory of thousands of entries takes a few reads,
// small beside the directory a large archive has.
constexpr std::size_t ReadChunk = 256 * 1024;

}  // namespace

// Drops the bytes already taken, keeps the untaken rest at the front and appends one chunk; a
// failed read discards the chunk, and a zero-byte read reports ReadError so that Take cannot loop
// forever at the end of the file.
int CentralDirectory::Fill() {
    Buffer.erase(Buffer.begin(), Buffer.begin() + static_cast<std::ptrdiff_t>(Next));
    Next = 0;
    const std::size_t kept = Buffer.size();
    Buffer.resize(kept + ReadChunk);
    std::size_t got = 0;
    const int code = File.Read(Buffer.data() + kept, ReadChunk, got);
    Buffer.resize(kept + (code == 0 ? got : 0));
    if (code != 0)
        return code;
    return got == 0 ? static_cast<int>(DosCode::ReadError) : 0;
}

int CentralDirectory::Take(unsigned char* out, std::size_t count) {
    // A request larger than what one chunk brings takes several fills.
    while (Buffer.size() - Next < count) {
        if (const int code = Fill())
            return code;
    }
    std::copy_n(Buffer.begin() + static_cast<std::ptrdiff_t>(Next), count, out);
    Next += count;
    return 0;
}

int CentralDirectory::Skip(std::size_t count) {
    const std::size_t held = Buffer.size() - Next;
    if (count <= held) {
        Next += count;
        return 0;
    }
    // Past what is held: a seek, which (like the file) does not fail at the
    // end; the next read does.
    std::int64_t position = 0;
    if (const int code = File.Position(position))
        return code;
    // The file stands after everything buffered: with 10 bytes held, skipping 30 seeks 20 past the
    // file's position.
    return SeekTo(position + static_cast<std::int64_t>(count - held));
}

int CentralDirectory::SeekTo(std::int64_t offset) {
    // The held bytes belong to the old position; keeping them would make Take return stale data.
    Buffer.clear();
    Next = 0;
    std::int64_t position = 0;
    return File.Seek(offset, position);
}

ArchiveReaderOptions BuilderReaderOptions() {
    ArchiveReaderOptions options;
    options.OpenForWriting = true;
    options.DatePicture = "mm-dd-yy";
    options.TimePicture = "hh:mm";
    options.BlankMorningMark = false;
    options.OpenFailureCode = 8;
    options.NoEndRecordCode = 9;
    return options;
}

ArchiveReaderOptions ExtractorReaderOptions(const std::string& datePicture, const std::string& timePicture) {
    ArchiveReaderOptions options;
    options.OpenForWriting = false;
    options.DatePicture = datePicture;
    options.TimePicture = timePicture;
    options.BlankMorningMark = true;
    options.OpenFailureCode = 7;
    options.NoEndRecordCode = 8;
    return options;
}

std::uint16_t FindCentralDirectory(CentralDirectory& directory,
                                   const std::string& path,
                                   const ArchiveReaderOptions& options) {
    // FindEndRecord moved the bare file; passing its position through SeekTo clears Buffer and
    // Next so that reading starts at the first entry.
    const std::uint16_t count = FindEndRecord(directory.File, path, options);
    std::int64_t position = 0;
    EndProgramOnFailure(directory.File.Position(position));
    EndProgramOnFailure(directory.SeekTo(position));
    return count;
}

CentralEntry ReadCentralFields(CentralDirectory& directory, const ArchiveReaderOptions& options) {
    return TakeFields(directory, options);
}

void MakeListingLine(CentralEntry& entry,
                     const ArchiveReaderOptions& options,
                     const PictureSeparators& separators,
                     StringTextDevice& device) {
    const DosDateTime stamp = UnpackDosDateTime(entry.DosStamp);
    const std::string date = DateText(options.DatePicture, stamp.Day, stamp.Month, stamp.Year, separators);
    std::string time = TimeText(options.TimePicture, TimeFromHMS(stamp.Hour, stamp.Minute, stamp.Second), separators);
    // Only the extractor's options blank a trailing "a".
    if (options.BlankMorningMark)
        BlankMorningMark(time);

    // Drains any text left in the device so that the line holds only this entry.
    device.TakeDeviceText();
    // By display columns: a name in double-width characters keeps the
    // size, date and time under the other rows'.
    device.WriteText(PadColumns(entry.Name, 12));
    // With the name's 12 columns, the number's 9, the date's 10, the time's 7 and one blank, the
    // comment starts after 39 columns.
    device.WriteNumber(entry.Size, 9);
    device.WriteText(date, 10);
    device.WriteText(time, 7);
    device.WriteChar(' ');
    device.WriteText(entry.Comment);
    entry.Line = device.TakeDeviceText();
}

CentralEntry ReadCentralEntry(CentralDirectory& directory,
                              const ArchiveReaderOptions& options,
                              const PictureSeparators& separators,
                              StringTextDevice& device) {
    CentralEntry entry = TakeFields(directory, options);
    MakeListingLine(entry, options, separators, device);
    return entry;
}
