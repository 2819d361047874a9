#pragma once
#include <functional>
#include <string>

#include "platform/archive_files.h"

// How the writing of one extracted file ended.
struct MemberFileResult {
    enum class Kind { Written, NotFilled, Exists, Failed };
    Kind Outcome = Kind::Written;
    int Error = 0;  // the errno value with Failed
};

// Writes one extracted file: fill puts the bytes into a fresh temporary file
// in directory (and returns false, having said why, when it cannot); the file
// then takes the name fileName, replacing one of that name only with replace.
// In every other case the temporary file goes. SIGINT, SIGTERM and SIGHUP
// wait until this is over, so a signal never leaves a half-written file.
MemberFileResult WriteMemberFile(const TargetDirectory& directory,
                                 const std::string& fileName,
                                 bool replace,
                                 const std::function<bool(OutputFile&)>& fill);
