// The whole space of rolls of one saved game: all 1,999 seeds run in memory
// and each told by the facts of its summary, as `korvane-tools rolls` does.
#include <benchmark/benchmark.h>

#include "bundled_catalogue.h"
#include "files.h"
#include "roll.h"
#include "rolls.h"
#include "sample/generate.h"

namespace korvane::tools {
namespace {

void BM_AllRolls(benchmark::State& state, std::vector<std::string> letters) {
    const MemoryFiles files{to_bytes(make_sample_game(1)), to_bytes(bundled_catalogue()), std::nullopt};
    for (auto _ : state) {
        auto rows = explore_rolls(letters, files);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * (highest_seed - lowest_seed + 1));
}

BENCHMARK_CAPTURE(BM_AllRolls, no_letters, std::vector<std::string>{})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllRolls, zaho, std::vector<std::string>{"zaho"})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::tools

BENCHMARK_MAIN();
