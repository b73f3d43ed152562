// One species of the catalogue species.new. Its fields from personality on
// carry the names of the player-record fields that an imposed species fills.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "savegame/fields.h"
#include "savegame/layout.h"
#include "savegame/little.h"
#include "savegame/race_profile.h"
#include "savegame/record.h"

namespace korvane {

struct s_species {
    bytes_n<20> name;         // text, copied to the player's name; may fill all 20 bytes
    bytes_n<15> race_name;    // text, copied to the player's race_name
    std::int8_t personality;  // copied, or alt_personality on a coin flip
    std::int8_t objectives;   // copied, or alt_objectives on a coin flip
    std::int8_t alt_personality;
    std::int8_t alt_objectives;
    s_race_profile profile;  // copied whole onto the player's profile; home-world traits fit the home planet
    std::int8_t picked_evolutionary_upgrade;  // copied to the player's picked and applied upgrade
};

static_assert(sizeof(s_species) == species_record_size);
static_assert(Record<s_species>);
template <>
inline constexpr std::array<Field, 8> fields_of<s_species> = {{
    KORVANE_FIELD(s_species, name, 0),
    KORVANE_FIELD(s_species, race_name, 20),
    KORVANE_FIELD(s_species, personality, 35),
    KORVANE_FIELD(s_species, objectives, 36),
    KORVANE_FIELD(s_species, alt_personality, 37),
    KORVANE_FIELD(s_species, alt_objectives, 38),
    KORVANE_FIELD(s_species, profile, 39),
    KORVANE_FIELD(s_species, picked_evolutionary_upgrade, 70),
}};
static_assert(covers_record<s_species>(fields_of<s_species>));

// The whole catalogue, in file order.
using Catalogue = std::array<s_species, species_count>;
static_assert(sizeof(Catalogue) == species_file_size);

}  // namespace korvane
