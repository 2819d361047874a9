// talmer's command line from arbitrary words (split at NUL): settings with a
// target ending in "/", or an end with a code.
#include <cstdint>
#include "extractor/command_line.h"
#include "fuzz/fuzz_support.h"
#include "services/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = SplitInput(data, size, 2000);
    const CountrySettings country;
    const DirectoryTest isDirectory = [](const std::string& path) { return !path.empty() && path.back() == '/'; };
    PictureSeparators separators;
    try {
        const ExtractorSettings settings = ParseCommandLine(arguments, "/work/here/", isDirectory, country, separators);
        if (settings.Request == CommandRequest::Run && !settings.TargetDir.empty() && settings.TargetDir.back() != '/')
            __builtin_trap();
    } catch (const ProgramExit&) {
    }
    return 0;
}
