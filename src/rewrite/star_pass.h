// The star rules of the planet-and-star stage.
#pragma once

#include <cstdint>

#include "savegame/planet.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

// Orion rename, then the first sweep: monsters cleared, artifact marks drawn.
// Takes replacement names from the run state's count on and returns how many
// are taken after it.
std::int16_t star_first_rules(std::int16_t star_n, StarTable& star, const RunState& state, Random& random);

// Ownership moved to the new slots, one-bit player masks rebuilt, stars of
// players out of play released and renamed.
// Takes replacement names from `names_taken` on (what the first rules
// returned) and returns how many are taken after it.
std::int16_t star_second_sweep(std::int16_t star_n, StarTable& star, const RunState& state, std::int16_t names_taken);

}  // namespace korvane
