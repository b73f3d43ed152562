// The star rules of the planet-and-star stage.
#pragma once

#include <cstdint>

#include "savegame/planet.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

// Orion rename, then the first sweep: monsters cleared, artifact marks drawn.
void star_first_rules(std::int16_t star_n, StarTable& star, RunState& state, Random& random);

// Ownership moved to the new slots, one-bit player masks rebuilt, stars of
// players out of play released and renamed.
void star_second_sweep(std::int16_t star_n, StarTable& star, RunState& state);

}  // namespace korvane
