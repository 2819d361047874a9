/*
 * Encodes little-endian integers and builds central directory entries and end records by hand.
 * CentralHeader can carry extra fields and a comment but no data or CRC.
 */
#include "tests/support/zip_records.h"

std::string Le16(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string Le32(std::uint32_t value) {
    // The low half comes first, so 0x12345678 becomes the bytes 78 56 34 12.
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

std::string CentralHeader(const std::string& name,
                          std::uint32_t size,
                          std::uint32_t dosStamp,
                          const std::string& extra,
                          const std::string& comment) {
    // CRC and local header offset are always zero. Compressed and uncompressed sizes are both
    // size.
    return std::string("PK\x01\x02", 4) + Le16(20) + Le16(20) + Le16(0) + Le16(0) + Le32(dosStamp) + Le32(0) +
           Le32(size) + Le32(size) + Le16(static_cast<unsigned>(name.size())) +
           Le16(static_cast<unsigned>(extra.size())) + Le16(static_cast<unsigned>(comment.size())) + Le16(0) + Le16(0) +
           Le32(0) + Le32(0) + name + extra + comment;
}

std::string EndRecord(unsigned entries,
                      std::uint32_t directorySize,
                      std::uint32_t directoryOffset,
                      const std::string& comment,
                      unsigned thisDisk,
                      unsigned directoryDisk) {
    // entries fills both the count on this disk and the total count, so they always agree.
    return std::string("PK\x05\x06", 4) + Le16(thisDisk) + Le16(directoryDisk) + Le16(entries) + Le16(entries) +
           Le32(directorySize) + Le32(directoryOffset) + Le16(static_cast<unsigned>(comment.size())) + comment;
}
