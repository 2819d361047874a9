// Loaded with LD_PRELOAD into our pkzip and pkunzip: makes the system calls
// that ARCHIVER_FAIL names fail, so that tests reach the failure paths they
// cannot bring about with real files (root may change any file's date).
// ARCHIVER_FAIL is a list of "call" or "call:prefix" words separated by
// ","; with a prefix only names beginning with it fail.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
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

extern "C" int unlinkat(int dirfd, const char* path, int flags) {
    if (Fails("unlinkat", path)) {
        errno = EBUSY;
        return -1;
    }
    return Real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}
