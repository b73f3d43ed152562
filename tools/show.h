// `show`: a readable summary of one saved game.
#pragma once

#include <string>

#include "json.h"
#include "savegame/save_game.h"

namespace korvane::tools {

// The summary as JSON: header, players, colonies, stars, ships, leaders.
Json show_json(const SaveGame& game);

// The same summary as text, written from the JSON so the two never disagree.
std::string show_text(const Json& summary);

}  // namespace korvane::tools
