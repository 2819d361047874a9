/*
 * Reads and builds ZIP archives byte by byte so tests can check what the archivers wrote and feed
 * them archives they would not make themselves. The reading side finds the end record, walks the
 * central directory it points at, and follows each entry to its local header to reach the stored
 * data. The building side either drives libzip with chosen names and attributes or concatenates
 * hand-built stored records. With hand-built records the caller places the pieces: local records
 * first, then central records that carry their local offsets, then EndOfDirectory.
 */
#include "archiver_test_helpers.h"

#include <sys/stat.h>
#include <zip.h>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/zip_records.h"

std::string PkzipPath() {
    return BinDir() + "/pkzip";
}

std::string PkunzipPath() {
    return BinDir() + "/pkunzip";
}

bool HaveInfoZip() {
    return std::system(
               "(command -v zip && command -v zipnote && command -v unzip && command -v zipinfo) >/dev/null 2>&1") == 0;
}

namespace {

// Assembles size bytes from the last to the first, so the first byte is the lowest: the bytes 0x34
// 0x12 give 0x1234. Any read past the end throws rather than returning a partial value.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > bytes.size())
        throw std::runtime_error("record runs past the end of the archive");
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::size_t EndRecord(const std::string& bytes) {
    // rfind takes the last end signature in the file, which lies after every record the end record
    // describes.
    const std::size_t at = bytes.rfind(std::string("PK\5\6", 4));
    if (at == std::string::npos)
        throw std::runtime_error("no end of central directory record");
    return at;
}

}  // namespace

std::vector<CentralEntry> ReadCentralDirectory(const std::string& zipPath) {
    const std::string bytes = ReadFile(zipPath);
    const std::size_t end = EndRecord(bytes);
    // Two bytes at end+10 hold the total entry count, and four bytes at end+16 hold the offset of
    // the first central record.
    const std::uint32_t count = Little(bytes, end + 10, 2);
    std::size_t at = Little(bytes, end + 16, 4);
    std::vector<CentralEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (Little(bytes, at, 4) != 0x02014b50)
            throw std::runtime_error("bad central directory record");
        CentralEntry entry;
        entry.Flags = static_cast<std::uint16_t>(Little(bytes, at + 8, 2));
        entry.Method = static_cast<std::uint16_t>(Little(bytes, at + 10, 2));
        entry.DosTime = Little(bytes, at + 12, 4);
        entry.Crc = Little(bytes, at + 16, 4);
        entry.CompressedSize = Little(bytes, at + 20, 4);
        entry.Size = Little(bytes, at + 24, 4);
        const std::size_t nameLength = Little(bytes, at + 28, 2);
        const std::size_t extraLength = Little(bytes, at + 30, 2);
        const std::size_t commentLength = Little(bytes, at + 32, 2);
        const std::size_t local = Little(bytes, at + 42, 4);
        entry.Name = bytes.substr(at + 46, nameLength);
        entry.Extra = bytes.substr(at + 46 + nameLength, extraLength);
        entry.Comment = bytes.substr(at + 46 + nameLength + extraLength, commentLength);
        // The data follows the 30-byte fixed part of the local header plus the local name and
        // extra lengths, which can differ from the central ones. So this reads them from the local
        // header at +26 and +28.
        const std::size_t data = local + 30 + Little(bytes, local + 26, 2) + Little(bytes, local + 28, 2);
        entry.CompressedData = bytes.substr(data, entry.CompressedSize);
        entries.push_back(entry);
        // Each central record is 46 fixed bytes plus its three variable parts, and the next record
        // starts right after them.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

std::string ExtraBlock(const std::string& extra, std::uint16_t id) {
    std::size_t at = 0;
    // Walks blocks of a 2-byte id and a 2-byte size followed by size bytes. A first block with
    // size 8 puts the next one at 12. Fewer than 4 bytes left ends the walk.
    while (at + 4 <= extra.size()) {
        const std::uint32_t blockId = Little(extra, at, 2);
        const std::size_t size = Little(extra, at + 2, 2);
        if (blockId == id)
            return extra.substr(at + 4, size);
        at += 4 + size;
    }
    return "";
}

std::string ArchiveComment(const std::string& zipPath) {
    const std::string bytes = ReadFile(zipPath);
    const std::size_t end = EndRecord(bytes);
    // The archive comment's length sits at end+20, and its bytes start at end+22, right after the
    // fixed end record.
    return bytes.substr(end + 22, Little(bytes, end + 20, 2));
}

void MakeRawArchive(const std::string& zipPath, const std::vector<RawMember>& members) {
    int error = 0;
    zip_t* zip = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr)
        throw std::runtime_error("cannot create " + zipPath);
    for (const RawMember& member : members) {
        // With freep 0, libzip does not take the buffer, which is read when zip_close writes the
        // archive. So the members must stay alive until then.
        zip_source_t* source = zip_source_buffer(zip, member.Data.data(), member.Data.size(), 0);
        // ZIP_FL_ENC_RAW keeps the name as the given bytes, without encoding conversion.
        zip_int64_t index = zip_file_add(zip, member.Name.c_str(), source, ZIP_FL_ENC_RAW);
        if (index < 0)
            throw std::runtime_error("cannot add " + member.Name + ": " + zip_strerror(zip));
        // A symlink takes precedence over Host. The Unix mode goes in the upper 16 bits of the
        // external attributes.
        if (member.Symlink)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        else if (member.Host >= 0)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                             static_cast<zip_uint8_t>(member.Host), 0x20);  // the DOS archive bit
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write " + zipPath);
}

namespace {

std::uint32_t Crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string Sizes(const std::string& name, const std::string& data) {
    // Stored data is not compressed, so the same size fills both the compressed and the
    // uncompressed field.
    const auto size = static_cast<std::uint32_t>(data.size());
    return Le32(0x00210000) + Le32(Crc32(data)) + Le32(size) + Le32(size) +
           Le16(static_cast<unsigned>(name.size()));  // stamp 1980-01-01, CRC, sizes, name length
}

}  // namespace

std::string StoredLocalRecord(const std::string& name, const std::string& data) {
    // The fields are version 10 needed, no flags and method 0 (stored), then the shared fields, no
    // extra field, the name and the data. The record is 30 + name + data bytes long, which gives
    // the next record's offset.
    return std::string("PK\x03\x04", 4) + Le16(10) + Le16(0) + Le16(0) + Sizes(name, data) + Le16(0) + name + data;
}

std::string StoredCentralRecord(const std::string& name, const std::string& data, std::uint32_t localOffset) {
    // 0x0314 is made by host 3 (Unix), version 20. After the shared fields come zero extra,
    // comment, disk and internal-attribute fields, then mode 0644 in the external attributes'
    // upper half. The record is 46 + name bytes long.
    return std::string("PK\x01\x02", 4) + Le16(0x0314) + Le16(10) + Le16(0) + Le16(0) + Sizes(name, data) + Le16(0) +
           Le16(0) + Le16(0) + Le16(0) + Le32(0100644u << 16) + Le32(localOffset) + name;
}

std::string EndOfDirectory(unsigned entries, std::size_t directorySize, std::size_t directoryOffset) {
    // Calls the three-argument EndRecord from the included records header, not this file's
    // one-argument search, narrowing both values to 32 bits.
    return EndRecord(entries, static_cast<std::uint32_t>(directorySize), static_cast<std::uint32_t>(directoryOffset));
}
