/*
 * Translates errno values into the DOS codes of dos_error.h. Related errors share one code, and
 * anything unlisted becomes GeneralFailure. For ENOENT alone it checks the file system, to tell a
 * missing file from a missing directory on the way to it.
 */
#include "platform/dos_error.h"

#include <sys/stat.h>
#include <cerrno>

namespace {

// The directory that holds path's last component, "" for the current one.
std::string ParentOf(const std::string& path) {
    // Trailing slashes are dropped first, so "a/b/" yields "a" rather than "a/b". A name with no
    // slash gives "", and one directly under the root gives "/".
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const auto slash = trimmed.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return trimmed.substr(0, slash);
}

bool ParentDirectoryExists(const std::string& path) {
    const std::string parent = ParentOf(path);
    // A bare name lives in the current directory, which is taken to exist, so ENOENT stays
    // FileNotFound.
    if (parent.empty())
        return true;
    struct stat info {};
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int DosErrorFromErrno(int err, const std::string& path) {
    switch (err) {
    case 0:
        return DosCode::Success;
    case ENOENT:
        // Example: "/nodir/x.txt" gives 3 when /nodir is missing and 2 when it exists. A parent
        // that exists but is not a directory also gives 3.
        if (!path.empty() && !ParentDirectoryExists(path))
            return DosCode::PathNotFound;
        return DosCode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return DosCode::PathNotFound;
    case EMFILE:
    case ENFILE:
        return DosCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
        return DosCode::AccessDenied;
    case ENOMEM:
    case E2BIG:
        return DosCode::NotEnoughMemory;
    case ENOEXEC:
        return DosCode::BadFormat;
    case EXDEV:
        return DosCode::NotSameDevice;
    case EBUSY:
    case ETXTBSY:
        return DosCode::SharingViolation;
    case EEXIST:
        return DosCode::FileExists;
    case EIO:
        return DosCode::ReadError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DosCode::WriteError;
    case EBADF:
        return DosCode::FileNotOpen;
    case EROFS:
        return DosCode::WriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return DosCode::DriveNotReady;
    default:
        return DosCode::GeneralFailure;
    }
}
