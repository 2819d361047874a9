/*
 * Picks the temporary directory from two environment values in order, falling back to /tmp/, and
 * tests for a directory without changing the current one.
 */
#include "services/temp_dir.h"

#include "platform/file_system.h"
#include "platform/paths.h"

std::string StartTempDir(const std::string& tempValue, const std::string& tmpdirValue) {
    for (const std::string& value : {tempValue, tmpdirValue}) {
        if (!value.empty() && IsEnterableDirectory(value))
            return WithTrailingSlash(value);
    }
    return "/tmp/";
}

bool IsDirectory(const std::string& path) {
    return path.empty() || IsEnterableDirectory(path);
}
