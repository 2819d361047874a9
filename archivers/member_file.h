#pragma once
#include <functional>
#include <string>

#include "platform/archive_files.h"

// How the writing of one extracted file ended.
struct MemberFileResult {
    enum class Kind { Written, NotFilled, Exists, Failed };
    Kind Outcome = Kind::Written;
    int Error = 0;  // the errno value with Failed
    // Written, but the directory entry could not be flushed to the disk.
    int DirectoryFlushError = 0;
    // The temporary file could not be removed after a failure: its name and why.
    std::string LeftBehind;
    int LeftBehindError = 0;
};

struct MemberFileOptions {
    bool Replace = false;  // an existing file of the name is replaced
    // Nothing had the name when the caller looked: the file is written
    // without a name and linked into place once whole (one directory entry
    // made, none renamed), where the file system can.
    bool NameWasFree = false;
    bool Flush = false;        // the data reaches the disk before the rename, the entry after it
    unsigned ExecuteBits = 0;  // given to the new file, less the umask
};

// Writes one extracted file: fill puts the bytes into a fresh temporary file
// in directory (and returns false, having said why, when it cannot); the file
// then takes the name fileName, replacing one of that name only with
// options.Replace. In every other case the temporary file goes (an anonymous
// one goes by itself). SIGINT,
// SIGTERM and SIGHUP wait until this is over, so a signal never leaves a
// half-written file.
[[nodiscard]] MemberFileResult WriteMemberFile(const TargetDirectory& directory,
                                               const std::string& fileName,
                                               const MemberFileOptions& options,
                                               const std::function<bool(OutputFile&)>& fill);
