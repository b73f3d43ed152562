// The whole space of rolls of one saved game: all 1,999 seeds run in memory
// and each told by the facts of its summary, as `korvane-tools rolls` does:
// the player's table with its hashes on one thread and on every processor,
// and as JSON, beside the bare 1,999 rewrites in memory that it cannot do
// without, with no letters (each game differs from the others within its
// first 1,400 bytes) and with "l" (the games share their first 108,950
// bytes).
#include <benchmark/benchmark.h>

#include <numeric>
#include <thread>

#include "catalogue/bundled_catalogue.h"
#include "files/files.h"
#include "hash/game_hash.h"
#include "roll/rolls.h"
#include "sample/generate.h"
#include "seeds/seed.h"

namespace korvane::tools {
namespace {

MemoryFiles sample_files() { return {to_bytes(make_sample_game(1)), to_bytes(bundled_catalogue()), std::nullopt}; }

void BM_BareRewrites(benchmark::State& state, std::vector<std::string> letters) {
    keep_freed_memory();  // as explore_rolls has it
    const MemoryFiles files = sample_files();
    for (auto _ : state)
        for (int seed = lowest_seed; seed <= highest_seed; ++seed) {
            auto result = run_in_memory(letters, clock_for_seed(seed), files);
            benchmark::DoNotOptimize(result.output);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(roll_count));
}

// What the hashes alone cost: the SHA-256 of 1,999 games of 208,000 bytes,
// each hashed whole (the table hashes again only what a game does not
// share with its worker's first).
void BM_HashesAlone(benchmark::State& state) {
    const FileBytes game = to_bytes(make_sample_game(1));
    for (auto _ : state)
        for (int seed = lowest_seed; seed <= highest_seed; ++seed) benchmark::DoNotOptimize(sha256(game));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(roll_count));
}

void BM_Table(benchmark::State& state, std::vector<std::string> letters, bool every_processor) {
    const MemoryFiles files = sample_files();
    const RollsWork work{every_processor ? usable_processors() : 1u, hashing_namer};
    for (auto _ : state) {
        auto rows = explore_rolls(letters, files, work);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(roll_count));
}

// `rolls l --json` in memory: each roll made, hashed and its row's JSON
// built and written out on the worker that rolls it, in seed order; beside
// BM_Table/every_processor_l, the same rows as the text table needs them.
void BM_TableJson(benchmark::State& state) {
    const MemoryFiles files = sample_files();
    std::size_t bytes = 0;
    for (auto _ : state)
        write_rolls_json_as_made({"l"}, files, {usable_processors(), hashing_namer}, 2,
                                 [&](std::string_view piece) { bytes += piece.size(); });
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The rows of the whole table with "l", made once.
std::vector<RollRow>& table_rows() {
    static auto rows = explore_rolls({"l"}, sample_files(), {usable_processors(), hashing_namer});
    return rows;
}

// The rows' JSON alone, as `rolls --json` writes rows a query picked, for
// the first N rows of one table, on every processor (and all 1,999 on one
// thread): linear in the rows, Google Benchmark's fit says.
void BM_RowsJson(benchmark::State& state, bool every_processor) {
    std::vector<RollRow*> shown;
    for (std::int64_t i = 0; i < state.range(0); ++i) shown.push_back(&table_rows()[static_cast<std::size_t>(i)]);
    const unsigned threads = every_processor ? usable_processors() : 1u;
    std::size_t bytes = 0;
    for (auto _ : state)
        write_rolls_json(shown, roll_count, {"l"}, {2, threads},
                         [&](std::string_view piece) { bytes += piece.size(); });
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// What nlohmann-json's serializer alone costs: the 1,999 rows' trees, built
// beforehand, written out as text (dump(2)), on one thread or shared out
// among every processor, the floor of the rows' JSON while that library
// writes them.
void BM_RowTreesDumped(benchmark::State& state, bool every_processor) {
    std::vector<Json> trees;
    for (const auto& row : table_rows()) trees.push_back(row_json(row));
    const unsigned threads = every_processor ? usable_processors() : 1u;
    std::vector<std::size_t> bytes(threads);
    const auto dump_share = [&](unsigned t) {
        for (std::size_t i = t; i < trees.size(); i += threads) bytes[t] += trees[i].dump(2).size();
    };
    for (auto _ : state) {
        std::vector<std::thread> helpers;
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(dump_share, t);
        dump_share(0);
        for (auto& helper : helpers) helper.join();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(std::accumulate(bytes.begin(), bytes.end(), std::size_t{0})));
}

BENCHMARK_CAPTURE(BM_BareRewrites, no_letters, std::vector<std::string>{})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareRewrites, zaho, std::vector<std::string>{"zaho"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareRewrites, l, std::vector<std::string>{"l"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Table, one_thread_no_letters, std::vector<std::string>{}, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Table, one_thread_zaho, std::vector<std::string>{"zaho"}, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Table, one_thread_l, std::vector<std::string>{"l"}, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Table, every_processor_no_letters, std::vector<std::string>{}, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Table, every_processor_l, std::vector<std::string>{"l"}, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TableJson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RowsJson, every_processor, true)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(1999)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_RowsJson, one_thread, false)->Arg(1999)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RowTreesDumped, one_thread, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RowTreesDumped, every_processor, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Table, every_processor_zaho, std::vector<std::string>{"zaho"}, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace korvane::tools

BENCHMARK_MAIN();
