// The race profile: 31 signed bytes carried under the same names and in the
// same order by the species record and the player record, so imposing a
// species copies it in one assignment. The player's evolutionary_upgrade is
// a second profile of the same layout.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "savegame/fields.h"
#include "savegame/record.h"

namespace korvane {

inline constexpr std::size_t profile_byte_count = 31;

struct s_race_profile {
    std::int8_t current_government;  // government code; 0..7 are told apart, 2 may become 6
    // Signed bonuses on the host game's own scales.
    std::int8_t pop_growth_bonus;
    std::int8_t food_bonus;
    std::int8_t production_bonus;
    std::int8_t research_bonus;
    std::int8_t tax_bonus;
    std::int8_t ship_defense;
    std::int8_t ship_attack;
    std::int8_t ground_combat_bonus;
    std::int8_t spying_bonus;
    // Trait flags: 0 when the race lacks the trait; a granted trait is set to 1.
    std::int8_t low_g_world;
    std::int8_t heavy_g_world;
    std::int8_t aquatic;
    std::int8_t subterranean;
    std::int8_t large_home_world;
    std::int8_t rich_home_world;
    std::int8_t ancient_home_world;
    std::int8_t cybernetic;
    std::int8_t eats_minerals;
    std::int8_t repulsive;
    std::int8_t charismatic;
    std::int8_t uncreative;
    std::int8_t creative;
    std::int8_t environment_immune;
    std::int8_t fantastic_traders;
    std::int8_t telepathic;
    std::int8_t lucky;
    std::int8_t omniscience;
    std::int8_t stealthy_ships;
    std::int8_t trans_dimensional;
    std::int8_t warlord;

    friend constexpr bool operator==(const s_race_profile&, const s_race_profile&) = default;
};

static_assert(sizeof(s_race_profile) == profile_byte_count);
static_assert(Record<s_race_profile>);
template <>
inline constexpr std::array<Field, 31> fields_of<s_race_profile> = {{
    KORVANE_FIELD(s_race_profile, current_government, 0),
    KORVANE_FIELD(s_race_profile, pop_growth_bonus, 1),
    KORVANE_FIELD(s_race_profile, food_bonus, 2),
    KORVANE_FIELD(s_race_profile, production_bonus, 3),
    KORVANE_FIELD(s_race_profile, research_bonus, 4),
    KORVANE_FIELD(s_race_profile, tax_bonus, 5),
    KORVANE_FIELD(s_race_profile, ship_defense, 6),
    KORVANE_FIELD(s_race_profile, ship_attack, 7),
    KORVANE_FIELD(s_race_profile, ground_combat_bonus, 8),
    KORVANE_FIELD(s_race_profile, spying_bonus, 9),
    KORVANE_FIELD(s_race_profile, low_g_world, 10),
    KORVANE_FIELD(s_race_profile, heavy_g_world, 11),
    KORVANE_FIELD(s_race_profile, aquatic, 12),
    KORVANE_FIELD(s_race_profile, subterranean, 13),
    KORVANE_FIELD(s_race_profile, large_home_world, 14),
    KORVANE_FIELD(s_race_profile, rich_home_world, 15),
    KORVANE_FIELD(s_race_profile, ancient_home_world, 16),
    KORVANE_FIELD(s_race_profile, cybernetic, 17),
    KORVANE_FIELD(s_race_profile, eats_minerals, 18),
    KORVANE_FIELD(s_race_profile, repulsive, 19),
    KORVANE_FIELD(s_race_profile, charismatic, 20),
    KORVANE_FIELD(s_race_profile, uncreative, 21),
    KORVANE_FIELD(s_race_profile, creative, 22),
    KORVANE_FIELD(s_race_profile, environment_immune, 23),
    KORVANE_FIELD(s_race_profile, fantastic_traders, 24),
    KORVANE_FIELD(s_race_profile, telepathic, 25),
    KORVANE_FIELD(s_race_profile, lucky, 26),
    KORVANE_FIELD(s_race_profile, omniscience, 27),
    KORVANE_FIELD(s_race_profile, stealthy_ships, 28),
    KORVANE_FIELD(s_race_profile, trans_dimensional, 29),
    KORVANE_FIELD(s_race_profile, warlord, 30),
}};
static_assert(covers_record<s_race_profile>(fields_of<s_race_profile>));
// As many fields as bytes, back to back: byte k is the field at offset k.
static_assert(fields_of<s_race_profile>.size() == profile_byte_count);

// Profile bytes 1..9 are the bonuses, 10..30 the trait flags.
inline constexpr std::size_t first_bonus_byte = 1;
inline constexpr std::size_t first_trait_byte = 10;

// The profile as its bytes, byte k being the field at offset k.
using ProfileBytes = std::array<std::int8_t, profile_byte_count>;

constexpr ProfileBytes profile_bytes(const s_race_profile& profile) noexcept {
    return std::bit_cast<ProfileBytes>(profile);
}

constexpr s_race_profile profile_of(const ProfileBytes& bytes) noexcept { return std::bit_cast<s_race_profile>(bytes); }

constexpr void set_profile_byte(s_race_profile& profile, std::size_t k, std::int8_t value) noexcept {
    ProfileBytes bytes = profile_bytes(profile);
    bytes[k] = value;
    profile = profile_of(bytes);
}

// The field names, entry k naming profile byte k.
inline constexpr auto profile_field_names = [] {
    std::array<std::string_view, profile_byte_count> names{};
    for (std::size_t k = 0; k < profile_byte_count; ++k) names[k] = fields_of<s_race_profile>[k].name;
    return names;
}();

}  // namespace korvane
