// talmer's listing over arbitrary archive bytes: rows, the long-description
// table, or an end with a code; never a crash.
#include <cstdint>
#include "extractor/archive_listing.h"
#include "fuzz/fuzz_support.h"
#include "services/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ExtractorSettings settings;
    settings.ArchiveName = WriteFuzzFile("list.zip", std::string(reinterpret_cast<const char*>(data), size));
    settings.TargetDir = FuzzDir();
    settings.MemberPatterns = "*.*+*.txt;vexo_*.*";
    settings.DatePicture = "mm-dd-yy";
    settings.TimePicture = "hh:mmt";
    const PictureSeparators separators;
    StringTextDevice device;
    FileList list;
    LongDescriptionTable table;
    try {
        ListArchive(settings, separators, device, list, table);
    } catch (const ProgramExit&) {
    }
    return 0;
}
