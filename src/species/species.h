// The species catalogue: the 20 species a run may impose on computer players.
#pragma once

#include <variant>

#include "run/console.h"
#include "run/disk.h"
#include "run/run_state.h"

namespace korvane {

inline constexpr std::string_view species_file = "species.new";

// Reads the 20 records of species.new, one transfer each. A file that cannot
// be opened, read or closed, or that is shorter than the 20 records, is a
// fatal stop.
Outcome load_species(Disk& disk, Catalogue& species);

}  // namespace korvane
