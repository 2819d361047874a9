#pragma once
#include <string>
#include <vector>

// Where a member goes under the target directory. "/" and "\" both separate
// stored directories; "." parts and empty parts are dropped.
struct MemberPath {
    bool Refused = false;
    std::string Reason;                    // why it was refused
    bool IsDirectory = false;              // the stored name ends in a separator
    std::vector<std::string> Directories;  // made below the target (only with recreateDirectories)
    std::string FileName;                  // empty for a directory
};

// Refuses every name that could lead out of the target directory: an
// absolute name (leading separator, or drive letter and separator) or a ".." part, with or
// without recreateDirectories. Without it only the last part is kept.
MemberPath PlanMemberPath(const std::string& storedName, bool recreateDirectories);

// The member's place under the target, for messages: "dir/sub/name".
std::string ShownMemberPath(const MemberPath& path);
