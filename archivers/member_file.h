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
    bool Replace = false;      // an existing file of the name is replaced
    bool Flush = false;        // the data reaches the disk before the rename, the entry after it
    unsigned ExecuteBits = 0;  // given to the new file, less the umask
};

// Writes one extracted file: fill puts the bytes into a fresh temporary file
// in directory (and returns false, having said why, when it cannot); the file
// then takes the name fileName, replacing one of that name only with
// options.Replace. In every other case the temporary file goes. SIGINT,
// SIGTERM and SIGHUP wait until this is over, so a signal never leaves a
// half-written file.
[[nodiscard]] MemberFileResult WriteMemberFile(const TargetDirectory& directory,
                                               const std::string& fileName,
                                               const MemberFileOptions& options,
                                               const std::function<bool(OutputFile&)>& fill);
