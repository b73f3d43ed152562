// The colony record. The colony pass reads and rewrites five of its fields;
// every other byte, Pop_Info bits included, is carried through as read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "savegame/fields.h"
#include "savegame/layout.h"
#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {

// One population unit: a word of bit-fields, counted from its least
// significant bit, and a second word. Kept as the raw words so that the
// reserved bits 11-15 go out exactly as they came in.
struct Pop_Info {
    le_u16 bits;  // player 0-3, loyalty 4-6, job 7-8, employed 9, conquered 10, reserved 11-15
    le_u16 silly;
};

static_assert(sizeof(Pop_Info) == 4);
static_assert(Record<Pop_Info>);
template <>
inline constexpr std::array<Field, 2> fields_of<Pop_Info> = {{
    KORVANE_FIELD(Pop_Info, bits, 0),
    KORVANE_FIELD(Pop_Info, silly, 2),
}};
static_assert(covers_record<Pop_Info>(fields_of<Pop_Info>));

struct s_colony {
    std::int8_t owner;  // player slot 0..7, -1 when the record holds no colony; renumbered through slot_of_old
    std::int8_t allocated_to;
    le16 planet;  // index into the planet table, 0..359
    le16 officer;
    std::int8_t outpost_flag;
    std::int8_t morale;
    le16 pollution;
    std::int8_t n_pops;
    std::int8_t specialty;
    std::array<Pop_Info, 42> pop;
    le16_n<10> pop_roundoff;
    le16_n<10> pop_growth;
    std::int8_t n_turns_existed;
    std::int8_t food2_per_farmer;     // twice the food table's value for the climate
    std::int8_t industry_per_worker;  // limited to 1..5 whenever the colony pass changes it
    std::int8_t research_per_scientist;
    std::int8_t max_farms;
    std::int8_t max_population;
    std::int8_t climate;  // climate class 0..9, the planet record's scale
    bytes_n<5> silly;
    le16 ground_strength;
    le16 space_strength;
    le16_n<3> total_production;
    bytes_n<3> maintenance;
    le16_n<3> imports;
    std::int8_t n_industry_recyclers;
    std::int8_t food2_needed_for_our_empire;
    std::int8_t food2_needed_for_assimilated;
    std::int8_t food2_needed_for_conquered;
    std::int8_t food2_needed_for_natives;
    std::int8_t industry2_needed_for_our_empire;
    std::int8_t industry2_needed_for_androids;
    std::int8_t industry2_needed_for_assimilated;
    std::int8_t industry2_needed_for_conquered;
    bytes_n<player_count> food2_needed_for_empire;      // one entry per player slot
    bytes_n<player_count> industry2_needed_for_empire;  // one entry per player slot
    std::int8_t n_food_replicated;
    le16_n<7> producing;
    le16 just_produced;
    le16 production_spent;
    le16 n_industry_taxed;
    std::int8_t auto_building;
    le16 production_surplus;
    le16 bought_outright;
    std::int8_t occupation_points;
    std::int8_t occupation_policy;
    le16_n<2> military;
    std::int8_t tank_roundoff;
    std::int8_t infantry_roundoff;
    bytes_n<49> buildings;
    le_u16 last_turn_building_destroyed;
};

static_assert(sizeof(s_colony) == colony_record_size);

// The leading colony records a pass holds.
using HeldColonies = std::array<s_colony, held_colony_count>;
static_assert(Record<s_colony>);
template <>
inline constexpr std::array<Field, 51> fields_of<s_colony> = {{
    KORVANE_FIELD(s_colony, owner, 0),
    KORVANE_FIELD(s_colony, allocated_to, 1),
    KORVANE_FIELD(s_colony, planet, 2),
    KORVANE_FIELD(s_colony, officer, 4),
    KORVANE_FIELD(s_colony, outpost_flag, 6),
    KORVANE_FIELD(s_colony, morale, 7),
    KORVANE_FIELD(s_colony, pollution, 8),
    KORVANE_FIELD(s_colony, n_pops, 10),
    KORVANE_FIELD(s_colony, specialty, 11),
    KORVANE_FIELD(s_colony, pop, 12),
    KORVANE_FIELD(s_colony, pop_roundoff, 180),
    KORVANE_FIELD(s_colony, pop_growth, 200),
    KORVANE_FIELD(s_colony, n_turns_existed, 220),
    KORVANE_FIELD(s_colony, food2_per_farmer, 221),
    KORVANE_FIELD(s_colony, industry_per_worker, 222),
    KORVANE_FIELD(s_colony, research_per_scientist, 223),
    KORVANE_FIELD(s_colony, max_farms, 224),
    KORVANE_FIELD(s_colony, max_population, 225),
    KORVANE_FIELD(s_colony, climate, 226),
    KORVANE_FIELD(s_colony, silly, 227),
    KORVANE_FIELD(s_colony, ground_strength, 232),
    KORVANE_FIELD(s_colony, space_strength, 234),
    KORVANE_FIELD(s_colony, total_production, 236),
    KORVANE_FIELD(s_colony, maintenance, 242),
    KORVANE_FIELD(s_colony, imports, 245),
    KORVANE_FIELD(s_colony, n_industry_recyclers, 251),
    KORVANE_FIELD(s_colony, food2_needed_for_our_empire, 252),
    KORVANE_FIELD(s_colony, food2_needed_for_assimilated, 253),
    KORVANE_FIELD(s_colony, food2_needed_for_conquered, 254),
    KORVANE_FIELD(s_colony, food2_needed_for_natives, 255),
    KORVANE_FIELD(s_colony, industry2_needed_for_our_empire, 256),
    KORVANE_FIELD(s_colony, industry2_needed_for_androids, 257),
    KORVANE_FIELD(s_colony, industry2_needed_for_assimilated, 258),
    KORVANE_FIELD(s_colony, industry2_needed_for_conquered, 259),
    KORVANE_FIELD(s_colony, food2_needed_for_empire, 260),
    KORVANE_FIELD(s_colony, industry2_needed_for_empire, 268),
    KORVANE_FIELD(s_colony, n_food_replicated, 276),
    KORVANE_FIELD(s_colony, producing, 277),
    KORVANE_FIELD(s_colony, just_produced, 291),
    KORVANE_FIELD(s_colony, production_spent, 293),
    KORVANE_FIELD(s_colony, n_industry_taxed, 295),
    KORVANE_FIELD(s_colony, auto_building, 297),
    KORVANE_FIELD(s_colony, production_surplus, 298),
    KORVANE_FIELD(s_colony, bought_outright, 300),
    KORVANE_FIELD(s_colony, occupation_points, 302),
    KORVANE_FIELD(s_colony, occupation_policy, 303),
    KORVANE_FIELD(s_colony, military, 304),
    KORVANE_FIELD(s_colony, tank_roundoff, 308),
    KORVANE_FIELD(s_colony, infantry_roundoff, 309),
    KORVANE_FIELD(s_colony, buildings, 310),
    KORVANE_FIELD(s_colony, last_turn_building_destroyed, 359),
}};
static_assert(covers_record<s_colony>(fields_of<s_colony>));

}  // namespace korvane
