#include "archivers/member_path.h"

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

MemberPath PlanMemberPath(const std::string& storedName, bool recreateDirectories)
{
    MemberPath path;
    auto refuse = [&path](const std::string& reason) {
        path.Refused = true;
        path.Reason = reason;
        return path;
    };
    if (storedName.empty())
        return refuse("the member has no name");
    const bool driveAbsolute = storedName.size() >= 3 && IsLetter(storedName[0]) && storedName[1] == ':' &&
                               IsSeparator(storedName[2]);
    if (IsSeparator(storedName[0]) || driveAbsolute)
        return refuse("absolute path");

    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= storedName.size(); ++i) {
        if (i < storedName.size() && !IsSeparator(storedName[i])) {
            part += storedName[i];
            continue;
        }
        if (part == "..")
            return refuse("path leads out of the target directory");
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    path.IsDirectory = IsSeparator(storedName.back());
    if (!path.IsDirectory) {
        if (parts.empty())
            return refuse("the member has no file name");
        path.FileName = parts.back();
        parts.pop_back();
    }
    if (recreateDirectories)
        path.Directories = parts;
    return path;
}

std::string ShownMemberPath(const MemberPath& path)
{
    std::string shown;
    for (const std::string& directory : path.Directories)
        shown += directory + "/";
    shown += path.FileName;
    return shown;
}
