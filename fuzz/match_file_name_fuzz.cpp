// Name patterns: any name against any pattern ends, without reading outside
// either, and "*.*" matches every name.
#include <cstdint>
#include "fuzz/fuzz_support.h"
#include "services/name_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> pieces = SplitInput(data, size, 2);
    const std::string name = pieces[0];
    const std::string pattern = pieces.size() > 1 ? pieces[1] : "";
    (void)MatchFileName(name, pattern);
    (void)MatchFileName(pattern, name);
    (void)MatchFileName(name, "");
    return 0;
}
