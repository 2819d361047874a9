#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DirectoryEntry {
    std::string Name;  // as the directory holds it
    std::uint64_t Size = 0;
    std::int64_t ModifiedTime = 0;  // seconds since the epoch
};

// A name of a directory whose status could not be read.
struct UnreadableEntry {
    std::string Name;
    int Code = 0;  // the DOS code of the failure
};

// A directory read in two steps: first its names, which cost no more than
// the directory itself, then the status of only the names the caller wants.
class DirectoryListing {
public:
    DirectoryListing() = default;
    ~DirectoryListing();
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // 0, 3 when dir does not exist or is no directory, or another DOS code.
    [[nodiscard]] int Open(const std::string& dir);
    // The names that may be regular files, without names beginning with "."
    // and without those the directory itself marks as another kind (a
    // directory, device, FIFO or socket). 0 or a DOS code.
    [[nodiscard]] int ReadNames(std::vector<std::string>& names);

    enum class Kind { Regular, Other, Unreadable };
    // Reads name's status, symlinks followed. Regular fills entry; Other is
    // anything else, also a dangling symlink or a name removed meanwhile;
    // Unreadable sets code to the DOS code of the failure.
    Kind StatusOf(const std::string& name, DirectoryEntry& entry, int& code) const;

private:
    void* Stream = nullptr;  // the DIR of <dirent.h>
};

// The regular files of dir (a symlink to a regular file counts), without
// directories and without names beginning with ".". Returns 0 or a DOS code
// (3 when dir does not exist or is no directory). A name whose status cannot
// be read goes to unreadable, unless it is a dangling symlink or was removed
// meanwhile (no file either way).
[[nodiscard]] int ListRegularFiles(const std::string& dir,
                                   std::vector<DirectoryEntry>& out,
                                   std::vector<UnreadableEntry>& unreadable);
// The same, for callers that take only what can be read.
[[nodiscard]] int ListRegularFiles(const std::string& dir, std::vector<DirectoryEntry>& out);

// A directory that exists and can be entered (search permission). Does not
// change the current directory.
bool IsEnterableDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);  // follows symlinks
// A regular file (symlinks followed) and its size.
bool RegularFileSize(const std::string& path, std::uint64_t& size);
bool IsExecutableFile(const std::string& path);  // regular and executable by us
bool PathExists(const std::string& path);        // anything, also a dangling symlink

// The directory of the running program (from /proc/self/exe), ending in "/".
std::string RunningProgramDirectory();

// Return 0 or a DOS code. RenameFile replaces an existing target in one step.
[[nodiscard]] int RemoveFile(const std::string& path);
[[nodiscard]] int RenameFile(const std::string& from, const std::string& to);

// Flushes dir's entries (a rename or a new file in it) to the disk. 0 or a DOS code.
int SyncDirectory(const std::string& dir);
