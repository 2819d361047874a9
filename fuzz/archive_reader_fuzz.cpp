// pkunzip's own archive reader over arbitrary bytes: it opens or refuses the
// file with a reason, and a member it reads never gives more bytes than its
// entry declares, nor claims a whole read that gave fewer.
#include <cstdint>
#include "archivers/archive_reader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("arc.zip", std::string(reinterpret_cast<const char*>(data), size));
    ArchiveReader reader;
    int status = 0;
    std::string problem;
    if (!reader.Open(path, status, problem)) {
        if (status == 0 || problem.empty())
            __builtin_trap();
        return 0;
    }
    const std::vector<IndexedMember> members = reader.TakeMembers();
    if (reader.Overlapping().size() != members.size())
        __builtin_trap();
    for (std::size_t index = 0; index < members.size(); ++index) {
        const MemberPlace& place = reader.Place(index);
        if (!place.Readable())
            continue;
        std::uint64_t total = 0;
        const auto take = [&](const char*, std::size_t count) {
            total += count;
            return true;
        };
        const ArchiveReader::Outcome outcome = reader.ReadMember(index, take, problem);
        if (total > place.Size || (outcome == ArchiveReader::Outcome::Done && total != place.Size))
            __builtin_trap();
        if (outcome == ArchiveReader::Outcome::Damaged && problem.empty())
            __builtin_trap();
    }
    return 0;
}
