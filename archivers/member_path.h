#pragma once
#include <string>
#include <vector>

// Where a member goes under the target directory. "/" separates stored
// directories, and so does "\" in names made on hosts that use it; "." parts
// and empty parts are dropped.
struct MemberPath {
    bool Refused = false;
    std::string Reason;                    // why it was refused
    bool IsDirectory = false;              // the stored name ends in a separator
    std::vector<std::string> Directories;  // made below the target (only with recreateDirectories)
    std::string FileName;                  // empty for a directory
};

// Whether "\" separates directories in the names of members made on a host
// (the upper byte of "version made by"): MS-DOS and FAT, OS/2 HPFS, NTFS (10
// in the format's list; some tools write 11) and VFAT. Elsewhere "\" is an
// ordinary character of a name, as it is on this host.
bool BackslashSeparates(unsigned madeByHost);

// Refuses every name that could lead out of the target directory: an
// absolute name (leading separator, or drive letter and separator) or a ".." part, with or
// without recreateDirectories. Without it only the last part is kept.
MemberPath PlanMemberPath(const std::string& storedName, bool backslashSeparates, bool recreateDirectories);

// The member's place under the target, for messages: "dir/sub/name".
std::string ShownMemberPath(const MemberPath& path);
