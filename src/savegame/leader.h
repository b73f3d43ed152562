// The leader record; the leader section is 67 of them back to back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "savegame/fields.h"
#include "savegame/layout.h"
#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {

struct s_leader_data {
    bytes_n<15> name;  // text; the leader pass may overwrite its start, the bytes after the zero stay
    bytes_n<20> title;
    std::int8_t type;  // 0 apart from every other value
    le16 xp;
    le_u32 general_skills;         // bit set; skills move only between bits of the same parity
    le_u32 special_skills;         // bit set, handled like general_skills
    ubytes_n<3> tech_application;  // application numbers 0..211, 0 for an empty slot, packed to the front
    std::int8_t pict_num;
    le16 skill_value;
    std::int8_t level;
    le16 location;
    std::int8_t eta;
    std::int8_t display_level_popup;
    std::int8_t status;
    std::int8_t player_index;
};

static_assert(sizeof(s_leader_data) == leader_record_size);
static_assert(Record<s_leader_data>);
// The leader section, every record of it.
using LeaderTable = std::array<s_leader_data, leader_count>;
static_assert(sizeof(LeaderTable) == leaders_size);
template <>
inline constexpr std::array<Field, 15> fields_of<s_leader_data> = {{
    KORVANE_FIELD(s_leader_data, name, 0),
    KORVANE_FIELD(s_leader_data, title, 15),
    KORVANE_FIELD(s_leader_data, type, 35),
    KORVANE_FIELD(s_leader_data, xp, 36),
    KORVANE_FIELD(s_leader_data, general_skills, 38),
    KORVANE_FIELD(s_leader_data, special_skills, 42),
    KORVANE_FIELD(s_leader_data, tech_application, 46),
    KORVANE_FIELD(s_leader_data, pict_num, 49),
    KORVANE_FIELD(s_leader_data, skill_value, 50),
    KORVANE_FIELD(s_leader_data, level, 52),
    KORVANE_FIELD(s_leader_data, location, 53),
    KORVANE_FIELD(s_leader_data, eta, 55),
    KORVANE_FIELD(s_leader_data, display_level_popup, 56),
    KORVANE_FIELD(s_leader_data, status, 57),
    KORVANE_FIELD(s_leader_data, player_index, 58),
}};
static_assert(covers_record<s_leader_data>(fields_of<s_leader_data>));

}  // namespace korvane
