#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

// Our programs, as built.
std::string PkzipPath();
std::string PkunzipPath();
// True when Info-ZIP's zip, zipnote, unzip and zipinfo are all there.
bool HaveInfoZip();

// One record of an archive's central directory, read from the raw bytes.
struct CentralEntry {
    std::string Name;
    std::string Comment;
    std::string Extra;  // the central record's extra field
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;
    std::uint32_t DosTime = 0;
    std::uint32_t Crc = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t Size = 0;
    std::string CompressedData;  // the bytes after the local header
};
std::vector<CentralEntry> ReadCentralDirectory(const std::string& zipPath);
// The data of the extra field's block with that id, empty when there is none.
std::string ExtraBlock(const std::string& extra, std::uint16_t id);
std::string ArchiveComment(const std::string& zipPath);

// A member to put into an archive built directly with libzip.
struct RawMember {
    std::string Name;
    std::string Data;
    bool Symlink = false;  // stored as a Unix symlink whose target is Data
    int Host = -1;         // "version made by" host (0 MS-DOS ...); -1: libzip's own (Unix)
};
void MakeRawArchive(const std::string& zipPath, const std::vector<RawMember>& members);

// A member stored as it is (no compression), in hand-built records: the
// local header with the data, and the central entry that points at offset.
std::string StoredLocalRecord(const std::string& name, const std::string& data);
std::string StoredCentralRecord(const std::string& name, const std::string& data, std::uint32_t localOffset);
// The end record for entries central records of directorySize bytes at directoryOffset.
std::string EndOfDirectory(unsigned entries, std::size_t directorySize, std::size_t directoryOffset);
