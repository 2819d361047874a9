#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Whole zip archives built byte by byte, so that a test can forge what no
// archiver writes: wrong offsets, counts and lengths, hostile names.

struct ForgedMember {
    std::string Name;
    std::string Data;  // stored as it is (method 0)
    std::string Comment;
    std::uint32_t DosStamp = (40u << 25) | (6u << 21) | (1u << 16) | (12u << 11);  // 2020-06-01 12:00
};

// The zip format's CRC-32 of bytes.
std::uint32_t ZipCrc32(const std::string& bytes);

// A local file header followed by the member's data.
std::string LocalRecord(const ForgedMember& member);
// The member's central directory entry, its local header at localOffset.
std::string CentralRecord(const ForgedMember& member, std::uint32_t localOffset);

// A well-formed archive of the members and where its parts lie, for a test
// to damage afterwards.
struct ForgedZip {
    std::string Bytes;
    std::uint32_t DirectoryOffset = 0;
    std::uint32_t DirectorySize = 0;
    std::size_t EndOffset = 0;  // where the end record starts
    std::vector<std::uint32_t> LocalOffsets;
    std::vector<std::uint32_t> CentralOffsets;
};
ForgedZip ForgeZip(const std::vector<ForgedMember>& members, const std::string& archiveComment = {});

// Overwrites the little-endian 16- or 32-bit value at offset.
void Patch16(std::string& bytes, std::size_t offset, unsigned value);
void Patch32(std::string& bytes, std::size_t offset, std::uint32_t value);

// One way to damage a well-formed archive's directory, named for the test's
// trace and the figures; it takes the last member's central entry.
struct DirectoryDamage {
    const char* What;
    std::function<std::string(ForgedZip)> Apply;
};
// A directory offset past the end, a huge entry count, name and comment
// lengths past the end, the end record cut off in the last 21 bytes, and a
// central entry without its signature.
const std::vector<DirectoryDamage>& DirectoryDamages();
