// The header pass: shows which game is rewritten, checks that it was saved at
// its start, warns about doubtful games, and makes the header agree with the
// run settings.
#pragma once

#include "platform/console.h"
#include "platform/outcome.h"
#include "savegame/header.h"
#include "state/run_state.h"

namespace korvane {

// The last line of the stop on seeds that differ: a game saved after its
// first turn.
inline constexpr std::string_view seeds_differ_line = " At the start of a game these should match \n";

// Prints the description and the warnings (with their waits), tests the seeds
// and the colony count, sets state.level, and edits the header in place.
Outcome header_pass(s_save_start& header, RunState& state, Console& console);

}  // namespace korvane
