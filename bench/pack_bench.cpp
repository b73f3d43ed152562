// Packing a JSON catalogue, as `species pack` does, against the number of
// keys in one object: the time must grow with the text, not its square.
// The extra keys are refused as unknown fields once the text is read.
#include <benchmark/benchmark.h>

#include <string>

#include "catalogue/bundled_catalogue.h"
#include "catalogue/species_json.h"

namespace korvane::tools {
namespace {

// The bundled catalogue with `keys` more fields at its top level.
std::string catalogue_with_keys(std::size_t keys) {
    std::string text(bundled_catalogue_json());
    text.erase(text.rfind('}'));
    for (std::size_t i = 0; i < keys; ++i) text += ",\"k" + std::to_string(i) + "\":0";
    return text + "}";
}

void BM_PackKeysOfOneObject(benchmark::State& state) {
    const std::string text = catalogue_with_keys(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const PackResult result = catalogue_from_text(text);
        if (result.problems != static_cast<std::size_t>(state.range(0))) state.SkipWithError("unexpected problems");
        benchmark::DoNotOptimize(result.problems);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_PackKeysOfOneObject)
    ->RangeMultiplier(2)
    ->Range(10'000, 160'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace korvane::tools

BENCHMARK_MAIN();
