// The ship pass: refuses games with too many ships, removes ships as the
// settings ask, and moves the rest to their owners' new slots.
#pragma once

#include <array>
#include <cstdint>

#include "platform/outcome.h"
#include "savegame/layout.h"
#include "savegame/ship.h"
#include "state/run_state.h"

namespace korvane {

// More ships than a game at its start can have stops the run.
Outcome check_ship_count(std::int16_t ship_n);

// The three removal loops over the first hundred records; ship_n becomes the
// number of ships that survive.
void ship_pass(HeldShips& ship, std::int16_t& ship_n, const RunState& state);

}  // namespace korvane
