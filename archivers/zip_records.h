#pragma once
#include <cstddef>
#include <cstdint>

// The zip format's record signatures and fixed sizes, for the archivers'
// own readers of an archive's layout.
namespace ZipRecords {
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t CentralHeaderSize = 46;
constexpr std::size_t LocalHeaderSize = 30;
// The end record and the longest archive comment.
constexpr std::size_t LongestTail = EndRecordSize + 0xFFFF;
// A 32-bit field that says "see the ZIP64 record".
constexpr std::uint32_t Escape32 = 0xFFFFFFFF;
}  // namespace ZipRecords
