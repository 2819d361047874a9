/*
 * Reads a zip archive's structure without the zip library and streams member data out. Open finds
 * the end record (and a ZIP64 end record) and then reads the central directory into Members and
 * the parallel Places. MarkOverlaps then flags members whose data runs into another member or into
 * the directory. ReadMember finds a member's data through its local header, inflates or copies it
 * to the caller, and checks its size and CRC. Every read goes through View, which keeps one window
 * of the file in memory, so the pointer View gives is valid only until the next View.
 */
#include "archivers/archive_reader.h"

#include <zlib.h>
#include <algorithm>
#include <array>
#include <numeric>

#include "archivers/exit_codes.h"
#include "archivers/member_names.h"
#include "archivers/member_path.h"
#include "archivers/zip_records.h"

namespace {

using namespace ZipRecords;

// The host byte of "version made by"; only for this host do the external attributes hold Unix mode
// bits.
constexpr std::uint16_t UnixHost = 3;
// Holds the end records with the longest comment, and any one central
// entry (46 bytes and three fields of at most 65,535).
constexpr std::size_t WindowSize = 256 * 1024;

// The zip library's words for what it finds wrong.
const char* const NotZip = "Not a zip archive";
const char* const Inconsistent = "Zip archive inconsistent";

// Little-endian: the last byte goes in first, so the bytes 34 12 give 0x1234.
std::uint64_t Little(const unsigned char* bytes, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

struct ExtraField {
    const unsigned char* Data = nullptr;
    std::size_t Length = 0;
};

// The block of the extra field with that id; Data stays null when none.
ExtraField FindExtra(const unsigned char* extra, std::size_t length, std::uint16_t id) {
    std::size_t at = 0;
    // Each block is a 2-byte id, a 2-byte size and then that many bytes of data; a block that runs
    // past the field ends the search.
    while (at + 4 <= length) {
        const std::size_t size = Little(extra + at + 2, 2);
        if (at + 4 + size > length)
            break;
        if (Little(extra + at, 2) == id)
            return {extra + at + 4, size};
        at += 4 + size;
    }
    return {};
}

// The ZIP64 extended information holds, in this order, each of the size,
// the compressed size and the local header's offset whose 32-bit field is
// all ones.
bool ReadZip64Fields(const ExtraField& field, MemberPlace& place) {
    std::size_t at = 0;
    for (std::uint64_t* value : {&place.Size, &place.CompressedSize, &place.LocalOffset}) {
        // A field that is not escaped takes no slot, so when only the offset is escaped it is read
        // from the first 8 bytes.
        if (*value != Escape32)
            continue;
        // An escaped field with no ZIP64 block, or with too short a block, makes the whole entry
        // unreadable.
        if (field.Data == nullptr || at + 8 > field.Length)
            return false;
        *value = Little(field.Data + at, 8);
        at += 8;
    }
    return true;
}

// Info-ZIP's Unicode path field: the name in UTF-8, valid while the CRC-32
// of the stored name matches (the zip library reads names the same way).
void TakeUnicodeName(const ExtraField& field, std::string& name) {
    // The field needs at least the version byte (1) and the 4-byte CRC.
    if (field.Data == nullptr || field.Length < 5 || field.Data[0] != 1)
        return;
    const auto stored = static_cast<std::uint32_t>(Little(field.Data + 1, 4));
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    if (crc != stored)
        return;
    std::string unicode(reinterpret_cast<const char*>(field.Data + 5), field.Length - 5);
    // A field that is not valid UTF-8 leaves the stored name in place.
    if (IsValidUtf8(unicode))
        name = std::move(unicode);
}

}  // namespace

bool ArchiveReader::View(std::uint64_t offset, std::size_t count, const unsigned char*& bytes) {
    // Written as a subtraction so that offset + count cannot overflow.
    if (offset > FileSize || count > FileSize - offset)
        return false;
    // A range that already lies in the window is served without reading.
    if (offset < WindowStart || offset + count > WindowStart + Window.size()) {
        // Reads at least WindowSize bytes (or the whole request when it is larger), cut off at the
        // file's end, so that the Views that follow forward hit the window. Example: 46 bytes at
        // offset 1,000 of a 10,000-byte file read 9,000 bytes.
        const std::uint64_t length = std::min<std::uint64_t>(std::max(count, WindowSize), FileSize - offset);
        if (File.ReadAt(offset, static_cast<std::size_t>(length), Window) != 0) {
            // Emptied so that no bytes of the failed read are served.
            Window.clear();
            return false;
        }
        WindowStart = offset;
    }
    bytes = reinterpret_cast<const unsigned char*>(Window.data()) + (offset - WindowStart);
    return true;
}

bool ArchiveReader::Open(const std::string& path, int& status, std::string& problem) {
    if (const int result = File.Open(path); result != 0) {
        // Only a file that cannot be opened counts as missing input; every later failure counts as
        // a bad archive.
        status = ArchiverExit::MissingInput;
        problem = SystemErrorText(result);
        return false;
    }
    status = ArchiverExit::BadArchive;
    if (const int result = File.Size(FileSize); result != 0) {
        problem = SystemErrorText(result);
        return false;
    }
    if (!ReadEndRecords(problem) || !ReadDirectory(problem))
        return false;
    MarkOverlaps();
    status = ArchiverExit::Success;
    return true;
}

bool ArchiveReader::ReadEndRecords(std::string& problem) {
    // Only the last LongestTail bytes can hold the end record, so only they are searched.
    const std::uint64_t tailSize = std::min<std::uint64_t>(FileSize, LongestTail);
    const unsigned char* tail = nullptr;
    if (tailSize < EndRecordSize || !View(FileSize - tailSize, static_cast<std::size_t>(tailSize), tail)) {
        problem = NotZip;
        return false;
    }
    // From the end: the last record whose comment fits in the file.
    std::size_t at = static_cast<std::size_t>(tailSize) - EndRecordSize + 1;
    bool found = false;
    while (at-- > 0) {
        // The record's comment length, at offset 20, must still fit before the file's end; this
        // rejects a signature that lies inside a longer comment.
        if (Little(tail + at, 4) == EndSignature && at + EndRecordSize + Little(tail + at + 20, 2) <= tailSize) {
            found = true;
            break;
        }
    }
    if (!found) {
        problem = NotZip;
        return false;
    }
    const unsigned char* end = tail + at;
    // Both disk numbers must be 0, and the entries on this disk must equal the total.
    if (Little(end + 4, 2) != 0 || Little(end + 6, 2) != 0 || Little(end + 8, 2) != Little(end + 10, 2)) {
        problem = "Multi-disk zip archives not supported";
        return false;
    }
    const std::uint64_t endAt = FileSize - tailSize + at;
    Entries = Little(end + 10, 2);
    DirectorySize = Little(end + 12, 4);
    DirectoryOffset = Little(end + 16, 4);
    // The directory must end before the end record, or before the ZIP64 end record when there is
    // one.
    std::uint64_t limit = endAt;
    const unsigned char* locator = nullptr;
    // The ZIP64 locator sits in the 20 bytes just before the end record; its bytes 8 to 15 give
    // where the ZIP64 end record starts.
    if (endAt >= 20 && View(endAt - 20, 20, locator) && Little(locator, 4) == Zip64LocatorSignature) {
        const std::uint64_t zip64At = Little(locator + 8, 8);
        const unsigned char* record = nullptr;
        if (!View(zip64At, 56, record) || Little(record, 4) != Zip64EndSignature) {
            problem = "damaged ZIP64 end record";
            return false;
        }
        Zip64 = true;
        Entries = Little(record + 32, 8);
        DirectorySize = Little(record + 40, 8);
        DirectoryOffset = Little(record + 48, 8);
        limit = zip64At;
    }
    // Written as a subtraction so that no sum overflows.
    if (DirectoryOffset > limit || DirectorySize > limit - DirectoryOffset) {
        problem = Inconsistent;
        return false;
    }
    return true;
}

bool ArchiveReader::ReadDirectory(std::string& problem) {
    // Set first so that each early false return reports an inconsistent archive; it is cleared
    // only on success.
    problem = Inconsistent;
    // No more entries than the directory's size can hold: a forged count
    // reserves nothing.
    const std::uint64_t room = std::min<std::uint64_t>(Entries, DirectorySize / CentralHeaderSize);
    Members.reserve(static_cast<std::size_t>(room));
    Places.reserve(static_cast<std::size_t>(room));
    std::uint64_t at = DirectoryOffset;
    const std::uint64_t end = DirectoryOffset + DirectorySize;
    while (at < end) {
        const unsigned char* header = nullptr;
        if (end - at < CentralHeaderSize || !View(at, CentralHeaderSize, header) ||
            Little(header, 4) != CentralSignature)
            return false;
        const std::size_t nameLength = Little(header + 28, 2);
        const std::size_t extraLength = Little(header + 30, 2);
        const std::size_t commentLength = Little(header + 32, 2);
        // At most the fixed header plus three fields of 65,535 bytes, which one window read holds.
        const std::size_t entrySize = CentralHeaderSize + nameLength + extraLength + commentLength;
        const unsigned char* entry = nullptr;
        if (entrySize > end - at || !View(at, entrySize, entry))
            return false;
        // The disk number where the member starts.
        if (Little(entry + 34, 2) != 0) {
            problem = "Multi-disk zip archives not supported";
            return false;
        }
        MemberPlace place;
        place.Flags = static_cast<std::uint16_t>(Little(entry + 8, 2));
        place.Method = static_cast<std::uint16_t>(Little(entry + 10, 2));
        place.DosStamp = static_cast<std::uint32_t>(Little(entry + 12, 4));
        place.Crc = static_cast<std::uint32_t>(Little(entry + 16, 4));
        place.CompressedSize = Little(entry + 20, 4);
        place.Size = Little(entry + 24, 4);
        place.LocalOffset = Little(entry + 42, 4);
        const unsigned char* extra = entry + CentralHeaderSize + nameLength;
        if (!ReadZip64Fields(FindExtra(extra, extraLength, 0x0001), place))
            return false;

        IndexedMember member;
        member.Index = Members.size();
        member.Name.assign(reinterpret_cast<const char*>(entry + CentralHeaderSize), nameLength);
        TakeUnicodeName(FindExtra(extra, extraLength, 0x7075), member.Name);
        // A name ends at its first NUL byte, as the zip library's C strings end.
        member.Name.erase(std::min(member.Name.find('\0'), member.Name.size()));
        const auto host = static_cast<unsigned>(entry[5]);
        member.BackslashSeparates = BackslashSeparates(host);
        // The high 16 bits of the external attributes hold the Unix mode. Execute bits are kept
        // only for a regular file or for an entry that gives no file type.
        const auto mode = static_cast<unsigned>(Little(entry + 38, 4) >> 16);
        const unsigned type = mode & 0170000u;
        if (host == UnixHost && (type == 0100000u || type == 0))
            member.ExecuteBits = mode & 0111u;
        Members.push_back(std::move(member));
        Places.push_back(place);
        at += entrySize;
    }
    // Info-ZIP writes the count modulo 65,536 where it would need ZIP64.
    const std::uint64_t count = Members.size();
    // Example: 70,000 entries without ZIP64 are recorded as 4,464, which equals 70,000 % 65,536,
    // so the count is accepted.
    if (count != Entries && (Zip64 || count % 0x10000 != Entries))
        return false;
    problem.clear();
    return true;
}

bool ArchiveReader::DataOffset(const MemberPlace& place, std::uint64_t& offset) {
    const unsigned char* header = nullptr;
    if (!View(place.LocalOffset, LocalHeaderSize, header) || Little(header, 4) != LocalSignature)
        return false;
    // Data starts after the local header and its own name and extra lengths (offsets 26 and 28),
    // which may differ from the central entry's.
    offset = place.LocalOffset + LocalHeaderSize + Little(header + 26, 2) + Little(header + 28, 2);
    return true;
}

void ArchiveReader::MarkOverlaps() {
    OverlapFlags.assign(Places.size(), false);
    // In the order of the local headers, which is the file's order in any
    // sound archive: the window reads it forward.
    std::vector<std::uint32_t> order(Places.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return Places[a].LocalOffset < Places[b].LocalOffset; });
    bool anyReach = false;
    // reach, together with reachEnd, is valid only once anyReach is set.
    std::uint32_t reach = 0;  // of the members so far, the one that ends last
    std::uint64_t reachEnd = 0;
    for (const std::uint32_t k : order) {
        const MemberPlace& place = Places[k];
        std::uint64_t data = 0;
        // A local header that is not there: refused, and (its place being
        // unknown) no span to compare.
        if (!DataOffset(place, data)) {
            OverlapFlags[k] = true;
            continue;
        }
        // Saturates, so a huge compressed size cannot wrap around.
        const std::uint64_t end = place.CompressedSize > UINT64_MAX - data ? UINT64_MAX : data + place.CompressedSize;
        // Into the central directory, or past it to the end of the file.
        if (place.LocalOffset >= DirectoryOffset || end > DirectoryOffset)
            OverlapFlags[k] = true;
        // A member that starts before the furthest end so far overlaps that member, and both are
        // flagged. Example: A spans 0 to 100 and B spans 80 to 150, so both are flagged; then C at
        // 120 is flagged together with B.
        if (anyReach && place.LocalOffset < reachEnd) {
            OverlapFlags[k] = true;
            OverlapFlags[reach] = true;
        }
        if (!anyReach || end > reachEnd) {
            anyReach = true;
            reach = k;
            reachEnd = end;
        }
    }
}

ArchiveReader::Outcome ArchiveReader::ReadMember(std::size_t index,
                                                 const std::function<bool(const char*, std::size_t)>& take,
                                                 std::string& problem) {
    const MemberPlace& place = Places[index];
    std::uint64_t at = 0;
    if (!DataOffset(place, at)) {
        problem = NotZip;
        return Outcome::Damaged;
    }
    std::uint64_t left = place.CompressedSize;
    std::uint64_t written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    // Each piece given on, counted against the size the entry gives: a
    // member that would inflate past it stops there.
    auto give = [&](const unsigned char* bytes, std::size_t count) {
        // Written as a subtraction so that written never passes the recorded size.
        if (count > place.Size - written) {
            problem = Inconsistent;
            return Outcome::Damaged;
        }
        written += count;
        crc = crc32(crc, bytes, static_cast<uInt>(count));
        // take returning false stops the read without calling it damage.
        return take(reinterpret_cast<const char*>(bytes), count) ? Outcome::Done : Outcome::Stopped;
    };

    z_stream stream{};
    const bool deflated = place.Method == 8;
    // Negative window bits select raw deflate, which has no zlib header; zip members hold raw
    // deflate.
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        problem = "Malloc failure";
        return Outcome::Damaged;
    }
    std::array<unsigned char, 65536> out;
    Outcome outcome = Outcome::Done;
    bool streamEnded = !deflated;
    // Deflated data ends where its stream does; stored, at its size.
    while (outcome == Outcome::Done && (deflated ? !streamEnded : left > 0)) {
        // For deflated data, count becomes 0 once the compressed bytes are used up, and the loop
        // then only drains inflate.
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, WindowSize));
        const unsigned char* bytes = nullptr;
        if (!View(at, count, bytes)) {
            problem = "Premature end of file";
            outcome = Outcome::Damaged;
            break;
        }
        at += count;
        left -= count;
        if (!deflated) {
            outcome = give(bytes, count);
            continue;
        }
        stream.next_in = const_cast<unsigned char*>(bytes);
        stream.avail_in = static_cast<uInt>(count);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                streamEnded = true;
            } else if (result == Z_BUF_ERROR && count == 0) {
                problem = "Premature end of file";
                outcome = Outcome::Damaged;
                break;
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                // Z_NEED_DICT is reported as a data error.
                problem = std::string("Zlib error: ") + zError(result == Z_NEED_DICT ? Z_DATA_ERROR : result);
                outcome = Outcome::Damaged;
                break;
            }
            const std::size_t made = out.size() - stream.avail_out;
            if (made > 0)
                outcome = give(out.data(), made);
            else if (result == Z_BUF_ERROR)
                break;  // needs more input
        } while (outcome == Outcome::Done && !streamEnded && (stream.avail_in > 0 || stream.avail_out == 0));
    }
    if (deflated)
        inflateEnd(&stream);
    if (outcome != Outcome::Done)
        return outcome;
    // Data that inflates to less than the recorded size is refused, just as data that inflates to
    // more.
    if (written != place.Size) {
        problem = Inconsistent;
        return Outcome::Damaged;
    }
    if (crc != place.Crc) {
        problem = "CRC error";
        return Outcome::Damaged;
    }
    return Outcome::Done;
}
