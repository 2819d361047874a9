#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include "bench/bench_files.h"
#include "extractor/description_merge.h"

namespace {

// The description update after an extraction of count members into a
// directory whose description file has a line for each of them, with a
// long-description member holding every tenth line. The time must grow
// linearly with count.
void BM_UpdateDescriptions(benchmark::State& state) {
    const BenchDirectory dir;
    const int count = static_cast<int>(state.range(0));
    std::vector<ExtractedMember> members;
    std::string old, extra;
    for (int i = 1; i <= count; ++i) {
        const std::string name = BenchFileName(i);
        const std::string line = BenchDescriptionLine(i);
        WriteBenchFile(dir.Path() + name, "");
        members.push_back({name, line.substr(name.size() + 1, 59), 0});
        old += name + " an older description\r\n";
        if (i % 10 == 0)
            extra += line + "\r\n";
    }
    const std::string oldPath = dir.Path() + "DESCRIPT.ION";
    const std::string extraName = "VEXO_ABC.DEF";
    const std::vector<DescriptionSource> sources{{extraName, 0x5B8C6000}};
    for (auto _ : state) {
        state.PauseTiming();
        WriteBenchFile(oldPath, old);
        WriteBenchFile(dir.Path() + extraName, extra);
        DescriptionMerge merge;
        state.ResumeTiming();
        const DescriptionUpdateResult result = UpdateDescriptions(dir.Path(), members, sources, merge);
        if (result.Code != 0)
            state.SkipWithError("the update failed");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateDescriptions)->Arg(1000)->Arg(6553)->Arg(10000)->Arg(65530)->Unit(benchmark::kMillisecond);

}  // namespace
