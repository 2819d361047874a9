// Both programs' readings of a zip central directory over arbitrary bytes:
// they end the program with a code (ProgramExit) or read every entry, and
// never read outside what they hold.
#include <cstdint>
#include "fuzz/fuzz_support.h"
#include "services/archive_directory.h"
#include "services/program_exit.h"
#include "services/text_chars.h"

namespace {
void ReadAll(const std::string& path, const ArchiveReaderOptions& options) {
    const PictureSeparators separators;
    CentralDirectory file;
    try {
        const std::uint16_t count = FindCentralDirectory(file, path, options);
        for (std::uint16_t i = 0; i < count; ++i) {
            StringTextDevice device;
            const CentralEntry entry = ReadCentralEntry(file, options, separators, device);
            // 255 characters; a UTF-8 sequence counts as one.
            if (CharCount(entry.Line) > 255)
                __builtin_trap();
        }
    } catch (const ProgramExit&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("arc.zip", std::string(reinterpret_cast<const char*>(data), size));
    ReadAll(path, BuilderReaderOptions());
    ReadAll(path, ExtractorReaderOptions("dd.mm.yy", "hh:mmt"));
    return 0;
}
