#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archivers/member_index.h"
#include "platform/archive_files.h"

// Where a member's bytes lie in the archive file and what they must give.
struct MemberPlace {
    std::uint64_t LocalOffset = 0;  // of its local header
    std::uint64_t CompressedSize = 0;
    std::uint64_t Size = 0;
    std::uint32_t Crc = 0;
    std::uint32_t DosStamp = 0;  // DOS time in the low 16 bits, date in the high
    std::uint16_t Method = 0;
    std::uint16_t Flags = 0;
    bool Encrypted() const { return (Flags & 1u) != 0; }
    // Stored or deflated, not encrypted: ReadMember reads it.
    bool Readable() const { return !Encrypted() && (Method == 0 || Method == 8); }
};

// pkunzip's reading of an archive without the zip library: the central
// directory read once through a window of the file (its entries kept in a
// compact form, no comments), and each stored or deflated member inflated
// straight from the file, its size and CRC-32 checked. Members are indexed
// in central directory order, as the zip library indexes them.
class ArchiveReader {
public:
    // Opens path and reads its central directory (ZIP64 records included)
    // and where each member's bytes lie. On failure status is the exit
    // status (archivers/exit_codes.h) and problem the reason.
    [[nodiscard]] bool Open(const std::string& path, int& status, std::string& problem);

    // The members (names not yet folded); the reader keeps their places.
    std::vector<IndexedMember> TakeMembers() { return std::move(Members); }
    const MemberPlace& Place(std::size_t index) const { return Places[index]; }
    // One flag per member: its local header and data overlap another
    // member's or the central directory, or run past the end of the file
    // (an archive that would extract the same bytes many times).
    const std::vector<bool>& Overlapping() const { return OverlapFlags; }

    enum class Outcome { Done, Damaged, Stopped };
    // The member's bytes, in pieces, to take (which returns false to stop:
    // Stopped). Damaged: the data does not inflate, is not the size or
    // CRC-32 its entry gives; problem says so in the zip library's words.
    [[nodiscard]] Outcome ReadMember(std::size_t index,
                                     const std::function<bool(const char*, std::size_t)>& take,
                                     std::string& problem);

private:
    // Points bytes at count bytes of the file from offset (count at most
    // the window's size); false when the file ends first.
    [[nodiscard]] bool View(std::uint64_t offset, std::size_t count, const unsigned char*& bytes);
    [[nodiscard]] bool ReadEndRecords(std::string& problem);
    [[nodiscard]] bool ReadDirectory(std::string& problem);
    void MarkOverlaps();
    // The offset of the member's data, after its local header; false when
    // that header is not there.
    [[nodiscard]] bool DataOffset(const MemberPlace& place, std::uint64_t& offset);

    InputFile File;
    std::uint64_t FileSize = 0;
    std::string Window;
    std::uint64_t WindowStart = 0;
    std::uint64_t Entries = 0;
    bool Zip64 = false;
    std::uint64_t DirectoryOffset = 0;
    std::uint64_t DirectorySize = 0;
    std::vector<IndexedMember> Members;
    std::vector<MemberPlace> Places;
    std::vector<bool> OverlapFlags;
};
