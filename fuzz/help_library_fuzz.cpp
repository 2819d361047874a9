// The help-library loader over arbitrary bytes: pages whose cells are all
// there, or a refusal; a library it wrote reads back the same.
#include <cstdint>
#include "help/help_library_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<HelpPage> pages;
    if (DecodeHelpLibrary(bytes, "ZIPHELP", pages) != HelpDecodeResult::Ok)
        return 0;
    for (const HelpPage& page : pages) {
        if (page.Width < 0 || page.Height < 0 ||
            page.Cells.size() != static_cast<std::size_t>(page.Width) * static_cast<std::size_t>(page.Height))
            __builtin_trap();
        if (page.Width > 0 && page.Height > 0)
            (void)page.At(page.Height, page.Width);
    }
    std::vector<HelpPage> again;
    if (DecodeHelpLibrary(EncodeHelpLibrary("ZIPHELP", pages), "ZIPHELP", again) != HelpDecodeResult::Ok ||
        again != pages)
        __builtin_trap();
    (void)FindHelpPage(pages, "Help1");
    return 0;
}
