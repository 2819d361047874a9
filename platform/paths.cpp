/*
 * Builds full paths from text alone and splits paths at their last "/". CurrentDirectory grows its
 * buffer until getcwd fits. FullPath joins that directory with a name through LexicalFullPath,
 * which splits on "/", drops empty and "." parts and folds each ".." into the part before it.
 */
#include "platform/paths.h"

#include <unistd.h>
#include <cerrno>
#include <vector>

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr)
            return std::string(buffer.data());
        if (errno != ERANGE)
            return {};  // e.g. the directory was removed
        // The buffer doubles on each ERANGE (4096, 8192, ...) until the path fits.
        buffer.resize(buffer.size() * 2);
    }
}

std::string LexicalFullPath(const std::string& name, const std::string& currentDir) {
    const bool nameIsAbsolute = !name.empty() && name.front() == '/';
    // An empty currentDir, such as when getcwd failed, leaves a relative name relative.
    const std::string joined = nameIsAbsolute || currentDir.empty() ? name : currentDir + "/" + name;
    const bool absolute = !joined.empty() && joined.front() == '/';

    std::vector<std::string> parts;
    std::size_t leadingUps = 0;  // ".." that a relative base cannot resolve
    std::size_t pos = 0;
    // The "<=" makes the part after the last "/" get read too; pos then passes the end and the
    // loop stops.
    while (pos <= joined.size()) {
        auto end = joined.find('/', pos);
        if (end == std::string::npos)
            end = joined.size();
        std::string part = joined.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            else if (!absolute)
                ++leadingUps;  // at the root ".." stays at the root
            continue;
        }
        parts.push_back(std::move(part));
    }

    // For example, ("../../a/./b/", "x") joins to "x/../../a/./b/". The first ".." removes "x",
    // the second becomes a leading "..", and the result is "../a/b/".
    std::vector<std::string> shown(leadingUps, "..");
    shown.insert(shown.end(), parts.begin(), parts.end());
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0)
            result += '/';
        result += shown[i];
    }
    // A relative path that folds away to nothing, such as "a/.." with an empty directory, becomes
    // ".".
    if (result.empty())
        result.push_back('.');
    // The check on result.back() keeps "/" from turning into "//".
    if (!name.empty() && name.back() == '/' && result.back() != '/')
        result += '/';
    return result;
}

std::string FullPath(const std::string& name) {
    return LexicalFullPath(name, CurrentDirectory());
}

std::string DirectoryPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // The kept "/" lets a name be appended directly; for example, "a/b" gives "a/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string LastComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithTrailingSlash(const std::string& dir) {
    return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}
