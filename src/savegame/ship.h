// The ship record, the ship design it holds (also held six times by every
// player record) and the weapon mount the design holds eight times.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "savegame/fields.h"
#include "savegame/layout.h"
#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {

// One weapon mount; never read or changed.
struct s_ship_weapons {
    le16 type;
    std::int8_t count;
    std::int8_t current_count;
    std::int8_t firing_arc;
    // Starts at the odd offset 5, so it needs a type without alignment: a plain std::int16_t would
    // move to offset 6 and grow the mount from 8 to 10 bytes.
    le16 specials;
    std::int8_t ammo;
};

// 2 + 1 + 1 + 1 + 2 + 1 = 8, so there is no padding. The width matters even though the values go
// unused, because the mounts lie in the middle of the design and everything behind them depends on
// it.
static_assert(sizeof(s_ship_weapons) == 8);
static_assert(Record<s_ship_weapons>);
template <>
inline constexpr std::array<Field, 6> fields_of<s_ship_weapons> = {{
    KORVANE_FIELD(s_ship_weapons, type, 0),
    KORVANE_FIELD(s_ship_weapons, count, 2),
    KORVANE_FIELD(s_ship_weapons, current_count, 3),
    KORVANE_FIELD(s_ship_weapons, firing_arc, 4),
    KORVANE_FIELD(s_ship_weapons, specials, 5),
    KORVANE_FIELD(s_ship_weapons, ammo, 7),
}};
static_assert(covers_record<s_ship_weapons>(fields_of<s_ship_weapons>));

struct s_ship_design {
    bytes_n<16> name;  // text, the ship's name
    std::int8_t size;
    std::int8_t ship_type;
    std::int8_t shield_type;
    std::int8_t ftl_type;
    std::int8_t speed;
    std::int8_t computer_type;
    std::int8_t armor_type;
    bytes_n<5> special_device_flags;
    // Eight mounts of 8 bytes fill offsets 28 to 91, which puts picture_num at 92.
    std::array<s_ship_weapons, 8> ship_weapon;
    std::int8_t picture_num;
    std::int8_t previous_owner;  // player slot; the ship pass sets it to the ship's new owner
    le16 cost;
    std::uint8_t combat_speed;
    le_u16 date_of_design;
};

// 16 for the name, seven single bytes, 5 flag bytes, 64 for the mounts, then 2 + 2 + 1 + 2 make
// 99. Another size would shift owner and all that follows it in a ship, and the player record too.
static_assert(sizeof(s_ship_design) == 99);
static_assert(Record<s_ship_design>);
// The offsets are literal numbers counted from the start of the design, so adding, moving or
// resizing a member means renumbering the entries after it.
template <>
inline constexpr std::array<Field, 15> fields_of<s_ship_design> = {{
    KORVANE_FIELD(s_ship_design, name, 0),
    KORVANE_FIELD(s_ship_design, size, 16),
    KORVANE_FIELD(s_ship_design, ship_type, 17),
    KORVANE_FIELD(s_ship_design, shield_type, 18),
    KORVANE_FIELD(s_ship_design, ftl_type, 19),
    KORVANE_FIELD(s_ship_design, speed, 20),
    KORVANE_FIELD(s_ship_design, computer_type, 21),
    KORVANE_FIELD(s_ship_design, armor_type, 22),
    KORVANE_FIELD(s_ship_design, special_device_flags, 23),
    KORVANE_FIELD(s_ship_design, ship_weapon, 28),
    KORVANE_FIELD(s_ship_design, picture_num, 92),
    KORVANE_FIELD(s_ship_design, previous_owner, 93),
    KORVANE_FIELD(s_ship_design, cost, 94),
    KORVANE_FIELD(s_ship_design, combat_speed, 96),
    KORVANE_FIELD(s_ship_design, date_of_design, 97),
}};
static_assert(covers_record<s_ship_design>(fields_of<s_ship_design>));

// SectionStream copies file bytes straight over a record and back with no decoding step, so the
// order and widths of these members are the file format itself.
struct s_ship_data {
    // Comes first, so an offset within the design is the same offset within the ship:
    // previous_owner is at 93 in both.
    s_ship_design d;    // the ship's design; the ship's name is d.name
    std::int8_t owner;  // player slot 0..7; 9 and above marks a monster; other values are left alone
    std::int8_t status;
    le16 location;
    le16 x;
    le16 y;
    std::int8_t group_has_navigator;
    std::int8_t travelling_speed;
    std::int8_t turns_left;
    std::int8_t shield_damage_percent;
    std::int8_t drive_damage_percent;
    std::int8_t computer_damage;
    std::int8_t crew_quality;
    le16 crew_experience;
    le16 officer_index;
    bytes_n<5> special_device_damage_flags;
    le16 armor_damage;
    le16 structural_damage;
    std::int8_t mission;
    std::int8_t just_built;
};

// 99 for the design and 30 for owner to just_built make 129, which ship_record_size has to equal.
static_assert(sizeof(s_ship_data) == ship_record_size);

// The leading ship records a pass holds.
using HeldShips = std::array<s_ship_data, held_ship_count>;
// SectionStream's read, write and copy_run accept only Record types; a long run of ships moves in
// pieces of at most largest_transfer / 129 whole records.
static_assert(Record<s_ship_data>);
template <>
inline constexpr std::array<Field, 20> fields_of<s_ship_data> = {{
    KORVANE_FIELD(s_ship_data, d, 0),
    KORVANE_FIELD(s_ship_data, owner, 99),
    KORVANE_FIELD(s_ship_data, status, 100),
    KORVANE_FIELD(s_ship_data, location, 101),
    KORVANE_FIELD(s_ship_data, x, 103),
    KORVANE_FIELD(s_ship_data, y, 105),
    KORVANE_FIELD(s_ship_data, group_has_navigator, 107),
    KORVANE_FIELD(s_ship_data, travelling_speed, 108),
    KORVANE_FIELD(s_ship_data, turns_left, 109),
    KORVANE_FIELD(s_ship_data, shield_damage_percent, 110),
    KORVANE_FIELD(s_ship_data, drive_damage_percent, 111),
    KORVANE_FIELD(s_ship_data, computer_damage, 112),
    KORVANE_FIELD(s_ship_data, crew_quality, 113),
    KORVANE_FIELD(s_ship_data, crew_experience, 114),
    KORVANE_FIELD(s_ship_data, officer_index, 116),
    KORVANE_FIELD(s_ship_data, special_device_damage_flags, 118),
    KORVANE_FIELD(s_ship_data, armor_damage, 123),
    KORVANE_FIELD(s_ship_data, structural_damage, 125),
    KORVANE_FIELD(s_ship_data, mission, 127),
    KORVANE_FIELD(s_ship_data, just_built, 128),
}};
static_assert(covers_record<s_ship_data>(fields_of<s_ship_data>));

}  // namespace korvane
