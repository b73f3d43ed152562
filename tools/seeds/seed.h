// A roll's seed: the value from -999 to 999 that a run draws from, and the
// clock that gives it.
#pragma once

#include <cstdint>

#include "state/random.h"

namespace korvane::tools {

// The seed a run draws from at calendar time `clock`: the remainder of the
// clock's low 16 bits, read as a signed number, by 1000 (-999 .. 999).
using korvane::seed_of_clock;

inline constexpr int lowest_seed = -999;
inline constexpr int highest_seed = 999;
constexpr bool is_seed(int value) noexcept { return value >= lowest_seed && value <= highest_seed; }

// The first second from the epoch whose clock gives `seed`. REQUIRES: is_seed(seed).
std::int64_t clock_for_seed(int seed) noexcept;

}  // namespace korvane::tools
