// The colony pass: adjusts, renumbers and drops the eight home colonies, and
// notes the home planets that the planet pass fits to imposed species.
#pragma once

#include <array>

#include "platform/outcome.h"
#include "savegame/colony.h"
#include "savegame/layout.h"
#include "state/run_state.h"

namespace korvane {

// What the colony pass hands on: the stop that ends the run, or where the
// home colonies went and the home planets for the planet pass.
struct ColoniesPassed {
    Outcome stop;
    HomePlanets homes;
};

// Rewrites the first ten colony records into `out`, the ten records to write
// in their place, and tells where each home colony went and which home
// planets the imposed species need.
ColoniesPassed colony_pass(const HeldColonies& colony, const RunState& state, HeldColonies& out);

// The test of a record after the first ten, made before it is written: a
// record in use there stops the run. `position` is its place in the section.
Outcome check_tail_colony(const s_colony& record, int position);

}  // namespace korvane
