/*
 * Turns a seed back into a clock that gives it: -1 becomes 0xFFFF.
 */
#include "seeds/seed.h"

#include "state/random.h"

namespace korvane::tools {

std::int64_t clock_for_seed(int seed) noexcept { return seed >= 0 ? seed : 0x10000 + seed; }

}  // namespace korvane::tools
