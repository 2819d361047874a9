#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh directory under the system's temporary directory, removed with
// everything in it by the destructor.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return Dir; }
    std::string operator/(const std::string& name) const { return Dir + "/" + name; }

private:
    std::string Dir;
};

struct RunResult {
    int Status = -1;  // exit status; 128 + signal after a signal
    std::string Out;
    std::string Err;
};

// Runs argv in workDir with input on standard input and collects both
// output streams. The program is argv[0] as given (a full path or a name on PATH).
RunResult RunIn(const std::string& workDir, const std::vector<std::string>& argv, const std::string& input = "");

// Our programs, as built.
std::string PkzipPath();
std::string PkunzipPath();
// True when Info-ZIP's zip, zipnote, unzip and zipinfo are all there.
bool HaveInfoZip();

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);        // also a dangling symlink
std::int64_t FileTime(const std::string& path);
void SetFileTime(const std::string& path, std::int64_t seconds);
// Every name in dir, recursively, relative to dir, sorted.
std::vector<std::string> ListTree(const std::string& dir);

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
