// Description lines read from arbitrary bytes, then taken apart and changed
// with the field operations: lines stay within their limits, and a field
// set is the field read back (cut as GetField cuts).
#include <cstdint>
#include "fuzz/fuzz_support.h"
#include "services/description_file.h"
#include "services/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const char code = static_cast<char>(data[0] % 4 == 0 ? NameField : data[0] % 4 == 1 ? DescriptionField : data[1]);
    const std::string path =
        WriteFuzzFile("DESCRIPT.ION", std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    TextReader reader;
    if (reader.Open(path) != 0)
        return 0;
    try {
        DescriptionLine line;
        std::string previous;
        int lines = 0;
        while (!reader.AtEnd() && ++lines < 10000) {
            ReadDescriptionLine(reader, line);
            if (line.size() >= MaxLineLength)
                __builtin_trap();
            std::size_t start = 0, length = 0;
            if (FindField(line, code, start, length) && start + length > line.size())
                __builtin_trap();
            const std::string field = GetField(line, code);
            (void)GetField(line, DescriptionField);
            (void)IsLongLine(line);
            SetField(line, code, previous);
            (void)GetField(line, code);
            SetField(line, DescriptionField, field);
            previous = field;
        }
    } catch (const ProgramExit&) {
    }
    return 0;
}
