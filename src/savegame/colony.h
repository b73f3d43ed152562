// The colony record. The colony pass reads and rewrites five of its fields;
// every other byte, Pop_Info bits included, is carried through as read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
static_assert(offsetof(Pop_Info, bits) == 0);
static_assert(offsetof(Pop_Info, silly) == 2);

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
static_assert(offsetof(s_colony, owner) == 0);
static_assert(offsetof(s_colony, allocated_to) == 1);
static_assert(offsetof(s_colony, planet) == 2);
static_assert(offsetof(s_colony, officer) == 4);
static_assert(offsetof(s_colony, outpost_flag) == 6);
static_assert(offsetof(s_colony, morale) == 7);
static_assert(offsetof(s_colony, pollution) == 8);
static_assert(offsetof(s_colony, n_pops) == 10);
static_assert(offsetof(s_colony, specialty) == 11);
static_assert(offsetof(s_colony, pop) == 12);
static_assert(offsetof(s_colony, pop_roundoff) == 180);
static_assert(offsetof(s_colony, pop_growth) == 200);
static_assert(offsetof(s_colony, n_turns_existed) == 220);
static_assert(offsetof(s_colony, food2_per_farmer) == 221);
static_assert(offsetof(s_colony, industry_per_worker) == 222);
static_assert(offsetof(s_colony, research_per_scientist) == 223);
static_assert(offsetof(s_colony, max_farms) == 224);
static_assert(offsetof(s_colony, max_population) == 225);
static_assert(offsetof(s_colony, climate) == 226);
static_assert(offsetof(s_colony, silly) == 227);
static_assert(offsetof(s_colony, ground_strength) == 232);
static_assert(offsetof(s_colony, space_strength) == 234);
static_assert(offsetof(s_colony, total_production) == 236);
static_assert(offsetof(s_colony, maintenance) == 242);
static_assert(offsetof(s_colony, imports) == 245);
static_assert(offsetof(s_colony, n_industry_recyclers) == 251);
static_assert(offsetof(s_colony, food2_needed_for_our_empire) == 252);
static_assert(offsetof(s_colony, food2_needed_for_assimilated) == 253);
static_assert(offsetof(s_colony, food2_needed_for_conquered) == 254);
static_assert(offsetof(s_colony, food2_needed_for_natives) == 255);
static_assert(offsetof(s_colony, industry2_needed_for_our_empire) == 256);
static_assert(offsetof(s_colony, industry2_needed_for_androids) == 257);
static_assert(offsetof(s_colony, industry2_needed_for_assimilated) == 258);
static_assert(offsetof(s_colony, industry2_needed_for_conquered) == 259);
static_assert(offsetof(s_colony, food2_needed_for_empire) == 260);
static_assert(offsetof(s_colony, industry2_needed_for_empire) == 268);
static_assert(offsetof(s_colony, n_food_replicated) == 276);
static_assert(offsetof(s_colony, producing) == 277);
static_assert(offsetof(s_colony, just_produced) == 291);
static_assert(offsetof(s_colony, production_spent) == 293);
static_assert(offsetof(s_colony, n_industry_taxed) == 295);
static_assert(offsetof(s_colony, auto_building) == 297);
static_assert(offsetof(s_colony, production_surplus) == 298);
static_assert(offsetof(s_colony, bought_outright) == 300);
static_assert(offsetof(s_colony, occupation_points) == 302);
static_assert(offsetof(s_colony, occupation_policy) == 303);
static_assert(offsetof(s_colony, military) == 304);
static_assert(offsetof(s_colony, tank_roundoff) == 308);
static_assert(offsetof(s_colony, infantry_roundoff) == 309);
static_assert(offsetof(s_colony, buildings) == 310);
static_assert(offsetof(s_colony, last_turn_building_destroyed) == 359);

}  // namespace korvane
