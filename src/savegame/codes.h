// The codes that fields of the saved game hold, each named once: what the
// program writes and tests, and what the tools print.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "savegame/layout.h"
#include "savegame/ship.h"
#include "savegame/text.h"

namespace korvane {

// ---- The header -----------------------------------------------------------------

// game_difficulty: the hard and impossible levels the run is meant for.
inline constexpr int hard_level = 3;
inline constexpr int impossible_level = 4;

// ---- Owners ------------------------------------------------------------------

// Owner fields hold a player slot 0..7, -1 for none (an empty colony record,
// a star nobody holds), or other values that are carried.
inline constexpr std::int8_t no_player = -1;

// True for a player slot 0..7.
constexpr bool is_player_slot(int value) noexcept { return value >= 0 && value < static_cast<int>(player_count); }

// Ship owners from this value up are space monsters.
inline constexpr std::int8_t first_monster_owner = 9;

constexpr bool is_monster_owner(int owner) noexcept { return owner >= first_monster_owner; }

// The ship that guards Orion, by name: compared as text up to its first zero,
// exactly and with case.
inline constexpr std::string_view guardian_name = "Guardian";

inline bool is_guardian(const s_ship_data& ship) noexcept { return text_of(ship.d.name) == guardian_name; }

// A space monster other than a Guardian: the monster loop removes these.
inline bool is_monster(const s_ship_data& ship) noexcept { return is_monster_owner(ship.owner) && !is_guardian(ship); }

// colony_index of a planet without a colony.
inline constexpr std::int16_t no_colony = -1;

// ---- Specials: planet_special and system_special ----------------------------

inline constexpr std::int8_t no_special = 0;
inline constexpr std::int8_t gold_special = 4;            // planets
inline constexpr std::int8_t gems_special = 5;            // planets
inline constexpr std::int8_t space_monsters_special = 9;  // stars
inline constexpr std::int8_t artifacts_special = 10;      // planets and stars

// ---- Stars and planets --------------------------------------------------------

// Star 0 is Orion; its planets of this type are the Orion planet.
inline constexpr std::int8_t orion_star = 0;
inline constexpr std::int8_t orion_planet_type = 3;

// planet_type: an asteroid, and the other kind a planet may become when its
// colony is dropped.
inline constexpr std::int8_t asteroid_type = 1;
inline constexpr std::int8_t second_kind_type = 2;

// Size, climate and mineral classes run from 0 to one below these counts.
inline constexpr int size_classes = 5;
inline constexpr int climate_classes = 10;
inline constexpr int mineral_classes = 5;
inline constexpr int top_size = size_classes - 1;
inline constexpr int top_climate = climate_classes - 1;
inline constexpr int top_mineral = mineral_classes - 1;

// gravity_class
inline constexpr std::int8_t low_gravity = 0;
inline constexpr std::int8_t normal_gravity = 1;

// ---- Climates ----------------------------------------------------------------

// A home of the terran class keeps it when the home climates are moved.
inline constexpr std::int8_t terran_climate = 5;
// Home climates are moved into this range; the terran planet becomes the
// lowest of them.
inline constexpr std::int8_t lowest_home_climate = 8;
inline constexpr std::int8_t highest_home_climate = 9;

// Food per farmer in whole units by climate class 0..9 (`food`); planets
// hold the value, colonies twice it.
inline constexpr std::array<std::int8_t, climate_classes> food_table = {0, 0, 0, 1, 1, 2, 2, 1, 2, 3};

// Food per farmer of a climate class. Every class the rules compute is 0..9;
// any other value gets the food of the nearest class rather than a value
// from outside the table.
constexpr std::int8_t food_of(int climate) noexcept {
    return food_table[static_cast<std::size_t>(std::clamp(climate, 0, top_climate))];
}

// The same in the colony record's half units.
constexpr std::int8_t food2_of(int climate) noexcept { return static_cast<std::int8_t>(2 * food_of(climate)); }

}  // namespace korvane
