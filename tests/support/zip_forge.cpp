/*
 * Builds stored, uncompressed zip archives byte by byte and lists ways to break their central
 * directory. ForgeZip writes every member's local record first, then a central entry per member
 * pointing back at that local record, then the end record, and keeps each part's offset. The
 * damage functions patch fields at those offsets, so they only stay correct while the record
 * layouts written here stay the same.
 */
#include "tests/support/zip_forge.h"

#include "tests/support/zip_records.h"

std::uint32_t ZipCrc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // The mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace {
std::uint32_t Size32(const std::string& text) {
    return static_cast<std::uint32_t>(text.size());
}
// Keeps only the low 16 bits, so a 65537-byte name would be recorded with length 1.
unsigned Size16(const std::string& text) {
    return static_cast<unsigned>(text.size() & 0xFFFF);
}
}  // namespace

// The CRC and both sizes come from Data, matching method 0. The fixed header is 30 bytes, so the
// name starts at offset 30.
std::string LocalRecord(const ForgedMember& member) {
    return std::string("PK\x03\x04", 4) + Le16(20) + Le16(0) + Le16(0) + Le32(member.DosStamp) +
           Le32(ZipCrc32(member.Data)) + Le32(Size32(member.Data)) + Le32(Size32(member.Data)) +
           Le16(Size16(member.Name)) + Le16(0) + member.Name + member.Data;
}

std::string CentralRecord(const ForgedMember& member, std::uint32_t localOffset) {
    return std::string("PK\x01\x02", 4) + Le16(20) + Le16(20) + Le16(0) + Le16(0) + Le32(member.DosStamp) +
           Le32(ZipCrc32(member.Data)) + Le32(Size32(member.Data)) + Le32(Size32(member.Data)) +
           Le16(Size16(member.Name)) + Le16(0) + Le16(Size16(member.Comment)) + Le16(0) + Le16(0) + Le32(0) +
           Le32(localOffset) + member.Name + member.Comment;
}

ForgedZip ForgeZip(const std::vector<ForgedMember>& members, const std::string& archiveComment) {
    ForgedZip zip;
    for (const ForgedMember& member : members) {
        // Each offset is taken before the record is appended, so it points at that record's
        // signature.
        zip.LocalOffsets.push_back(Size32(zip.Bytes));
        zip.Bytes += LocalRecord(member);
    }
    zip.DirectoryOffset = Size32(zip.Bytes);
    for (std::size_t i = 0; i < members.size(); ++i) {
        zip.CentralOffsets.push_back(Size32(zip.Bytes));
        zip.Bytes += CentralRecord(members[i], zip.LocalOffsets[i]);
    }
    // For one member named "a" holding "xy", the local record is 30+1+2=33 bytes and the central
    // entry is 46+1=47 bytes, so DirectoryOffset is 33, DirectorySize is 47 and EndOffset is 80.
    zip.DirectorySize = Size32(zip.Bytes) - zip.DirectoryOffset;
    zip.EndOffset = zip.Bytes.size();
    zip.Bytes +=
        EndRecord(static_cast<unsigned>(members.size()), zip.DirectorySize, zip.DirectoryOffset, archiveComment);
    return zip;
}

void Patch16(std::string& bytes, std::size_t offset, unsigned value) {
    bytes.replace(offset, 2, Le16(value));
}

void Patch32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    bytes.replace(offset, 4, Le32(value));
}

// Each Apply gets its own copy of the archive, and every case but the offset, count and truncation
// ones reads CentralOffsets.back(), so the archive needs at least one member.
const std::vector<DirectoryDamage>& DirectoryDamages() {
    static const std::vector<DirectoryDamage> damages = {
        {"directory offset past the end",
         [](ForgedZip zip) {
             // Offset 16 of the end record is its 32-bit directory offset field, after the
             // signature, two disk numbers and two counts.
             Patch32(zip.Bytes, zip.EndOffset + 16, 0x7FFFFFF0u);
             return zip.Bytes;
         }},
        {"huge entry count",
         [](ForgedZip zip) {
             Patch16(zip.Bytes, zip.EndOffset + 8, 0xFFFF);
             Patch16(zip.Bytes, zip.EndOffset + 10, 0xFFFF);
             return zip.Bytes;
         }},
        {"name length past the end",
         [](ForgedZip zip) {
             // Offset 28 of a central entry is the name length. The extra length sits at 30 and
             // the comment length at 32.
             Patch16(zip.Bytes, zip.CentralOffsets.back() + 28, 0xFFFF);
             return zip.Bytes;
         }},
        {"member comment length past the end",
         [](ForgedZip zip) {
             Patch16(zip.Bytes, zip.CentralOffsets.back() + 32, 0xFFFF);
             return zip.Bytes;
         }},
        {"end record in the last 21 bytes", [](ForgedZip zip) { return zip.Bytes.substr(0, zip.EndOffset + 21); }},
        {"central signature wrong",
         [](ForgedZip zip) {
             // This changes the fourth signature byte, leaving the first three bytes as they were.
             zip.Bytes[zip.CentralOffsets.back() + 3] = '\x09';
             return zip.Bytes;
         }},
    };
    return damages;
}
