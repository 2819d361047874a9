/*
 * Measures the archive readers on a made-up zip that holds only a central directory and an end
 * record. WriteArchive builds the bytes once per benchmark inside a BenchDirectory, using the
 * shared name and description helpers. Each timed iteration then reads that file again from
 * scratch, either through FindCentralDirectory and ReadCentralEntry directly or through the whole
 * ListArchive path. Both count one item per member, so the two member counts can be compared per
 * member.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include "bench/bench_files.h"
#include "extractor/archive_listing.h"
#include "services/archive_directory.h"

namespace {

// Writes the low 16 bits of value little-endian, as zip fields are stored; higher bits are
// dropped, so Put16(out, 0x12345) writes the bytes 45 23.
void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
// The low half goes first, so 0x06054B50 comes out as the bytes 50 4B 05 06.
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// An archive of count members as its central directory and end record show
// them (the readers never look at the members' data): names "fNNNNN.txt",
// each with its description as the comment, cut to 59 characters.
std::string WriteArchive(const BenchDirectory& dir, int count) {
    std::string central;
    for (int i = 1; i <= count; ++i) {
        const std::string name = BenchFileName(i);
        const std::string line = BenchDescriptionLine(i);
        // Skips the name and the blank after it. For "f00001.txt" that is 11 characters, which
        // leaves "Description of file 1"; long lines are cut to 59 characters.
        const std::string comment = line.substr(name.size() + 1, 59);
        // Central header fields in zip order: signature, the made-by and needed versions, flags,
        // method 8, time and date, CRC, compressed and uncompressed sizes, then the name, extra
        // and comment lengths, disk, internal and external attributes, and the local header
        // offset.
        Put32(central, 0x02014B50);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, 0);
        Put16(central, 8);
        Put32(central, 0x5B8C6000 | static_cast<std::uint32_t>(i % 30));  // a DOS date and time
        Put32(central, 0x12345678);
        Put32(central, 100);
        Put32(central, 220);
        Put16(central, static_cast<std::uint32_t>(name.size()));
        Put16(central, 0);
        Put16(central, static_cast<std::uint32_t>(comment.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, 0);
        central += name + comment;
    }
    std::string end;
    Put32(end, 0x06054B50);
    Put16(end, 0);
    Put16(end, 0);
    // The entry counts are 16-bit fields, so count must stay within 65535, the largest benchmark
    // argument.
    Put16(end, static_cast<std::uint32_t>(count));
    Put16(end, static_cast<std::uint32_t>(count));
    Put32(end, static_cast<std::uint32_t>(central.size()));
    // The offset is 0 because there is no member data, so the central directory starts the file.
    Put32(end, 0);
    Put16(end, 0);
    const std::string path = dir.Path() + "bench.zip";
    WriteBenchFile(path, central + end);
    return path;
}

// Finding the end record and reading every entry into its listing line.
void BM_ReadCentralDirectory(benchmark::State& state) {
    const BenchDirectory dir;
    const std::string path = WriteArchive(dir, static_cast<int>(state.range(0)));
    const ArchiveReaderOptions options = ExtractorReaderOptions("mm-dd-yy", "hh:mmt");
    const PictureSeparators separators;
    StringTextDevice device;
    for (auto _ : state) {
        CentralDirectory directory;
        // count comes from the end record, so the loop reads exactly the entries that were
        // written.
        const std::uint16_t count = FindCentralDirectory(directory, path, options);
        for (std::uint16_t n = 0; n < count; ++n)
            benchmark::DoNotOptimize(ReadCentralEntry(directory, options, separators, device));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadCentralDirectory)->Arg(1000)->Arg(65535);

// talmer's whole listing with a pattern that matches no member.
void BM_ListArchive(benchmark::State& state) {
    const BenchDirectory dir;
    ExtractorSettings settings;
    settings.ArchiveName = WriteArchive(dir, static_cast<int>(state.range(0)));
    settings.MemberPatterns = "nomatch.none";
    settings.DatePicture = "mm-dd-yy";
    settings.TimePicture = "hh:mmt";
    const PictureSeparators separators;
    StringTextDevice device;
    for (auto _ : state) {
        FileList list;
        LongDescriptionTable table;
        ListArchive(settings, separators, device, list, table);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListArchive)->Arg(1000)->Arg(65535);

}  // namespace
