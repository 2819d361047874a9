#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// An open file descriptor, closed by the destructor. Every operation returns
// 0 or a DOS code (platform/dos_error.h).
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int OpenForReading(const std::string& path);
    int OpenForReadWrite(const std::string& path);
    // Creates or empties path for writing (mode 0666 less the umask).
    int CreateTruncate(const std::string& path);
    // Opens path for writing at its end, creating it when missing (mode 0666 less the umask).
    int OpenForAppend(const std::string& path);
    // Creates path only when nothing is there; never through a symlink. 80 when it exists.
    int CreateExclusive(const std::string& path);
    // Creates a new file dir + prefix + six unique characters + suffix (mode 0600),
    // exclusively; path receives its name.
    int CreateUnique(const std::string& dir, const std::string& prefix, const std::string& suffix, std::string& path);

    // got receives the bytes read; 0 at the end of the file is not an error.
    int Read(void* buffer, std::size_t count, std::size_t& got);
    // Writes all count bytes, or returns 101 (or the DOS code).
    int Write(const void* buffer, std::size_t count);
    int Seek(std::int64_t offset, std::int64_t& position);  // absolute
    int Position(std::int64_t& position) const;
    int Size(std::int64_t& size) const;
    // Flushes what was written to the disk (fsync).
    int Sync();
    // Gives the file the permission bits of modelPath, or 0666 less the umask
    // when modelPath does not exist.
    int SetPermissionsLike(const std::string& modelPath);
    int Close();

    bool IsOpen() const { return Fd >= 0; }
    int Descriptor() const { return Fd; }

private:
    int Fd = -1;
};
