// The page's calls, natively: one roll as the page makes it, and every roll
// of a game made a piece at a time as the page's worker makes them, the rows
// and their JSON apart. The browser's side of the same calls is timed by
// tests/web/page_bench.py, which runs this too and tells the ratios. The C
// library's allocator is set as `rolls` sets it (keep_freed_memory): left
// as it is, it hands each roll's buffers back to the system and faults them
// in again at the next, which a module's memory never does.
#include <benchmark/benchmark.h>

#include "page_roll.h"
#include "roll/rolls.h"
#include "sample/generate.h"
#include "savegame/save_game.h"

namespace korvane::web {
namespace {

// The page's test game, and the letters of the page's speed check.
const FileBytes& game() {
    static const FileBytes bytes = to_bytes(make_sample_game(3));
    return bytes;
}
const std::vector<std::string> letters = {"d"};

void BM_PageRoll(benchmark::State& state) {
    std::int64_t clock = 0;
    for (auto _ : state) {
        auto roll = roll_for_page(letters, ++clock, game(), std::nullopt);
        benchmark::DoNotOptimize(roll.run.output);
    }
}
BENCHMARK(BM_PageRoll)->Unit(benchmark::kMillisecond);

// In pieces of 50, as the worker makes them between its progress messages.
void BM_PageRolls(benchmark::State& state) {
    for (auto _ : state) {
        RollsInProgress rolls(letters, game(), std::nullopt);
        while (!rolls.done()) rolls.advance(50);
        benchmark::DoNotOptimize(rolls.select({}));
    }
}
BENCHMARK(BM_PageRolls)->Unit(benchmark::kMillisecond);

// The rows alone: the 1,999 rolls and their facts.
void BM_PageRollsRows(benchmark::State& state) {
    for (auto _ : state) {
        RollsInProgress rolls(letters, game(), std::nullopt);
        while (!rolls.done()) rolls.advance(50);
        benchmark::DoNotOptimize(rolls.done());
    }
}
BENCHMARK(BM_PageRollsRows)->Unit(benchmark::kMillisecond);

// The JSON alone: every row selected and written out.
void BM_PageRollsJson(benchmark::State& state) {
    RollsInProgress rolls(letters, game(), std::nullopt);
    while (!rolls.done()) rolls.advance(50);
    for (auto _ : state) benchmark::DoNotOptimize(rolls.select({}));
}
BENCHMARK(BM_PageRollsJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::web

int main(int argc, char** argv) {
    korvane::tools::keep_freed_memory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
