#include "platform/file_system.h"

#include "platform/dos_error.h"
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

// Closes the directory stream on every way out.
class DirectoryStream {
public:
    explicit DirectoryStream(DIR* stream) : Stream(stream) {}
    ~DirectoryStream() {
        if (Stream != nullptr)
            ::closedir(Stream);
    }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    DIR* Get() const { return Stream; }

private:
    DIR* Stream;
};

}  // namespace

int ListRegularFiles(const std::string& dir, std::vector<DirectoryEntry>& out) {
    std::vector<UnreadableEntry> unreadable;
    return ListRegularFiles(dir, out, unreadable);
}

int ListRegularFiles(const std::string& dir,
                     std::vector<DirectoryEntry>& out,
                     std::vector<UnreadableEntry>& unreadable) {
    out.clear();
    unreadable.clear();
    const std::string opened = dir.empty() ? std::string(".") : dir;
    DirectoryStream stream(::opendir(opened.c_str()));
    if (stream.Get() == nullptr) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return DosCode::PathNotFound;
        return DosErrorFromErrno(err);
    }
    const int dirFd = ::dirfd(stream.Get());
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream.Get());
        if (entry == nullptr) {
            if (errno != 0)
                return DosErrorFromErrno(errno);
            break;
        }
        if (entry->d_name[0] == '.')
            continue;
        struct stat info {};
        // Follows symlinks: a link to a regular file counts, a dangling one does not.
        if (::fstatat(dirFd, entry->d_name, &info, 0) != 0) {
            const int err = errno;
            struct stat own {};
            const bool gone = err == ENOENT &&
                              (::fstatat(dirFd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(own.st_mode));
            if (!gone)
                unreadable.push_back({entry->d_name, DosErrorFromErrno(err)});
            continue;
        }
        if (!S_ISREG(info.st_mode))
            continue;
        DirectoryEntry found;
        found.Name = entry->d_name;
        found.Size = static_cast<std::uint64_t>(info.st_size);
        found.ModifiedTime = static_cast<std::int64_t>(info.st_mtim.tv_sec);
        out.push_back(std::move(found));
    }
    return DosCode::Success;
}

bool IsEnterableDirectory(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RegularFileSize(const std::string& path, std::uint64_t& size) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool IsExecutableFile(const std::string& path) {
    return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::string RunningProgramDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (got < 0)
            return {};
        if (static_cast<std::size_t>(got) < buffer.size())
            return DirectoryPart(std::string(buffer.data(), static_cast<std::size_t>(got)));
        buffer.resize(buffer.size() * 2);
    }
}

int RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0)
        return DosCode::Success;
    return DosErrorFromErrno(errno, path);
}

int RenameFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return DosCode::Success;
    const int err = errno;
    // A missing directory on the target's way is the target's fault.
    return DosErrorFromErrno(err, PathExists(from) ? to : from);
}

int SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return DosErrorFromErrno(errno, dir);
    const int result = ::fsync(fd) == 0 ? DosCode::Success : DosCode::WriteError;
    ::close(fd);
    return result;
}
