/*
 * Times reading a DESCRIPT.ION file in two ways: straight through with ReadDescriptionLine, and by
 * jumping back to line positions recorded with LinePosition and replayed through SeekLine. The
 * file is written once per benchmark from BenchDescriptionLine, so every tenth line is a long one.
 * Only the reads run inside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include "bench/bench_files.h"
#include "services/description_file.h"
#include "services/text_file.h"

namespace {

// A description file of count lines (CR LF), every tenth a long one.
std::string WriteDescriptions(const BenchDirectory& dir, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += BenchDescriptionLine(i) + "\r\n";
    const std::string path = dir.Path() + "DESCRIPT.ION";
    WriteBenchFile(path, text);
    return path;
}

// Every line from the start, as a listing reads the file.
void BM_ReadDescriptionLine(benchmark::State& state) {
    const BenchDirectory dir;
    const int count = static_cast<int>(state.range(0));
    const std::string path = WriteDescriptions(dir, count);
    DescriptionLine line;
    for (auto _ : state) {
        // A fresh reader each iteration starts again at the first line, as a listing does.
        TextReader reader;
        if (reader.Open(path) != 0)
            state.SkipWithError("cannot open the description file");
        while (!reader.AtEnd())
            ReadDescriptionLine(reader, line);
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadDescriptionLine)->Arg(1000)->Arg(65535);

// Lines read back at remembered positions: in file order (the update's
// second pass) and in random order (the worst a merge can ask for).
void BM_SeekLine(benchmark::State& state) {
    const BenchDirectory dir;
    const int count = static_cast<int>(state.range(0));
    const bool shuffled = state.range(1) != 0;
    const std::string path = WriteDescriptions(dir, count);
    std::vector<std::int64_t> positions;
    {
        TextReader reader;
        if (reader.Open(path) != 0)
            state.SkipWithError("cannot open the description file");
        DescriptionLine line;
        while (!reader.AtEnd()) {
            // The position is taken before the read, so it marks the start of the line about to be
            // read.
            positions.push_back(reader.LinePosition());
            ReadDescriptionLine(reader, line);
        }
    }
    if (shuffled) {
        // A fixed seed gives the same shuffled order on every run, so results stay comparable.
        std::mt19937 random(1);
        std::shuffle(positions.begin(), positions.end(), random);
    }
    // The file is opened once, outside the timed loop, so each iteration measures only seeking and
    // reading.
    TextReader reader;
    if (reader.Open(path) != 0)
        state.SkipWithError("cannot open the description file");
    DescriptionLine line;
    for (auto _ : state) {
        for (const std::int64_t position : positions) {
            if (!reader.SeekLine(position))
                state.SkipWithError("a remembered line position was refused");
            ReadDescriptionLine(reader, line);
        }
        benchmark::DoNotOptimize(line);
    }
    // Items count the lines read: iterations times the number of recorded positions, which is the
    // file's line count.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * positions.size()));
}
BENCHMARK(BM_SeekLine)->ArgNames({"lines", "shuffled"})->Args({1000, 0})->Args({65535, 0})->Args({65535, 1});

}  // namespace
