#include "services/temp_dir.h"

#include "platform/file_system.h"
#include "platform/paths.h"

std::string StartTempDir(const std::string& tempValue) {
    if (tempValue.empty() || !IsDirectory(tempValue))
        return {};
    return WithTrailingSlash(tempValue);
}

bool IsDirectory(const std::string& path) {
    return path.empty() || IsEnterableDirectory(path);
}
