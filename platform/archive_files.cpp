/*
 * Wraps POSIX calls for archive work; each int result is 0 or the errno of the failing call. Free
 * functions check, time-stamp, flush and create paths. InputFile reads at absolute offsets with
 * pread, and OutputFile writes and syncs a descriptor. TargetDirectory holds a directory
 * descriptor and does all entry work relative to it with the at-calls: files are made under random
 * hidden names, exclusively or as O_TMPFILE files, then renamed or linked to their final names.
 * Its name sequence and its AT_EMPTY_PATH finding are passed on to each subdirectory it enters.
 */
#include "platform/archive_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

// Always leaves fd at -1, so a later destructor or Open never closes the same number twice;
// returns the errno of close, or 0.
int CloseQuietly(int& fd) {
    int result = 0;
    if (fd >= 0 && close(fd) != 0)
        result = errno;
    fd = -1;
    return result;
}

// Accepts a single path component only, so the name cannot leave the directory or reach into a
// subdirectory.
bool IsPlainEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// fsync of a freshly opened descriptor (fd < 0: the open failed), then close.
int FlushDescriptor(int fd) {
    // Called with the result of open directly, so for fd < 0 errno still holds the reason open
    // failed; nothing may run between the two calls.
    if (fd < 0)
        return errno;
    int result = 0;
    // EINVAL: a file system that has nothing to flush for this kind of file.
    if (fsync(fd) != 0 && errno != EINVAL)
        result = errno;
    // The first error wins: a close error is reported only when fsync succeeded.
    if (close(fd) != 0 && result == 0)
        result = errno;
    return result;
}

// Whole seconds only; the nanoseconds stay zero.
timespec SecondsToTimespec(std::int64_t seconds) {
    timespec value{};
    value.tv_sec = static_cast<time_t>(seconds);
    return value;
}

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

std::string SystemErrorText(int err) {
    return std::strerror(err);
}

int GetFileIdentity(const std::string& path, FileIdentity& identity) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno;
    identity = IdentityOf(info);
    return 0;
}

namespace {

FileState StateOf(const struct stat& info) {
    return {IdentityOf(info), static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

}  // namespace

int GetFileState(const std::string& path, FileState& state) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno;
    state = StateOf(info);
    return 0;
}

// Up to 40 links are followed before ELOOP. When lstat fails, as for a missing target, the walk
// ends with the name reached so far, so a dangling link yields the path its target would have.
int FollowSymlinks(const std::string& path, std::string& target) {
    std::string current = path;
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;
            return 0;
        }
        // st_size of a link is the length of its target; the extra room covers a target that grew
        // since lstat.
        std::string next(static_cast<std::size_t>(info.st_size) + 256, '\0');
        const ssize_t length = readlink(current.c_str(), next.data(), next.size());
        if (length < 0)
            return errno;
        next.resize(static_cast<std::size_t>(length));
        // A relative target is joined to the directory of the link: a link a/b to c gives a/c. A
        // link name with no slash keeps the target as it is, relative to the working directory.
        if (!next.empty() && next[0] != '/') {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos)
                next = current.substr(0, slash + 1) + next;
        }
        current = next;
    }
    return ELOOP;
}

int CheckReadableFile(const std::string& path, FileState& state) {
    unsigned mode = 0;
    return CheckReadableFile(path, state, mode);
}

// fstat on the opened descriptor checks the very file that was opened, not a name that could
// change between calls. state and mode are written only on success.
int CheckReadableFile(const std::string& path, FileState& state, unsigned& mode) {
    // O_NONBLOCK: a FIFO must not stall the check.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat info {};
    int result = 0;
    if (fstat(fd, &info) != 0) {
        result = errno;
    } else if (S_ISDIR(info.st_mode)) {
        result = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        // FIFOs, devices and sockets give EINVAL.
        result = EINVAL;
    } else {
        state = StateOf(info);
        mode = static_cast<unsigned>(info.st_mode);
    }
    close(fd);
    return result;
}

bool NamesExistingFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool NamesOtherThanRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

int GetModifiedTime(const std::string& path, std::int64_t& modifiedTime) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno;
    modifiedTime = info.st_mtim.tv_sec;
    return 0;
}

// UTIME_OMIT keeps the access time; only the modification time is set, in whole seconds, and
// symlinks are followed.
int SetModifiedTime(const std::string& path, std::int64_t modifiedTime) {
    timespec times[2] = {{0, UTIME_OMIT}, SecondsToTimespec(modifiedTime)};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}

int RemovePlainFile(const std::string& path) {
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

int FlushToDisk(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The parent directory comes from the path: a/b gives a, /x gives /, and a bare x gives the
    // current directory.
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int result = FlushDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // The directory is flushed only after the file itself was flushed.
    if (result == 0)
        result = FlushDescriptor(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return result;
}

// Each prefix that ends before a slash is made in turn: a/b/c makes a, a/b, then a/b/c. Empty
// prefixes from a leading slash, and prefixes ending in a slash from doubled or trailing slashes,
// are skipped.
int MakeDirectoryPath(const std::string& path) {
    std::string prefix;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        prefix = path.substr(0, slash);
        pos = slash + 1;
        if (prefix.empty() || prefix.back() == '/')
            continue;
        // EEXIST is accepted for any kind of entry, so the final stat decides: a regular file in
        // the way gives ENOTDIR.
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

InputFile::~InputFile() {
    CloseQuietly(Fd);
}

// Any earlier descriptor is closed first, so Open may be called again on the same object.
int InputFile::Open(const std::string& path) {
    CloseQuietly(Fd);
    Fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return Fd >= 0 ? 0 : errno;
}

int InputFile::Size(std::uint64_t& size) const {
    struct stat info {};
    if (fstat(Fd, &info) != 0)
        return errno;
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

// pread leaves the file offset alone, so reads at different places do not affect each other. bytes
// is sized to count first and holds partial data on failure; EINTR retries, and a zero return, the
// end of the file, gives EIO.
int InputFile::ReadAt(std::uint64_t offset, std::size_t count, std::string& bytes) const {
    bytes.assign(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(Fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return EIO;
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

OutputFile::~OutputFile() {
    CloseQuietly(Fd);
}

// write may take fewer bytes than asked; the loop continues from where it stopped until all are
// written, and it retries on EINTR.
int OutputFile::Write(const void* data, std::size_t count) {
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t done = write(Fd, bytes, count);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return 0;
}

int OutputFile::Flush() {
    return fsync(Fd) == 0 ? 0 : errno;
}

// Unlike the free SetModifiedTime, this sets both the access and the modification time to the
// value.
int OutputFile::SetModifiedTime(std::int64_t modifiedTime) {
    timespec times[2] = {SecondsToTimespec(modifiedTime), SecondsToTimespec(modifiedTime)};
    return futimens(Fd, times) == 0 ? 0 : errno;
}

int OutputFile::Close() {
    return CloseQuietly(Fd);
}

TargetDirectory::~TargetDirectory() {
    CloseQuietly(Fd);
}

// The source gives up its descriptor, so only one object closes it.
TargetDirectory::TargetDirectory(TargetDirectory&& other) noexcept
    : Fd(other.Fd), NameState(other.NameState), EmptyPathRefused(other.EmptyPathRefused) {
    other.Fd = -1;
}

TargetDirectory& TargetDirectory::operator=(TargetDirectory&& other) noexcept {
    if (this != &other) {
        CloseQuietly(Fd);
        Fd = other.Fd;
        NameState = other.NameState;
        EmptyPathRefused = other.EmptyPathRefused;
        other.Fd = -1;
    }
    return *this;
}

int TargetDirectory::Open(const std::string& path) {
    CloseQuietly(Fd);
    std::random_device seed;
    // Two 32-bit draws fill the 64-bit state.
    NameState = static_cast<std::uint64_t>(seed()) << 32 | seed();
    // No O_NOFOLLOW here: the top directory may be a symlink the user named.
    Fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return Fd >= 0 ? 0 : errno;
}

int TargetDirectory::EnterSubdirectory(const std::string& name, bool create, TargetDirectory& child) const {
    if (!IsPlainEntryName(name))
        return EINVAL;
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // O_NOFOLLOW makes a symlink fail with ELOOP, which is reported as ENOTDIR, and O_DIRECTORY
    // refuses anything else that is not a directory.
    int fd = openat(Fd, name.c_str(), flags);
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST covers a directory someone made between the open and mkdirat; the second open
        // then decides what is there.
        if (mkdirat(Fd, name.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
        fd = openat(Fd, name.c_str(), flags);
    }
    if (fd < 0)
        return errno == ELOOP ? ENOTDIR : errno;
    // The old descriptor of child is closed only on success. Its name state is the next value of
    // this sequence, so sibling subdirectories draw different names.
    CloseQuietly(child.Fd);
    child.Fd = fd;
    child.NameState = NextNameBits();
    child.EmptyPathRefused = EmptyPathRefused;
    return 0;
}

int TargetDirectory::Lookup(const std::string& name, EntryKind& kind) const {
    struct stat info {};
    // A missing entry is a result, not an error. A symlink is not followed and counts as Other
    // even when it points at a directory.
    if (fstatat(Fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return errno;
        kind = EntryKind::Missing;
        return 0;
    }
    kind = S_ISDIR(info.st_mode) ? EntryKind::Directory : EntryKind::Other;
    return 0;
}

int TargetDirectory::Identify(const std::string& name, FileIdentity& identity) const {
    struct stat info {};
    if (fstatat(Fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    identity = IdentityOf(info);
    return 0;
}

int TargetDirectory::Flush() const {
    // EINVAL: a file system that has nothing to flush for a directory.
    return fsync(Fd) == 0 || errno == EINVAL ? 0 : errno;
}

std::uint64_t TargetDirectory::NextNameBits() const {
    // One splitmix64 step, as the header names it: advance the state by the fixed increment, then
    // mix a copy. The mutable state lets const methods draw names.
    NameState += 0x9E3779B97F4A7C15u;
    std::uint64_t bits = NameState;
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
    return bits ^ (bits >> 31);
}

std::string TargetDirectory::TemporaryName() const {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint64_t count = sizeof letters - 1;
    std::uint64_t bits = NextNameBits();
    std::string name = ".pkunzip-";
    // Eight base-36 digits taken from the low end of bits, one of 36^8 possible names.
    for (int i = 0; i < 8; ++i, bits /= count)
        name += letters[bits % count];
    name += ".tmp";
    return name;
}

int TargetDirectory::CreateTemporaryFile(OutputFile& file, std::string& tempName, unsigned executeBits) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName();
        // O_EXCL with O_CREAT never opens an existing entry and does not follow a symlink at the
        // name, and only the execute bits of executeBits are kept. On EEXIST another name is
        // tried, up to 100 times.
        int fd = openat(Fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(0666 | (executeBits & 0111)));
        if (fd >= 0) {
            CloseQuietly(file.Fd);
            file.Fd = fd;
            tempName = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int TargetDirectory::CreateAnonymousFile(OutputFile& file, unsigned executeBits) const {
    // O_TMPFILE needs a directory to hold the file, and . relative to Fd is this one.
    const int fd = openat(Fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(0666 | (executeBits & 0111)));
    if (fd < 0)
        return errno;
    CloseQuietly(file.Fd);
    file.Fd = fd;
    return 0;
}

int TargetDirectory::LinkDescriptor(int fd, const char* name) const {
    // AT_EMPTY_PATH spares the walk through /proc, but older kernels allow
    // it only to privileged users (ENOENT): then /proc, from then on.
    if (!EmptyPathRefused) {
        // linkat never replaces an entry, so an existing name gives EEXIST.
        if (linkat(fd, "", Fd, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return errno;
        // Stays set for the life of the object and is copied into subdirectories, so the refused
        // call is not tried again.
        EmptyPathRefused = true;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // AT_SYMLINK_FOLLOW links the file that the /proc entry refers to, not the entry itself.
    return linkat(AT_FDCWD, self.c_str(), Fd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int TargetDirectory::LinkIntoPlace(const OutputFile& file, const std::string& finalName) const {
    if (!IsPlainEntryName(finalName))
        return EINVAL;
    return LinkDescriptor(file.Fd, finalName.c_str());
}

int TargetDirectory::LinkUnderTemporaryName(const OutputFile& file, std::string& tempName) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName();
        const int result = LinkDescriptor(file.Fd, name.c_str());
        if (result == 0) {
            tempName = name;
            return 0;
        }
        if (result != EEXIST)
            return result;
    }
    return EEXIST;
}

int TargetDirectory::MoveIntoPlace(const std::string& tempName, const std::string& finalName, bool replace) const {
    if (!IsPlainEntryName(finalName))
        return EINVAL;
    // renameat replaces finalName in one step.
    if (replace)
        return renameat(Fd, tempName.c_str(), Fd, finalName.c_str()) == 0 ? 0 : errno;
    // EINVAL or ENOSYS mean RENAME_NOREPLACE is not available here, so the fallbacks below are
    // tried.
    if (renameat2(Fd, tempName.c_str(), Fd, finalName.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name.
    if (linkat(Fd, tempName.c_str(), Fd, finalName.c_str(), 0) == 0)
        return unlinkat(Fd, tempName.c_str(), 0) == 0 ? 0 : errno;
    // EPERM or ENOTSUP mean no hard links either; as a last step, finalName is checked for
    // existence and a plain rename is done.
    if (errno != EPERM && errno != ENOTSUP)
        return errno;
    struct stat info {};
    if (fstatat(Fd, finalName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return renameat(Fd, tempName.c_str(), Fd, finalName.c_str()) == 0 ? 0 : errno;
}

// Without AT_REMOVEDIR, unlinkat does not remove a directory.
int TargetDirectory::RemoveEntry(const std::string& name) const {
    return unlinkat(Fd, name.c_str(), 0) == 0 ? 0 : errno;
}
