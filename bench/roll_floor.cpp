// The floor of `korvane-tools roll --seed 5 l` beyond korvane's own run: a
// program linked as the tools are (static-pie, CLI11, nlohmann-json and the
// C++ runtime, nettle's SHA-256) whose command line is roll's (a top command
// with --version, and one subcommand with roll's options, of the same kinds,
// checks and exclusions), that readies the process as every program making
// korvane's run does (korvane's own prepare_process, linked from the build),
// and which then hashes two games' worth of bytes that lie in the cache, as
// roll hashes the bytes of the game it reads and of the one it writes on
// their way. Its run less korvane's start (`korvane --version`, which readies
// the process too), added to `korvane l`, is what roll cannot go below with
// these libraries and that hash.
//
//   roll_floor roll --seed 5 l
#include <nettle/sha2.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_guard.h"

namespace {

constexpr std::size_t game_bytes = 208'000;

std::string no_problem(const std::string&) { return {}; }

}  // namespace

int main(int argc, char** argv) {
    if (!korvane::prepare_process()) return 1;
    CLI::App app{"The floor of korvane-tools roll", "roll_floor"};
    app.set_version_flag("--version", "roll_floor");
    app.require_subcommand(1);
    auto* roll = app.add_subcommand("roll", "korvane's run at a known clock");
    std::vector<std::string> letters;
    std::optional<std::int64_t> clock;
    std::optional<int> seed;
    std::string code, output, log;
    std::filesystem::path dir;
    auto* letter_option = roll->add_option("LETTERS", letters, "korvane's command line")->check(no_problem);
    auto* clock_option = roll->add_option("--clock", clock, "The calendar time in seconds")->check(no_problem);
    auto* seed_option =
        roll->add_option("--seed", seed, "The seed")->check(CLI::Range(-999, 999))->excludes(clock_option);
    roll->add_option_function<std::string>(
            "--code", [&](const std::string& text) { code = text; }, "A roll code")
        ->check(no_problem)
        ->excludes(letter_option)
        ->excludes(seed_option)
        ->excludes(clock_option);
    roll->add_option("-C", dir, "Run in this directory");
    roll->add_option("--output", output, "Write this file instead of save6.gam");
    roll->add_option("--log", log, "Write the spoiler log to this file");
    CLI11_PARSE(app, argc, argv);

    // A few records' worth of bytes, hashed over and over: the run hands roll
    // a game a few records at a time, in memory it has touched already, so
    // the bytes are in the cache when they are hashed, and no new page is.
    const std::array<unsigned char, 4096> piece{};
    unsigned char digest[SHA256_DIGEST_SIZE];
    for (int game = 0; game < 2; ++game) {
        sha256_ctx context;
        sha256_init(&context);
        for (std::size_t done = 0; done < game_bytes; done += piece.size())
            sha256_update(&context, std::min(piece.size(), game_bytes - done), piece.data());
        sha256_digest(&context, sizeof digest, digest);
    }
    std::printf("%02x%s\n", digest[0], nlohmann::json::parse("{}").dump().c_str());
    return 0;
}
