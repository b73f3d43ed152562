// The planet and star records. Both tables are always stored at full size;
// the counts in front of them say how many leading records are in use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "savegame/fields.h"
#include "savegame/layout.h"
#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {

struct s_planet_data {
    le16 colony_index;       // position of the planet's colony in the colony section, -1 for none
    std::int8_t star_index;  // the planet's star; star 0 is Orion
    std::int8_t orbit;
    std::int8_t planet_type;    // 1 asteroid, 2 the other body a removed colony may leave, 3 matched by the Orion rule
    std::int8_t size;           // size class 0..4 (home planets 1..4); 3 for a large home world
    std::int8_t gravity_class;  // fitted to an imposed species: 0 for low_g_world, 1 otherwise
    std::int8_t group;
    std::int8_t climate;  // climate class 0..9, the index into the food table
    std::int8_t climate_bg_type;
    std::int8_t mineral_class;    // 0..4; 3 for a rich home world
    std::int8_t food_per_farmer;  // whole units; the food table's value at a climate change
    std::int8_t n_terraforms;
    std::int8_t max_farms;
    std::int8_t max_population;
    std::int8_t planet_special;  // 0 none, 4 gold, 5 gems, 10 artifacts; nonzero blocks the draws
    std::int8_t environmental_alterations;
};

static_assert(sizeof(s_planet_data) == planet_record_size);
static_assert(Record<s_planet_data>);
// The planet table, every record of it.
using PlanetTable = std::array<s_planet_data, planet_count>;
static_assert(sizeof(PlanetTable) == planets_size);
template <>
inline constexpr std::array<Field, 16> fields_of<s_planet_data> = {{
    KORVANE_FIELD(s_planet_data, colony_index, 0),
    KORVANE_FIELD(s_planet_data, star_index, 2),
    KORVANE_FIELD(s_planet_data, orbit, 3),
    KORVANE_FIELD(s_planet_data, planet_type, 4),
    KORVANE_FIELD(s_planet_data, size, 5),
    KORVANE_FIELD(s_planet_data, gravity_class, 6),
    KORVANE_FIELD(s_planet_data, group, 7),
    KORVANE_FIELD(s_planet_data, climate, 8),
    KORVANE_FIELD(s_planet_data, climate_bg_type, 9),
    KORVANE_FIELD(s_planet_data, mineral_class, 10),
    KORVANE_FIELD(s_planet_data, food_per_farmer, 11),
    KORVANE_FIELD(s_planet_data, n_terraforms, 12),
    KORVANE_FIELD(s_planet_data, max_farms, 13),
    KORVANE_FIELD(s_planet_data, max_population, 14),
    KORVANE_FIELD(s_planet_data, planet_special, 15),
    KORVANE_FIELD(s_planet_data, environmental_alterations, 16),
}};
static_assert(covers_record<s_planet_data>(fields_of<s_planet_data>));

// Masks (visited, ignore_colony_ships, has_colony) hold bit k for player slot
// k; slot 7 is the byte 0x80, which reads as -128.
struct s_star_data {
    bytes_n<15> name;  // text of at most 14 characters; the star pass may rename the star
    le16 x;
    le16 y;
    std::int8_t size;
    std::int8_t owner;  // player slot 0..7, -1 for none
    std::int8_t pict_type;
    std::int8_t spectral_class;
    bytes_n<8> last_planet_selected;
    bytes_n<9> black_hole_blocks;
    std::int8_t system_special;  // 0 none, 9 space monsters, 10 artifacts
    std::int8_t wormhole_star_id;
    std::int8_t blockaded;
    bytes_n<8> blockaded_by;
    std::int8_t visited;  // player mask
    std::int8_t just_visited;
    std::int8_t ignore_colony_ships;  // player mask
    std::int8_t ignore_combat_ships;
    std::int8_t colonize_player;  // player slot settled at this star, -1 for none
    std::int8_t has_colony;       // player mask
    std::int8_t has_warp_field_interdictor;
    std::int8_t next_wfi_in_list;
    std::int8_t has_tachyon;
    std::int8_t has_subspace;
    std::int8_t has_stargate;
    std::int8_t has_jumpgate;
    std::int8_t has_artemis_net;
    std::int8_t has_dimensional_portal;
    std::int8_t is_stagepoint;
    bytes_n<8> officer_index;
    le16_n<5> planet_index;
    le16_n<8> relocate_ship_to;
    std::int8_t not_useda;
    std::int8_t not_usedb;
    std::int8_t not_usedc;
    bytes_n<8> surrender_to;
    std::int8_t in_nebula;
    std::int8_t artifacts_gave_app;
};

static_assert(sizeof(s_star_data) == star_record_size);
static_assert(Record<s_star_data>);
// The star table, every record of it.
using StarTable = std::array<s_star_data, star_count>;
static_assert(sizeof(StarTable) == stars_size);
template <>
inline constexpr std::array<Field, 37> fields_of<s_star_data> = {{
    KORVANE_FIELD(s_star_data, name, 0),
    KORVANE_FIELD(s_star_data, x, 15),
    KORVANE_FIELD(s_star_data, y, 17),
    KORVANE_FIELD(s_star_data, size, 19),
    KORVANE_FIELD(s_star_data, owner, 20),
    KORVANE_FIELD(s_star_data, pict_type, 21),
    KORVANE_FIELD(s_star_data, spectral_class, 22),
    KORVANE_FIELD(s_star_data, last_planet_selected, 23),
    KORVANE_FIELD(s_star_data, black_hole_blocks, 31),
    KORVANE_FIELD(s_star_data, system_special, 40),
    KORVANE_FIELD(s_star_data, wormhole_star_id, 41),
    KORVANE_FIELD(s_star_data, blockaded, 42),
    KORVANE_FIELD(s_star_data, blockaded_by, 43),
    KORVANE_FIELD(s_star_data, visited, 51),
    KORVANE_FIELD(s_star_data, just_visited, 52),
    KORVANE_FIELD(s_star_data, ignore_colony_ships, 53),
    KORVANE_FIELD(s_star_data, ignore_combat_ships, 54),
    KORVANE_FIELD(s_star_data, colonize_player, 55),
    KORVANE_FIELD(s_star_data, has_colony, 56),
    KORVANE_FIELD(s_star_data, has_warp_field_interdictor, 57),
    KORVANE_FIELD(s_star_data, next_wfi_in_list, 58),
    KORVANE_FIELD(s_star_data, has_tachyon, 59),
    KORVANE_FIELD(s_star_data, has_subspace, 60),
    KORVANE_FIELD(s_star_data, has_stargate, 61),
    KORVANE_FIELD(s_star_data, has_jumpgate, 62),
    KORVANE_FIELD(s_star_data, has_artemis_net, 63),
    KORVANE_FIELD(s_star_data, has_dimensional_portal, 64),
    KORVANE_FIELD(s_star_data, is_stagepoint, 65),
    KORVANE_FIELD(s_star_data, officer_index, 66),
    KORVANE_FIELD(s_star_data, planet_index, 74),
    KORVANE_FIELD(s_star_data, relocate_ship_to, 84),
    KORVANE_FIELD(s_star_data, not_useda, 100),
    KORVANE_FIELD(s_star_data, not_usedb, 101),
    KORVANE_FIELD(s_star_data, not_usedc, 102),
    KORVANE_FIELD(s_star_data, surrender_to, 103),
    KORVANE_FIELD(s_star_data, in_nebula, 111),
    KORVANE_FIELD(s_star_data, artifacts_gave_app, 112),
}};
static_assert(covers_record<s_star_data>(fields_of<s_star_data>));

}  // namespace korvane
