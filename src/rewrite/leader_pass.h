// The leader pass: technology lock, skill re-roll, and leader 65's name.
#pragma once

#include <array>

#include "savegame/layout.h"
#include "savegame/leader.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

void leader_pass(LeaderTable& leader, const RunState& state, Random& random);

}  // namespace korvane
