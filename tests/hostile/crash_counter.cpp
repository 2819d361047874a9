// Loaded with LD_PRELOAD into a program under test: counts the calls that
// write, sync, rename, link or remove files below FAULT_DIR in the program named
// FAULT_PROGRAM and, at call number FAULT_AT, either makes it fail
// (FAULT_MODE=fail, errno FAULT_ERRNO or ENOSPC) or ends the process on the
// spot as a crash or power cut would (FAULT_MODE=crash, SIGKILL). When it
// strikes it creates the file FAULT_MARK, so that a test knows the count was
// reached; when it never does, every call was tried.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

extern char* program_invocation_short_name;

namespace {

long Count = 0;

bool Watched() {
    const char* program = std::getenv("FAULT_PROGRAM");
    return program != nullptr && std::strcmp(program, program_invocation_short_name) == 0;
}

bool Below(const std::string& path) {
    const char* dir = std::getenv("FAULT_DIR");
    return dir != nullptr && path.rfind(dir, 0) == 0;
}

std::string PathOfFd(int fd) {
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string Absolute(int dirfd, const char* path) {
    if (path == nullptr)
        return {};
    if (path[0] == '/')
        return path;
    std::string base;
    if (dirfd == AT_FDCWD) {
        char buffer[4096];
        base = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
    } else {
        base = PathOfFd(dirfd);
    }
    return base + "/" + path;
}

// True when this call is the one to fail; does not return when it is the one
// to crash.
bool Strikes(const std::string& path) {
    if (!Watched() || !Below(path))
        return false;
    const char* at = std::getenv("FAULT_AT");
    if (at == nullptr || ++Count != std::atol(at))
        return false;
    if (const char* mark = std::getenv("FAULT_MARK")) {
        const int fd = open(mark, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            close(fd);
    }
    const char* mode = std::getenv("FAULT_MODE");
    if (mode != nullptr && std::strcmp(mode, "crash") == 0)
        raise(SIGKILL);
    const char* code = std::getenv("FAULT_ERRNO");
    errno = code != nullptr ? std::atoi(code) : ENOSPC;
    return true;
}

template <typename Function>
Function Real(const char* call) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, call));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
    if (fd > 2 && Strikes(PathOfFd(fd)))
        return -1;
    return Real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buffer, size);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    if (fd > 2 && Strikes(PathOfFd(fd)))
        return -1;
    return Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buffer, size, offset);
}

extern "C" int fsync(int fd) {
    if (Strikes(PathOfFd(fd)))
        return -1;
    return Real<int (*)(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd) {
    if (Strikes(PathOfFd(fd)))
        return -1;
    return Real<int (*)(int)>("fdatasync")(fd);
}

extern "C" int rename(const char* from, const char* to) {
    if (Strikes(Absolute(AT_FDCWD, to)))
        return -1;
    return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (Strikes(Absolute(toDir, to)))
        return -1;
    return Real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if (Strikes(Absolute(toDir, to)))
        return -1;
    return Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to, flags);
}

extern "C" int unlink(const char* path) {
    if (Strikes(Absolute(AT_FDCWD, path)))
        return -1;
    return Real<int (*)(const char*)>("unlink")(path);
}

extern "C" int unlinkat(int dirfd, const char* path, int flags) {
    if (Strikes(Absolute(dirfd, path)))
        return -1;
    return Real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}

extern "C" int remove(const char* path) {
    if (Strikes(Absolute(AT_FDCWD, path)))
        return -1;
    return Real<int (*)(const char*)>("remove")(path);
}

extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (Strikes(Absolute(toDir, to)))
        return -1;
    return Real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}
