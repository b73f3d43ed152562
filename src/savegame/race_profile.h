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
static_assert(offsetof(s_race_profile, current_government) == 0);
static_assert(offsetof(s_race_profile, pop_growth_bonus) == 1);
static_assert(offsetof(s_race_profile, food_bonus) == 2);
static_assert(offsetof(s_race_profile, production_bonus) == 3);
static_assert(offsetof(s_race_profile, research_bonus) == 4);
static_assert(offsetof(s_race_profile, tax_bonus) == 5);
static_assert(offsetof(s_race_profile, ship_defense) == 6);
static_assert(offsetof(s_race_profile, ship_attack) == 7);
static_assert(offsetof(s_race_profile, ground_combat_bonus) == 8);
static_assert(offsetof(s_race_profile, spying_bonus) == 9);
static_assert(offsetof(s_race_profile, low_g_world) == 10);
static_assert(offsetof(s_race_profile, heavy_g_world) == 11);
static_assert(offsetof(s_race_profile, aquatic) == 12);
static_assert(offsetof(s_race_profile, subterranean) == 13);
static_assert(offsetof(s_race_profile, large_home_world) == 14);
static_assert(offsetof(s_race_profile, rich_home_world) == 15);
static_assert(offsetof(s_race_profile, ancient_home_world) == 16);
static_assert(offsetof(s_race_profile, cybernetic) == 17);
static_assert(offsetof(s_race_profile, eats_minerals) == 18);
static_assert(offsetof(s_race_profile, repulsive) == 19);
static_assert(offsetof(s_race_profile, charismatic) == 20);
static_assert(offsetof(s_race_profile, uncreative) == 21);
static_assert(offsetof(s_race_profile, creative) == 22);
static_assert(offsetof(s_race_profile, environment_immune) == 23);
static_assert(offsetof(s_race_profile, fantastic_traders) == 24);
static_assert(offsetof(s_race_profile, telepathic) == 25);
static_assert(offsetof(s_race_profile, lucky) == 26);
static_assert(offsetof(s_race_profile, omniscience) == 27);
static_assert(offsetof(s_race_profile, stealthy_ships) == 28);
static_assert(offsetof(s_race_profile, trans_dimensional) == 29);
static_assert(offsetof(s_race_profile, warlord) == 30);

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
inline constexpr std::array<std::string_view, profile_byte_count> profile_field_names = {
    "current_government",
    "pop_growth_bonus",
    "food_bonus",
    "production_bonus",
    "research_bonus",
    "tax_bonus",
    "ship_defense",
    "ship_attack",
    "ground_combat_bonus",
    "spying_bonus",
    "low_g_world",
    "heavy_g_world",
    "aquatic",
    "subterranean",
    "large_home_world",
    "rich_home_world",
    "ancient_home_world",
    "cybernetic",
    "eats_minerals",
    "repulsive",
    "charismatic",
    "uncreative",
    "creative",
    "environment_immune",
    "fantastic_traders",
    "telepathic",
    "lucky",
    "omniscience",
    "stealthy_ships",
    "trans_dimensional",
    "warlord",
};

}  // namespace korvane
