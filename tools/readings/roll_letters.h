// The letters a roll may have been made with, read from the two games when
// the player does not tell them. Each letter of korvane changes what its run
// does in a way the games show (a run with L keeps the leaders' skills; one
// without P moves the players; ...), so the games leave only a few letter
// sets open; D only prints, and makes the same game as a run without it.
#pragma once

#include <string>
#include <vector>

#include "savegame/save_game.h"
#include "species/species.h"

namespace korvane::tools {

// The letter sets worth trying on a pair of games, as korvane's arguments,
// most likely first, the set with no letters left out (it is tried first of
// all). At most 96 sets. The catalogue, when there is one, tells the species
// imposed from the races a game had.
std::vector<std::vector<std::string>> letter_sets_to_try(const SaveGame& before, const SaveGame& after,
                                                         const Catalogue* species);

}  // namespace korvane::tools
