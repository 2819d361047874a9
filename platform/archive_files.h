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
[[nodiscard]] int GetFileIdentity(const std::string& path, FileIdentity& identity);

// What a file is and holds as far as its status tells: two equal states are,
// for all practical purposes, one unchanged file.
struct FileState {
    FileIdentity Identity;
    std::int64_t Size = 0;
    std::int64_t ModifiedSeconds = 0;  // since the epoch
    std::int64_t ModifiedNanoseconds = 0;
    bool operator==(const FileState&) const = default;
};
// The state of the file path leads to (symlinks followed).
[[nodiscard]] int GetFileState(const std::string& path, FileState& state);

// Opens path for reading (a symlink is followed) and checks that it is a
// regular file; state receives what its status says.
[[nodiscard]] int CheckReadableFile(const std::string& path, FileState& state);
// The same; mode receives the file's type and permission bits (st_mode).
[[nodiscard]] int CheckReadableFile(const std::string& path, FileState& state, unsigned& mode);

// The file that path leads to when it is a symlink (a chain of them
// followed; relative targets taken from the link's directory): the name to
// write when a file is replaced by a new one, so that the link stays a link.
// A link to a missing file gives the name the file would have. Returns
// ELOOP for a chain that does not end.
[[nodiscard]] int FollowSymlinks(const std::string& path, std::string& target);
// Anything is there (a symlink counts only when its target exists).
bool NamesExistingFile(const std::string& path);
// Something other than a regular file is there (symlinks followed).
bool NamesOtherThanRegularFile(const std::string& path);
[[nodiscard]] int GetModifiedTime(const std::string& path, std::int64_t& modifiedTime);
[[nodiscard]] int SetModifiedTime(const std::string& path, std::int64_t modifiedTime);
[[nodiscard]] int RemovePlainFile(const std::string& path);
// Forces path's data and its directory entry (the directory is flushed too)
// onto the disk, so that a crash afterwards cannot lose a file just renamed
// into place.
[[nodiscard]] int FlushToDisk(const std::string& path);
// Creates path and its missing parents (an existing directory is no error).
[[nodiscard]] int MakeDirectoryPath(const std::string& path);

// A file read at given places (an archive's records); closed by the destructor.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    [[nodiscard]] int Open(const std::string& path);
    [[nodiscard]] int Size(std::uint64_t& size) const;
    // Exactly count bytes from offset into bytes; EIO when the file ends first.
    [[nodiscard]] int ReadAt(std::uint64_t offset, std::size_t count, std::string& bytes) const;

private:
    int Fd = -1;
};

// A file being written under a temporary name; closed by the destructor.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    [[nodiscard]] int Write(const void* data, std::size_t count);
    // Forces the data written so far onto the disk.
    [[nodiscard]] int Flush();
    [[nodiscard]] int SetModifiedTime(std::int64_t modifiedTime);
    [[nodiscard]] int Close();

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
    [[nodiscard]] int Open(const std::string& path);
    // A directory entry of this one; with create it is made when missing.
    // A symlink or anything but a directory gives ENOTDIR.
    [[nodiscard]] int EnterSubdirectory(const std::string& name, bool create, TargetDirectory& child) const;
    [[nodiscard]] int Lookup(const std::string& name, EntryKind& kind) const;
    // The file the entry name is (a symlink is not followed).
    [[nodiscard]] int Identify(const std::string& name, FileIdentity& identity) const;
    // Forces the directory's entries onto the disk.
    [[nodiscard]] int Flush() const;
    // A new file of a fresh hidden name, created exclusively (mode 0666 and
    // executeBits, less the umask); tempName receives its name.
    [[nodiscard]] int CreateTemporaryFile(OutputFile& file, std::string& tempName, unsigned executeBits = 0) const;
    // Gives tempName the name finalName. Without replace an existing
    // finalName stays and EEXIST is returned.
    [[nodiscard]] int MoveIntoPlace(const std::string& tempName, const std::string& finalName, bool replace) const;
    // A new file without a name in this directory (mode as above): it
    // vanishes when closed unless given a name first. EOPNOTSUPP, EISDIR or
    // EINVAL where the file system (or the kernel) cannot make one.
    [[nodiscard]] int CreateAnonymousFile(OutputFile& file, unsigned executeBits = 0) const;
    // Gives the anonymous file the name finalName; EEXIST when anything is
    // there already, which stays as it was.
    [[nodiscard]] int LinkIntoPlace(const OutputFile& file, const std::string& finalName) const;
    // Gives the anonymous file a fresh hidden name, as CreateTemporaryFile's.
    [[nodiscard]] int LinkUnderTemporaryName(const OutputFile& file, std::string& tempName) const;
    [[nodiscard]] int RemoveEntry(const std::string& name) const;

private:
    int Fd = -1;
    // Temporary names: a splitmix64 sequence seeded once by Open from the
    // system's random source, a subdirectory's from its parent's (a random
    // source of its own per name cost more than writing a small file, and a
    // large generator's state cost more than the rest of a member's work).
    mutable std::uint64_t NameState = 0;
    std::uint64_t NextNameBits() const;
    std::string TemporaryName() const;
    // linkat of a descriptor to name; never replaces.
    [[nodiscard]] int LinkDescriptor(int fd, const char* name) const;
    mutable bool EmptyPathRefused = false;  // this kernel wants the /proc way
};
