// The colony pass: adjusts, renumbers and drops the eight home colonies, and
// notes the home planets that the planet pass fits to imposed species.
#pragma once

#include <array>

#include "platform/outcome.h"
#include "savegame/colony.h"
#include "savegame/layout.h"
#include "state/run_state.h"

namespace korvane {

// Rewrites the first ten colony records into `out`, the ten records to write
// in their place, and fills colony_index, the homeworld lists and
// terran_planet of the run state.
Outcome colony_pass(const HeldColonies& colony, RunState& state, HeldColonies& out);

// The test of a record after the first ten, made before it is written: a
// record in use there stops the run. `position` is its place in the section.
Outcome check_tail_colony(const s_colony& record, int position);

}  // namespace korvane
