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

    // Only a regular file (or a symlink to one) opens; anything else gives
    // access denied (5), without waiting: a FIFO or a device is no file.
    [[nodiscard]] int OpenForReading(const std::string& path);
    [[nodiscard]] int OpenForReadWrite(const std::string& path);
    // Creates or empties path for writing (mode 0666 less the umask).
    [[nodiscard]] int CreateTruncate(const std::string& path);
    // Opens path for writing at its end, creating it when missing (mode 0666 less the umask).
    [[nodiscard]] int OpenForAppend(const std::string& path);
    // Creates path only when nothing is there; never through a symlink. 80 when it exists.
    [[nodiscard]] int CreateExclusive(const std::string& path);
    // Creates a new file dir + prefix + six unique characters + suffix (mode 0600),
    // exclusively; path receives its name.
    [[nodiscard]] int CreateUnique(const std::string& dir,
                                   const std::string& prefix,
                                   const std::string& suffix,
                                   std::string& path);

    // got receives the bytes read; 0 at the end of the file is not an error.
    [[nodiscard]] int Read(void* buffer, std::size_t count, std::size_t& got);
    // Writes all count bytes, or returns 101 (or the DOS code).
    [[nodiscard]] int Write(const void* buffer, std::size_t count);
    [[nodiscard]] int Seek(std::int64_t offset, std::int64_t& position);  // absolute
    [[nodiscard]] int Position(std::int64_t& position) const;
    [[nodiscard]] int Size(std::int64_t& size) const;
    // Flushes what was written to the disk (fsync).
    [[nodiscard]] int Sync();
    // Gives the file the permission bits of modelPath, or 0666 less the umask
    // when modelPath does not exist.
    [[nodiscard]] int SetPermissionsLike(const std::string& modelPath);
    [[nodiscard]] int Close();

    bool IsOpen() const { return Fd >= 0; }
    int Descriptor() const { return Fd; }

private:
    // Opens path with flags (mode for a new file) in place of what is open.
    [[nodiscard]] int OpenWith(const std::string& path, int flags, unsigned mode);
    [[nodiscard]] int OpenRegular(const std::string& path, int flags);
    // lseek; position receives the new offset.
    [[nodiscard]] int MovePosition(std::int64_t offset, int whence, std::int64_t& position) const;
    int Fd = -1;
};
