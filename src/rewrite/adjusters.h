// The race trait adjusters: each changes a race by one randomly chosen step.
#pragma once

#include "savegame/player.h"
#include "state/random.h"

namespace korvane {

// Raises one bonus by one step, or failing that makes the race lucky.
void make_impossible(s_player& player, Random& random);

// Makes the race repulsive with one other change; nothing for a charismatic race.
void make_repulsive(s_player& player, Random& random);

// Raises the evolutionary_upgrade mirror; the race profile is left alone.
void make_mutate(s_player& player, Random& random);

}  // namespace korvane
