#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Host file work of our pkzip and pkunzip. Every int result is 0 or an errno
// value: these programs report the system's own reason in their messages.

std::string SystemErrorText(int err);

// Which file a name leads to (symlinks followed): two names of one file,
// hard links among them, give equal identities.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
int GetFileIdentity(const std::string& path, FileIdentity& identity);

// Opens path for reading (a symlink is followed) and checks that it is a
// regular file; modifiedTime receives its time in seconds since the epoch.
int CheckReadableFile(const std::string& path, std::int64_t& modifiedTime, FileIdentity& identity);
// Anything is there (a symlink counts only when its target exists).
bool NamesExistingFile(const std::string& path);
int GetModifiedTime(const std::string& path, std::int64_t& modifiedTime);
int SetModifiedTime(const std::string& path, std::int64_t modifiedTime);
int RemovePlainFile(const std::string& path);
// Forces path's data and its directory entry (the directory is flushed too)
// onto the disk, so that a crash afterwards cannot lose a file just renamed
// into place.
int FlushToDisk(const std::string& path);
// Creates path and its missing parents (an existing directory is no error).
int MakeDirectoryPath(const std::string& path);

// A file being written under a temporary name; closed by the destructor.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int Write(const void* data, std::size_t count);
    int SetModifiedTime(std::int64_t modifiedTime);
    int Close();

private:
    friend class TargetDirectory;
    int Fd = -1;
};

// A directory opened without following symlinks below it: every file and
// directory made inside is reached through it, so nothing is ever written
// through a symlink, even one planted after a check.
class TargetDirectory {
public:
    enum class EntryKind { Missing, Directory, Other };

    TargetDirectory() = default;
    ~TargetDirectory();
    TargetDirectory(TargetDirectory&& other) noexcept;
    TargetDirectory& operator=(TargetDirectory&& other) noexcept;
    TargetDirectory(const TargetDirectory&) = delete;
    TargetDirectory& operator=(const TargetDirectory&) = delete;

    // The target itself, as the user named it (it may be a symlink).
    int Open(const std::string& path);
    // A directory entry of this one; with create it is made when missing.
    // A symlink or anything but a directory gives ENOTDIR.
    int EnterSubdirectory(const std::string& name, bool create, TargetDirectory& child) const;
    int Lookup(const std::string& name, EntryKind& kind) const;
    // A new file of a fresh hidden name, created exclusively (mode 0666 less
    // the umask); tempName receives its name.
    int CreateTemporaryFile(OutputFile& file, std::string& tempName) const;
    // Gives tempName the name finalName. Without replace an existing
    // finalName stays and EEXIST is returned.
    int MoveIntoPlace(const std::string& tempName, const std::string& finalName, bool replace) const;
    int RemoveEntry(const std::string& name) const;

private:
    int Fd = -1;
};
