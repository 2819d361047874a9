// Loaded with LD_PRELOAD into our pkzip and pkunzip: makes the system calls
// that ARCHIVER_FAIL names fail, so that tests reach the failure paths they
// cannot bring about with real files (root may change any file's date).
// ARCHIVER_FAIL is a list of "call" or "call:prefix" words separated by
// ","; with a prefix only names beginning with it fail. "tmpfile" makes
// every open of a file without a name fail as on a file system without them,
// "emptypath" every linkat with AT_EMPTY_PATH; "fsync:prefix" matches the
// last part of the synced file's name.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Fails(const char* call, const char* name) {
    const char* list = std::getenv("ARCHIVER_FAIL");
    if (list == nullptr)
        return false;
    std::string words = list;
    std::size_t at = 0;
    while (at <= words.size()) {
        std::size_t end = words.find(',', at);
        if (end == std::string::npos)
            end = words.size();
        const std::string word = words.substr(at, end - at);
        const std::size_t colon = word.find(':');
        const std::string wordCall = word.substr(0, colon);
        if (wordCall == call) {
            if (colon == std::string::npos)
                return true;
            const std::string prefix = word.substr(colon + 1);
            if (name != nullptr && std::strncmp(name, prefix.c_str(), prefix.size()) == 0)
                return true;
        }
        at = end + 1;
    }
    return false;
}

template <typename Function>
Function Real(const char* call) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, call));
}

}  // namespace

extern "C" int fsync(int fd) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    const char* slash = std::strrchr(path, '/');
    if (Fails("fsync", slash != nullptr ? slash + 1 : path)) {
        errno = EIO;
        return -1;
    }
    return Real<int (*)(int)>("fsync")(fd);
}

extern "C" int futimens(int fd, const struct timespec times[2]) {
    if (Fails("futimens", nullptr)) {
        errno = EPERM;
        return -1;
    }
    return Real<int (*)(int, const struct timespec*)>("futimens")(fd, times);
}

extern "C" int utimensat(int dirfd, const char* path, const struct timespec times[2], int flags) {
    if (Fails("utimensat", path)) {
        errno = EPERM;
        return -1;
    }
    return Real<int (*)(int, const char*, const struct timespec*, int)>("utimensat")(dirfd, path, times, flags);
}

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (Fails("linkat", to)) {
        errno = EEXIST;
        return -1;
    }
    if ((flags & AT_EMPTY_PATH) != 0 && Fails("emptypath", nullptr)) {
        errno = ENOENT;  // as older kernels refuse it to unprivileged users
        return -1;
    }
    return Real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}

extern "C" int unlinkat(int dirfd, const char* path, int flags) {
    if (Fails("unlinkat", path)) {
        errno = EBUSY;
        return -1;
    }
    return Real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}

namespace {

int OpenAt(const char* call, int dirfd, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && Fails("tmpfile", nullptr)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return Real<int (*)(int, const char*, int, mode_t)>(call)(dirfd, path, flags, mode);
}

mode_t ModeArgument(int flags, va_list& arguments) {
    const bool hasMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return hasMode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt("openat", dirfd, path, flags, mode);
}

extern "C" int openat64(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt("openat64", dirfd, path, flags, mode);
}
