// The header pass: shows which game is rewritten, checks that it was saved at
// its start, warns about doubtful games, and makes the header agree with the
// run settings.
#pragma once

#include "platform/console.h"
#include "platform/outcome.h"
#include "savegame/header.h"
#include "state/run_state.h"

namespace korvane {

// What the header pass hands on: the stop that ends the run, or the game's
// level for the passes after it.
struct HeaderPassed {
    Outcome stop;
    std::int8_t level = 0;
};

// Prints the description and the warnings (with their waits), tests the seeds
// and the colony count, tells the game's level, and edits the header in place.
HeaderPassed header_pass(s_save_start& header, const RunState& state, Console& console);

}  // namespace korvane
