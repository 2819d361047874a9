#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Large enough that a member's headers and a small member's data are
// patched in memory; larger writes go to the file directly. Below malloc's
// mmap threshold: a larger buffer kept for the whole run made zlib's
// per-member allocations map and unmap fresh pages, ten times the cost.
constexpr std::size_t BufferCapacity = 64 * 1024;

std::string RandomSuffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uint64_t bits = static_cast<std::uint64_t>(source()) << 32 | source();
    std::string suffix;
    for (int i = 0; i < 6; ++i, bits /= sizeof letters - 1)
        suffix += letters[bits % (sizeof letters - 1)];
    return suffix;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// fsync, where EINVAL means a file system with nothing to flush.
int Sync(int fd) {
    return fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    Discard();
}

int ReplacementFile::Create(const std::string& path) {
    Discard();
    struct stat info {};
    KeepMode = stat(path.c_str(), &info) == 0;
    OldMode = KeepMode ? static_cast<unsigned>(info.st_mode & 07777) : 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path + "." + RandomSuffix();
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, KeepMode ? 0600 : 0666);
        if (fd >= 0) {
            Path = path;
            TempPath = name;
            Fd = fd;
            Buffer.clear();
            Buffer.reserve(BufferCapacity);
            BufferStart = Position = WrittenEnd = 0;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int ReplacementFile::WriteAt(std::uint64_t offset, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t done = pwrite(Fd, data, count, static_cast<off_t>(offset));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += done;
        count -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    WrittenEnd = std::max(WrittenEnd, offset);
    return 0;
}

int ReplacementFile::FlushBuffer() {
    if (Buffer.empty())
        return 0;
    const int result = WriteAt(BufferStart, Buffer.data(), Buffer.size());
    Buffer.clear();
    return result;
}

std::uint64_t ReplacementFile::End() const {
    return std::max(WrittenEnd, BufferStart + Buffer.size());
}

int ReplacementFile::Write(const void* data, std::size_t count) {
    const char* bytes = static_cast<const char*>(data);
    // The buffer holds one run of bytes: a write that does not continue or
    // overwrite it (or would overfill it) sends it to the file first.
    if (!Buffer.empty() && (Position < BufferStart || Position > BufferStart + Buffer.size() ||
                            Position - BufferStart + count > BufferCapacity)) {
        if (const int result = FlushBuffer(); result != 0)
            return result;
    }
    if (Buffer.empty()) {
        if (count >= BufferCapacity) {
            if (const int result = WriteAt(Position, bytes, count); result != 0)
                return result;
            Position += count;
            return 0;
        }
        BufferStart = Position;
    }
    const std::size_t at = static_cast<std::size_t>(Position - BufferStart);
    if (at + count > Buffer.size())
        Buffer.resize(at + count);
    std::memcpy(Buffer.data() + at, bytes, count);
    Position += count;
    return 0;
}

int ReplacementFile::Commit(Step& failed) {
    failed = Step::Write;
    int result = FlushBuffer();
    // The mode after the last write: a write clears set-user-ID bits.
    if (result == 0 && KeepMode && fchmod(Fd, static_cast<mode_t>(OldMode)) != 0) {
        result = errno;
        failed = Step::Close;
    }
    if (result == 0)
        result = Sync(Fd);
    if (result == 0) {
        const int fd = Fd;
        Fd = -1;
        if (close(fd) != 0) {
            result = errno;
            failed = Step::Close;
        }
    }
    if (result == 0 && rename(TempPath.c_str(), Path.c_str()) != 0) {
        result = errno;
        failed = Step::Rename;
    }
    if (result != 0) {
        Discard();
        return result;
    }
    TempPath.clear();
    failed = Step::FlushDirectory;
    const int directory = open(DirectoryOf(Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return errno;
    result = Sync(directory);
    close(directory);
    return result;
}

void ReplacementFile::Discard() {
    if (Fd >= 0)
        close(Fd);
    Fd = -1;
    Buffer.clear();
    if (!TempPath.empty())
        unlink(TempPath.c_str());
    TempPath.clear();
}
