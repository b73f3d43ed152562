// `roll`: the run korvane does, at a clock that is told, so that a roll can
// be repeated and shared. It is the program's own run on the real console
// and the real directory; only the clock is fixed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "roll_code.h"

namespace korvane::tools {

// The seed a run draws from at calendar time `clock`: the remainder of the
// clock's low 16 bits, read as a signed number, by 1000 (-999 .. 999).
int seed_of_clock(std::int64_t clock) noexcept;

inline constexpr int lowest_seed = -999;
inline constexpr int highest_seed = 999;
constexpr bool is_seed(int value) noexcept { return value >= lowest_seed && value <= highest_seed; }

// The first second from the epoch whose clock gives `seed`. REQUIRES: is_seed(seed).
std::int64_t clock_for_seed(int seed) noexcept;

struct RollOptions {
    std::vector<std::string> letters;  // the command line of korvane
    std::optional<std::int64_t> clock;
    std::optional<int> seed;       // a clock that gives it is used
    std::filesystem::path dir;     // the directory of the run; empty for the current one
    std::string output;            // the file to write instead of save6.gam, in that directory
    std::optional<RollCode> code;  // the roll it pins: its seed and letters, on the files it was made from
    std::string log;               // the spoiler log to write beside the game, in that directory; empty for none
};

// The letters as korvane read them, as a roll's spoiler log tells them: one
// word each (upper case, a step's sign after its letter), nothing a blank
// could split.
std::string letters_read(const std::vector<std::string>& letters);

// The shell command that repeats a roll: the same letters and seed.
std::string repeat_command(const std::vector<std::string>& letters, int seed);

// Runs korvane's run in the directory at the chosen clock (`now` when none
// is chosen), then tells how to repeat it and, when it wrote the game, the
// roll's code and the game's short hash. A roll code is checked against the
// directory's save5.gam and species.new first: a file it was not made from
// stops the roll before anything is written. Returns the run's exit status.
// The process must be readied first (prepare_process), as korvane-tools'
// main does.
int run_roll(const RollOptions& options, const std::function<std::int64_t()>& now);

}  // namespace korvane::tools
