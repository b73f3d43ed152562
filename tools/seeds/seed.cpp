#include "seeds/seed.h"

#include "state/random.h"

namespace korvane::tools {

int seed_of_clock(std::int64_t clock) noexcept { return static_cast<std::int16_t>(seed_from_time(clock)); }

std::int64_t clock_for_seed(int seed) noexcept { return seed >= 0 ? seed : 0x10000 + seed; }

}  // namespace korvane::tools
