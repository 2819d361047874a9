/*
 * Turns a stored member name into its place under the target directory: PlanMemberPath splits the
 * name on separators chosen by BackslashSeparates from the member's host byte and refuses names
 * that could escape, and ShownMemberPath joins the result back for messages. A refusal returns at
 * once with Reason set, leaving the fields that were not yet filled empty.
 */
#include "archivers/member_path.h"

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool BackslashSeparates(unsigned madeByHost) {
    switch (madeByHost) {
    case 0:   // MS-DOS, FAT
    case 6:   // OS/2 HPFS
    case 10:  // Windows NTFS
    case 11:  // NTFS as some tools number it
    case 14:  // VFAT
        return true;
    default:
        return false;
    }
}

MemberPath PlanMemberPath(const std::string& storedName, bool backslashSeparates, bool recreateDirectories) {
    auto isSeparator = [backslashSeparates](char c) { return c == '/' || (backslashSeparates && c == '\\'); };
    MemberPath path;
    auto refuse = [&path](const std::string& reason) {
        path.Refused = true;
        path.Reason = reason;
        return path;
    };
    if (storedName.empty())
        return refuse("the member has no name");
    const bool driveAbsolute =
        storedName.size() >= 3 && IsLetter(storedName[0]) && storedName[1] == ':' && isSeparator(storedName[2]);
    if (isSeparator(storedName[0]) || driveAbsolute)
        return refuse("absolute path");

    std::vector<std::string> parts;
    std::string part;
    // Runs one past the end, so the last part is handled like a part ended by a separator; a ".."
    // part anywhere refuses the whole name, even "a/../b".
    for (std::size_t i = 0; i <= storedName.size(); ++i) {
        if (i < storedName.size() && !isSeparator(storedName[i])) {
            part += storedName[i];
            continue;
        }
        if (part == "..")
            return refuse("path leads out of the target directory");
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    // A trailing separator makes a directory: "dir/sub/" gives no FileName and, with
    // recreateDirectories, Directories {dir, sub}; "dir/f" gives FileName "f".
    path.IsDirectory = isSeparator(storedName.back());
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

std::string ShownMemberPath(const MemberPath& path) {
    std::string shown;
    for (const std::string& directory : path.Directories)
        shown += directory + "/";
    shown += path.FileName;
    return shown;
}
