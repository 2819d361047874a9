/*
 * Reads a file through a read-only descriptor. Open closes any earlier file first. Read does one
 * read, retrying on EINTR. Close may be called repeatedly, because it resets Fd to -1.
 */
#include "platform/sequential_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

SequentialFile::~SequentialFile() {
    Close();
}

int SequentialFile::Open(const std::string& path) {
    Close();
    Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return Fd < 0 ? errno : 0;
}

int SequentialFile::Read(void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t n = ::read(Fd, buffer, count);
        // A short count is returned as it is; got is 0 only at the end of the file.
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

void SequentialFile::Close() {
    // Only read: closing loses nothing.
    if (Fd >= 0)
        static_cast<void>(::close(Fd));
    Fd = -1;
}
