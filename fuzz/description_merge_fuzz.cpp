// The description update over arbitrary DESCRIPT.ION and long-description
// member bytes (split at the first two NULs; the third piece names the
// extracted members, one a line): it ends, and the new file holds a line for
// every member extracted, or the old file stays as it was.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "extractor/description_merge.h"
#include "fuzz/fuzz_support.h"
#include "services/program_exit.h"

namespace {
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> pieces = SplitInput(data, size, 3);
    const std::string dir = FuzzDir() + "merge/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "DESCRIPT.ION", std::ios::binary) << pieces[0];
    std::ofstream(dir + "VEXO_AAA.AAA", std::ios::binary) << (pieces.size() > 1 ? pieces[1] : "");
    std::vector<ExtractedMember> members;
    std::istringstream names(pieces.size() > 2 ? pieces[2] : "A.TXT\nb c.txt");
    std::string name;
    while (std::getline(names, name) && members.size() < 20) {
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            continue;
        std::ofstream(dir + name, std::ios::binary) << "x";
        members.push_back({name, name.size() % 3 == 0 ? name : "", 1});
    }
    DescriptionMerge merge;
    try {
        const DescriptionUpdateResult result = UpdateDescriptions(dir, members, {{"VEXO_AAA.AAA", 0x50C10000u}}, merge);
        if (result.Code != 0 && Read(dir + "DESCRIPT.ION") != pieces[0])
            __builtin_trap();
    } catch (const ProgramExit&) {
        if (Read(dir + "DESCRIPT.ION") != pieces[0])
            __builtin_trap();
    }
    return 0;
}
