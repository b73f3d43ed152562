// The leader pass: technology lock, skill re-roll, and leader 65's name.
#pragma once

#include <array>

#include "run/random.h"
#include "run/run_state.h"
#include "savegame/layout.h"
#include "savegame/leader.h"

namespace korvane {

using LeaderTable = std::array<s_leader_data, leader_count>;

void leader_pass(LeaderTable& leader, const RunState& state, Random& random);

}  // namespace korvane
