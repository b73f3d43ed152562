// `show`: a readable summary of one saved game, as a typed model that the
// text and the JSON are both written from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "savegame/save_game.h"
#include "words/game_text.h"
#include "words/json.h"

namespace korvane::tools {

// The version of the JSON schema of `show --json` (docs/spoiler-log.md).
inline constexpr int show_schema_version = 1;

struct HeaderSummary {
    std::string description;
    int game_type = 0, difficulty = 0, colony_count = 0, player_count = 0;
    std::uint32_t start_of_game_seed = 0, random_seed = 0;
    int xenons_exist_flag = 0;
    int planets_in_use = 0, stars_in_use = 0, ships_in_use = 0;
};

struct PlayerSummary {
    int slot = 0;
    bool in_play = false;
    std::string name, race_name;
    int personality = 0, objectives = 0, government = 0;
    std::vector<NamedValue> bonuses;  // all nine
    std::vector<NamedValue> traits;   // the flags that are set, with their values
    std::vector<int> contacts;        // the slots in contact
};

struct PlanetSummary {
    int index = 0, star = 0;
    std::string star_name;
    std::string type;  // "asteroid", "second kind", "Orion kind", "type N"
    int size = 0, climate = 0, mineral_class = 0;
    std::string gravity;  // "low gravity", ...
    std::string special;  // "none", "gold", ...
};

struct ColonySummary {
    int position = 0, owner = 0;
    std::string owner_name;
    int climate = 0, food2_per_farmer = 0, industry_per_worker = 0;
    std::optional<PlanetSummary> planet;  // nothing when the planet number is outside the table
};

struct StarSummary {
    int index = 0;
    std::string name;
    int x = 0, y = 0, owner = 0;
    std::string owner_name;
    int colonize_player = 0;
    std::string special;
};

struct PlayerShips {
    int slot = 0;
    std::string name;
    int count = 0;
};

struct ShipSummary {
    int in_use = 0;
    std::vector<PlayerShips> by_player;
    int monsters = 0, guardians = 0, other_owners = 0;
};

struct LeaderSummary {
    int index = 0;
    std::string name, title;
    int type = 0;
    std::vector<int> general_skills, special_skills, applications;
};

struct GameSummary {
    HeaderSummary header;
    std::vector<PlayerSummary> players;
    std::vector<ColonySummary> colonies;
    std::vector<StarSummary> stars;
    ShipSummary ships;
    std::vector<LeaderSummary> leaders;
};

GameSummary summarize_game(const SaveGame& game);

// The summary as JSON, with its schema and version first.
Json show_json(const SaveGame& game);
std::string show_text(const SaveGame& game);

}  // namespace korvane::tools
