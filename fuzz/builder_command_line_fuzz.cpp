// vexo's command line from arbitrary words (split at NUL): settings, or an
// end with a code, whatever the braces and options.
#include <cstdint>
#include "builder/command_line.h"
#include "fuzz/fuzz_support.h"
#include "services/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = SplitInput(data, size, 2000);
    const CountrySettings country;
    const DirectoryTest isDirectory = [](const std::string& path) { return !path.empty() && path.back() == '/'; };
    PictureSeparators separators;
    try {
        (void)ParseCommandLine(arguments, "/work/here/", isDirectory, country, separators);
    } catch (const ProgramExit&) {
    }
    return 0;
}
