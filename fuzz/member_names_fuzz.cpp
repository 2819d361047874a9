// pkunzip's handling of member names: whatever a stored name holds, the
// planned path never leaves the target (no absolute part, no "..", no
// separator inside a part).
#include <cstdint>
#include "archivers/member_names.h"
#include "archivers/member_path.h"
#include "fuzz/fuzz_support.h"

namespace {
void Check(const MemberPath& path) {
    if (path.Refused)
        return;
    std::vector<std::string> parts = path.Directories;
    if (!path.FileName.empty())
        parts.push_back(path.FileName);
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.find('\0') != std::string::npos)
            __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> pieces = SplitInput(data, size, 2);
    const std::string& name = pieces[0];
    for (const bool backslash : {false, true})
        for (const bool recreate : {false, true}) {
            const MemberPath path = PlanMemberPath(name, backslash, recreate);
            Check(path);
            (void)ShownMemberPath(path);
        }
    const std::string folded = FoldMemberName(name);
    const std::string pattern = FoldMemberName(pieces.size() > 1 ? pieces[1] : "*");
    (void)MatchMemberPattern(pattern, folded);
    if (!MatchMemberPattern("*", folded))
        __builtin_trap();
    (void)IsValidUtf8(name);
    return 0;
}
