/*
 * Owns one POSIX file descriptor and turns each open, read, write, seek and close into a DOS code.
 * Every open first closes what is open, then opens with O_CLOEXEC and retries on EINTR. Reads and
 * writes also retry on EINTR and map other failures to read or write errors. The descriptor is
 * moved, never copied, and -1 marks the closed state that the I/O operations check first.
 */
#include "platform/file_handle.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/dos_error.h"

namespace {

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A failed read or write is a read or write error, unless the system names
// something more precise (no permission, read-only medium...).
int ReadErrorFromErrno(int err) {
    // Example: EIO maps to ReadError directly, while an errno with no case of its own, such as
    // EINVAL, would be GeneralFailure and becomes ReadError here.
    const int code = DosErrorFromErrno(err);
    return code == DosCode::GeneralFailure ? DosCode::ReadError : code;
}

int WriteErrorFromErrno(int err) {
    const int code = DosErrorFromErrno(err);
    // ReadError stands for EIO, which on a write becomes WriteError. Precise codes such as
    // WriteProtected or AccessDenied pass through unchanged.
    if (code == DosCode::ReadError || code == DosCode::GeneralFailure)
        return DosCode::WriteError;
    return code;
}

}  // namespace

// The result is dropped because a destructor cannot report it, and on a closed handle Close only
// returns FileNotOpen.
FileHandle::~FileHandle() {
    (void)Close();
}

// The source is left at -1, so its destructor closes nothing.
FileHandle::FileHandle(FileHandle&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Self-assignment is skipped; otherwise Close would shut the very descriptor that is to be
    // kept.
    if (this != &other) {
        (void)Close();
        Fd = std::exchange(other.Fd, -1);
    }
    return *this;
}

// The old descriptor is closed before opening, so a failed open leaves the handle closed rather
// than holding the previous file. path goes to DosErrorFromErrno so that ENOENT can become
// PathNotFound.
int FileHandle::OpenWith(const std::string& path, int flags, unsigned mode) {
    (void)Close();
    const int fd = OpenRetrying(path, flags, static_cast<mode_t>(mode));
    if (fd < 0)
        return DosErrorFromErrno(errno, path);
    Fd = fd;
    return DosCode::Success;
}

int FileHandle::OpenRegular(const std::string& path, int flags) {
    // Without blocking: opening a FIFO would wait for a writer.
    const int code = OpenWith(path, flags | O_NONBLOCK | O_NOCTTY, 0);
    if (code != DosCode::Success)
        return code;
    // A directory, FIFO or device opens on this host but is no file to read
    // (a FIFO or /dev/zero would never end).
    struct stat info {};
    if (::fstat(Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        (void)Close();
        // EISDIR maps to AccessDenied (5), the code given for anything that is not a regular file.
        return DosErrorFromErrno(EISDIR, path);
    }
    // O_NONBLOCK is cleared once the file is known to be regular, so later reads and writes block
    // as usual. A failure here closes the handle rather than leave it half set up.
    const int status = ::fcntl(Fd, F_GETFL);
    if (status < 0 || ::fcntl(Fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int err = errno;
        (void)Close();
        return DosErrorFromErrno(err, path);
    }
    return DosCode::Success;
}

int FileHandle::OpenForReading(const std::string& path) {
    return OpenRegular(path, O_RDONLY);
}

int FileHandle::OpenForReadWrite(const std::string& path) {
    return OpenRegular(path, O_RDWR);
}

int FileHandle::CreateTruncate(const std::string& path) {
    return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

int FileHandle::OpenForAppend(const std::string& path) {
    return OpenWith(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
}

int FileHandle::CreateExclusive(const std::string& path) {
    // With O_CREAT and O_EXCL an existing path, a symlink included, fails with EEXIST, which maps
    // to FileExists (80).
    return OpenWith(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
}

int FileHandle::CreateUnique(const std::string& dir,
                             const std::string& prefix,
                             const std::string& suffix,
                             std::string& path) {
    (void)Close();
    // dir is joined as given, so it needs its trailing slash. Example: dir "/tmp/", prefix "a" and
    // suffix ".txt" give the template "/tmp/aXXXXXX.txt". suffix.size() tells mkostemps how many
    // trailing characters to leave alone.
    const std::string pattern = dir + prefix + "XXXXXX" + suffix;
    // mkostemps rewrites the name in place, so it gets a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd;
    do {
        // mkostemps creates with O_EXCL and mode 0600: never through a symlink,
        // never a file someone else made.
        fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return DosErrorFromErrno(errno, pattern);
    Fd = fd;
    // path is written only on success; after a failure it keeps its old value.
    path.assign(name.data());
    return DosCode::Success;
}

int FileHandle::Read(void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (Fd < 0)
        return DosCode::FileNotOpen;
    ssize_t n;
    do {
        // A single read is made, so got may be below count without an error, and 0 marks the end
        // of the file.
        n = ::read(Fd, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return ReadErrorFromErrno(errno);
    got = static_cast<std::size_t>(n);
    return DosCode::Success;
}

int FileHandle::Write(const void* buffer, std::size_t count) {
    if (Fd < 0)
        return DosCode::FileNotOpen;
    const char* bytes = static_cast<const char*>(buffer);
    // write may take only part of the buffer, so the loop resumes where it stopped until count
    // reaches 0. A write that returns 0 without an error would loop forever, so it ends as
    // WriteError.
    while (count > 0) {
        const ssize_t n = ::write(Fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return WriteErrorFromErrno(errno);
        }
        if (n == 0)
            return DosCode::WriteError;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return DosCode::Success;
}

int FileHandle::MovePosition(std::int64_t offset, int whence, std::int64_t& position) const {
    if (Fd < 0)
        return DosCode::FileNotOpen;
    const off_t result = ::lseek(Fd, static_cast<off_t>(offset), whence);
    if (result < 0)
        return DosErrorFromErrno(errno);
    // position is written only when lseek succeeds.
    position = static_cast<std::int64_t>(result);
    return DosCode::Success;
}

int FileHandle::Seek(std::int64_t offset, std::int64_t& position) {
    return MovePosition(offset, SEEK_SET, position);
}

int FileHandle::Position(std::int64_t& position) const {
    return MovePosition(0, SEEK_CUR, position);
}

int FileHandle::Size(std::int64_t& size) const {
    if (Fd < 0)
        return DosCode::FileNotOpen;
    struct stat info {};
    if (::fstat(Fd, &info) != 0)
        return DosErrorFromErrno(errno);
    size = static_cast<std::int64_t>(info.st_size);
    return DosCode::Success;
}

int FileHandle::Sync() {
    if (Fd < 0)
        return DosCode::FileNotOpen;
    if (::fsync(Fd) != 0)
        return WriteErrorFromErrno(errno);
    return DosCode::Success;
}

int FileHandle::SetPermissionsLike(const std::string& modelPath) {
    if (Fd < 0)
        return DosCode::FileNotOpen;
    struct stat info {};
    mode_t mode;
    if (::stat(modelPath.c_str(), &info) == 0) {
        // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file-type
        // bits.
        mode = info.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once.
        // Example: with umask 022 the mode becomes 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(Fd, mode) != 0)
        return DosErrorFromErrno(errno);
    return DosCode::Success;
}

int FileHandle::Close() {
    if (Fd < 0)
        return DosCode::FileNotOpen;
    // Fd is cleared before close, so the handle counts as closed even when close fails, and a
    // second Close returns FileNotOpen.
    const int fd = std::exchange(Fd, -1);
    // Linux releases the descriptor even when close reports EINTR: no retry.
    if (::close(fd) != 0 && errno != EINTR)
        return WriteErrorFromErrno(errno);
    return DosCode::Success;
}
