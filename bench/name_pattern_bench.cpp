/*
 * Times MatchFileName over 1000 fixed names against four patterns registered with
 * BENCHMARK_CAPTURE, from one that matches every name to one that matches none.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include "bench/bench_files.h"
#include "services/name_pattern.h"

namespace {

// Every name against one pattern, as a listing tries each file.
void BM_MatchFileName(benchmark::State& state, const std::string& pattern) {
    std::vector<std::string> names;
    // Every seventh name has blanks, mixed case and a five-letter extension; the rest follow the
    // "f00001.txt" form.
    for (int i = 1; i <= 1000; ++i)
        names.push_back(i % 7 == 0 ? "Long Name With Blanks " + std::to_string(i) + ".Text" : BenchFileName(i));
    std::size_t matched = 0;
    for (auto _ : state) {
        for (const std::string& name : names)
            matched += MatchFileName(name, pattern) ? 1 : 0;
    }
    // The results are summed and the sum is kept so the calls cannot be optimised away.
    benchmark::DoNotOptimize(matched);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}

BENCHMARK_CAPTURE(BM_MatchFileName, every_name, std::string("*.*"));
BENCHMARK_CAPTURE(BM_MatchFileName, extension, std::string("*.TXT"));
BENCHMARK_CAPTURE(BM_MatchFileName, question_marks, std::string("F0??1*.t?t"));
BENCHMARK_CAPTURE(BM_MatchFileName, no_name, std::string("nomatch.none"));

}  // namespace
