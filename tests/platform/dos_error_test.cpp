/*
 * Checks that DosErrorFromErrno turns errno values into DOS error codes. When a path is given with
 * ENOENT, it also looks at whether the path's directory exists.
 */
#include "platform/dos_error.h"

#include "tests/support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cerrno>

namespace {

// Several errno values share one code: every name or lookup problem gives 3, and every "no room"
// value gives 101. Zero maps to zero, and an errno with no entry of its own, such as EINVAL, gives
// DosCode::GeneralFailure.
TEST(DosErrorFromErrno, MapsErrnoValuesToDosCodes) {
    const struct {
        int Err;
        int Code;
    } cases[] = {
        {0, 0},
        {ENOENT, 2},
        {ENOTDIR, 3},
        {ENAMETOOLONG, 3},
        {ELOOP, 3},
        {EMFILE, 4},
        {ENFILE, 4},
        {EACCES, 5},
        {EPERM, 5},
        {EISDIR, 5},
        {ENOMEM, 8},
        {ENOEXEC, 11},
        {EEXIST, 80},
        {EROFS, 150},
        {ENXIO, 152},
        {ENODEV, 152},
        {ENOMEDIUM, 152},
        {ENOSPC, 101},
        {EDQUOT, 101},
        {EFBIG, 101},
        {EIO, 100},
        {EBADF, 103},
        {EINVAL, DosCode::GeneralFailure},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosErrorFromErrno(c.Err), c.Code) << "errno " << c.Err;
}

// ENOENT means "file not found" when the file's directory is there and
// "path not found" when a directory on the way is missing.
TEST(DosErrorFromErrno, MissingFileAndMissingDirectoryDiffer) {
    // The "sub" directory exists so that a missing file inside an existing subdirectory still
    // gives 2.
    ScratchDir scratch;
    scratch.MakeDirectory("sub");
    const struct {
        std::string Path;
        int Code;
    } cases[] = {
        {scratch / "missing.txt", 2},       {scratch / "sub/missing.txt", 2},
        {scratch / "nodir/missing.txt", 3}, {scratch / "nodir/deeper/missing.txt", 3},
        {scratch / "missingdir/", 2},
    };
    // "missingdir/" gives 2 because the directory part of the path is the scratch directory, which
    // exists. The name before the slash is not checked as a directory.
    for (const auto& c : cases) {
        // Cleared so the errno passed on can only come from this open.
        errno = 0;
        const int fd = ::open(c.Path.c_str(), O_RDONLY);
        // Every path in the table must fail to open; otherwise the errno checked below would mean
        // nothing.
        ASSERT_EQ(fd, -1) << c.Path;
        EXPECT_EQ(DosErrorFromErrno(errno, c.Path), c.Code) << c.Path;
    }
}

// A directory part of "nosub/" is looked up relative to the current directory, where it is
// missing, so the result is 3. A bare "x" has no directory part, so the current directory is used
// and the result is 2.
TEST(DosErrorFromErrno, RelativePathChecksItsDirectoryFromTheCurrentOne) {
    ScratchDir scratch;
    scratch.MakeDirectory("sub");
    CurrentDirectoryChange into(scratch.Path());
    EXPECT_EQ(DosErrorFromErrno(ENOENT, "sub/x"), 2);
    EXPECT_EQ(DosErrorFromErrno(ENOENT, "x"), 2);
    EXPECT_EQ(DosErrorFromErrno(ENOENT, "nosub/x"), 3);
}

}  // namespace
