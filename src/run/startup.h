// Start-up: everything a run decides before it opens the saved game, drawn
// in its fixed order.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/directory_names.h"
#include "platform/disk.h"
#include "species/species.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

// Builds the run state from the arguments after the program name: the star
// name order, the slot permutation and players_in_play, the species catalogue and its
// slots, the technology lock table, the settings and the letters, and what
// follows from them. A catalogue that cannot be read stops the run. The
// catalogue is species.new as the directory of `names` spells it; with a
// disk, as that disk's own listing spells it. `catalogue` receives the file
// it was read from.
Outcome build_run_state(RunState& state, Random& random, std::vector<std::string> args, DirectoryNames& names,
                        FileRead* catalogue = nullptr);
Outcome build_run_state(RunState& state, Random& random, std::vector<std::string> args, Disk& disk);

}  // namespace korvane
