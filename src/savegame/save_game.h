// A whole saved game in memory, for the tools and tests that look at a game
// as a whole (the program itself streams it section by section).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "savegame/colony.h"
#include "savegame/header.h"
#include "savegame/layout.h"
#include "savegame/leader.h"
#include "savegame/planet.h"
#include "savegame/player.h"
#include "savegame/ship.h"

namespace korvane {

struct SaveGame {
    s_save_start header;
    std::array<s_colony, colony_count> colony;
    std::int16_t planet_n;
    std::array<s_planet_data, planet_count> planet;
    std::int16_t star_n;
    std::array<s_star_data, star_count> star;
    std::array<s_leader_data, leader_count> leader;
    std::int16_t player_n;
    std::array<s_player, player_count> player;
    std::int16_t ship_n;
    std::array<s_ship_data, ship_count> ship;
    s_save_end trailer;
};

// The 208,000-byte image of a game.
std::vector<std::byte> to_bytes(const SaveGame& game);

// A game from the first 208,000 bytes of an image; nothing when it is shorter.
std::optional<SaveGame> game_from_bytes(std::span<const std::byte> image);

}  // namespace korvane
