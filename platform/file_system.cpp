/*
 * Lists a directory's regular files and answers single-path questions with stat, mapping failures
 * to DOS codes. DirectoryListing wraps a DIR stream, and Open must succeed before ReadNames or
 * StatusOf is called. ReadNames drops dot names and entries whose d_type already rules out a
 * regular file. StatusOf then stats each remaining name relative to the open directory.
 * ListRegularFiles runs these steps in order and sorts each name into regular files, unreadable
 * entries or nothing.
 */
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

DIR* StreamOf(void* stream) {
    return static_cast<DIR*>(stream);
}

// Kinds that cannot be a regular file, whatever a later status says.
bool OtherKind(unsigned char type) {
    // DT_UNKNOWN and DT_LNK pass this test because the type is not reported or a link may point at
    // a regular file, so StatusOf decides those.
    return type == DT_DIR || type == DT_FIFO || type == DT_CHR || type == DT_BLK || type == DT_SOCK;
}

}  // namespace

DirectoryListing::~DirectoryListing() {
    if (Stream != nullptr)
        ::closedir(StreamOf(Stream));
}

int DirectoryListing::Open(const std::string& dir) {
    // An empty dir means the current directory.
    const std::string opened = dir.empty() ? std::string(".") : dir;
    DIR* stream = ::opendir(opened.c_str());
    if (stream == nullptr) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return DosCode::PathNotFound;
        return DosErrorFromErrno(err);
    }
    // The old stream is closed only after the new one has opened, so a failed Open leaves a
    // previous listing usable.
    if (Stream != nullptr)
        ::closedir(StreamOf(Stream));
    Stream = stream;
    return DosCode::Success;
}

int DirectoryListing::ReadNames(std::vector<std::string>& names) {
    names.clear();
    for (;;) {
        // A null result from readdir means either the end or an error, so errno is cleared first
        // and only a set errno marks a failure.
        errno = 0;
        const dirent* entry = ::readdir(StreamOf(Stream));
        if (entry == nullptr) {
            if (errno != 0)
                return DosErrorFromErrno(errno);
            return DosCode::Success;
        }
        if (entry->d_name[0] != '.' && !OtherKind(entry->d_type))
            names.emplace_back(entry->d_name);
    }
}

DirectoryListing::Kind DirectoryListing::StatusOf(const std::string& name, DirectoryEntry& entry, int& code) const {
    // Names are looked up relative to the open directory's descriptor, so they are found where
    // they were listed even when dir is relative.
    const int dirFd = ::dirfd(StreamOf(Stream));
    struct stat info {};
    // Follows symlinks: a link to a regular file counts, a dangling one does not.
    if (::fstatat(dirFd, name.c_str(), &info, 0) != 0) {
        const int err = errno;
        struct stat own {};
        // ENOENT on the followed stat means the name vanished (the second stat fails too) or it is
        // a symlink with a missing target, and both count as no file. Any other failure, EACCES
        // for instance, gives Unreadable with code 5.
        const bool gone =
            err == ENOENT && (::fstatat(dirFd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(own.st_mode));
        if (gone)
            return Kind::Other;
        code = DosErrorFromErrno(err);
        return Kind::Unreadable;
    }
    // Directories reached through a symlink, and FIFOs or devices whose d_type was unknown, end
    // here.
    if (!S_ISREG(info.st_mode))
        return Kind::Other;
    entry.Name = name;
    entry.Size = static_cast<std::uint64_t>(info.st_size);
    // Only the whole seconds of the modification time are kept.
    entry.ModifiedTime = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    return Kind::Regular;
}

// The list of unreadable names is discarded.
int ListRegularFiles(const std::string& dir, std::vector<DirectoryEntry>& out) {
    std::vector<UnreadableEntry> unreadable;
    return ListRegularFiles(dir, out, unreadable);
}

int ListRegularFiles(const std::string& dir,
                     std::vector<DirectoryEntry>& out,
                     std::vector<UnreadableEntry>& unreadable) {
    // Both outputs are cleared first, so a failed Open or ReadNames returns its code with empty
    // vectors.
    out.clear();
    unreadable.clear();
    DirectoryListing listing;
    std::vector<std::string> names;
    if (const int code = listing.Open(dir); code != DosCode::Success)
        return code;
    if (const int code = listing.ReadNames(names); code != DosCode::Success)
        return code;
    for (const std::string& name : names) {
        DirectoryEntry found;
        int code = 0;
        switch (listing.StatusOf(name, found, code)) {
        case DirectoryListing::Kind::Regular:
            out.push_back(std::move(found));
            break;
        case DirectoryListing::Kind::Unreadable:
            unreadable.push_back({name, code});
            break;
        case DirectoryListing::Kind::Other:
            break;
        }
    }
    return DosCode::Success;
}

bool IsEnterableDirectory(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    // access checks search permission with the real user and group IDs.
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
    // lstat is used, so a dangling symlink counts as existing here while IsRegularFile says no.
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::string RunningProgramDirectory() {
    // readlink neither null-terminates nor reports truncation, so a result that fills the buffer
    // may be cut. The buffer is then doubled and read again until the result fits. A failure, for
    // example without /proc, returns "".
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
    // errno is saved before PathExists, whose lstat may overwrite it.
    const int err = errno;
    // A missing directory on the target's way is the target's fault.
    return DosErrorFromErrno(err, PathExists(from) ? to : from);
}

int SyncDirectory(const std::string& dir) {
    // O_DIRECTORY makes a path that is not a directory fail at open. fsync on the directory's
    // descriptor then flushes its entries.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return DosErrorFromErrno(errno, dir);
    // Every fsync failure becomes WriteError, whatever errno says, and the descriptor is closed
    // either way.
    const int result = ::fsync(fd) == 0 ? DosCode::Success : DosCode::WriteError;
    ::close(fd);
    return result;
}
