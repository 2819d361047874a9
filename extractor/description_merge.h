#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/description_file.h"

// A member the extraction was asked for: the name it was written under in the
// target directory (the last component of its stored name), its size and its
// zip comment.
struct ExtractedMember {
    std::string Name;
    std::string Comment;
    std::uint64_t Size = 0;
};

// A file of the target directory that supplies description lines: a
// long-description member the job extracted, or the old description file.
struct DescriptionSource {
    std::string Name;
    // DOS date in the high 16 bits, time in the low 16; the larger wins,
    // compared unsigned (a signed compare would lose every date from 2044 on).
    std::uint32_t Stamp = 0;
};

constexpr std::size_t NoSource = static_cast<std::size_t>(-1);

struct MergeRecord {
    std::string Name;
    std::uint32_t Stamp = 0;
    std::size_t Source = NoSource;  // the source whose line the file gets
    std::int64_t LinePos = -1;      // that line's position in that source
    std::int64_t OldLinePos = -1;   // the file's line in the old description file
    bool FromArchive = false;       // an extracted member
    std::string Comment;            // an extracted member's zip comment
};

// The names met during an update, each once (case-blind for A-Z), in the
// order they were first met; lines themselves stay in their files.
class DescriptionMerge {
public:
    // Enters a new record; a name already present is left as it is. The
    // record or the one already there.
    MergeRecord& AddMergeRecord(const std::string& name,
                                std::uint32_t stamp,
                                std::size_t source,
                                std::int64_t position,
                                bool fromArchive,
                                const std::string& comment);
    MergeRecord* Find(const std::string& name);
    const std::vector<MergeRecord>& Records() const { return Entries; }

private:
    std::vector<MergeRecord> Entries;
    std::unordered_map<std::string, std::size_t> Index;
};

// The first failure of an update: a DOS code and the file it concerns.
struct DescriptionUpdateResult {
    int Code = 0;
    std::string Path;
};

// Test seam: asked before each step that a real disk can fail ("write",
// "sync", "rename", "erase"); a non-zero answer is that step's failure code.
using DescriptionFaultHook = std::function<int(std::string_view step)>;

// Rewrites the description file of targetDir so that every member really
// extracted there has its line, from the newest long-description member, the
// old file, or its comment, and the other files keep theirs. The new file
// replaces the old one in one rename after it is on the disk; the
// long-description member files are erased only then. On any failure the old
// file and the member files stay as they were. Nothing happens when members
// is empty.
DescriptionUpdateResult UpdateDescriptions(const std::string& targetDir,
                                           const std::vector<ExtractedMember>& members,
                                           const std::vector<DescriptionSource>& longDescriptions,
                                           DescriptionMerge& merge,
                                           const DescriptionFaultHook& fault = {});

// The description line for an extracted member after its zip comment had its
// say: an empty comment keeps the line, a comment of exactly 59 characters
// keeps a longer description (it is that description's cut), any other
// comment replaces the description.
void ApplyComment(std::string& line, const std::string& comment, const KnownName& known = {});

// A comment as it may stand in a line: CR, LF, Ctrl-Z and NUL would end or
// split the line and become blanks.
std::string CommentForLine(const std::string& comment);
