// The planet-and-star stage: every rule that changes a planet, in its fixed
// order, with the star rules at their two points.
#pragma once

#include <array>
#include <cstdint>

#include "platform/outcome.h"
#include "savegame/layout.h"
#include "savegame/planet.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

// What the stage hands on: the stop that ends the run, or how many
// replacement star names are taken.
struct StagePassed {
    Outcome stop;
    std::int16_t names_taken = 0;
};

// Runs the whole stage on the tables as read; the counts are only read.
// Counts past the tables stop the run.
StagePassed planet_star_stage(std::int16_t planet_n, PlanetTable& planet, std::int16_t star_n, StarTable& star,
                              const RunState& state, Random& random);

}  // namespace korvane
