// Where the fuzzer aims: the pieces of the saved game and the fields the
// passes read, by offset in the file image.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "savegame/colony.h"
#include "savegame/header.h"
#include "savegame/layout.h"
#include "savegame/leader.h"
#include "savegame/planet.h"
#include "savegame/player.h"
#include "savegame/ship.h"
#include "species/species_record.h"

namespace korvane::fuzz {

// The saved game's pieces (savegame/layout.h), then the species catalogue,
// a file of its own.
inline constexpr std::size_t species_section = korvane::sections.size();

// The loop needs a function body, so a lambda called on the spot fills the table, and constexpr
// has it done by the compiler. The game's pieces keep the positions they have in korvane::sections
// and the catalogue comes last, so one index reaches either file's records. Inside this namespace
// the bare name sections means this longer table, hence the qualified korvane::sections wherever
// the game's own is meant.
inline constexpr auto sections = [] {
    std::array<Section, korvane::sections.size() + 1> all{};
    // Same index on both sides: piece() depends on it, since it uses a SectionId's number directly
    // as a position here.
    for (std::size_t i = 0; i < korvane::sections.size(); ++i) all[i] = korvane::sections[i];
    // The start is 0 because the catalogue's records are counted from the beginning of its own
    // file, not from a place in the saved game.
    all[species_section] = {"species", 0, species_record_size, species_count};
    return all;
}();

// A plain cast without a range check: it holds as long as the enumerators of SectionId are
// numbered in the order of korvane::sections. It is constexpr because the field tables below call
// it in their constant initializers.
constexpr std::size_t piece(SectionId id) noexcept { return static_cast<std::size_t>(id); }

// Element e of a field starts offset + e * width bytes into its record. For s_colony.pop, with
// width 2 and 84 elements, the last element (83) starts 166 bytes after the first and the whole
// field spans 168 bytes.
struct Field {
    std::string_view name;
    std::size_t section;   // in sections
    // For a member of a nested struct this is the sum of two offsets, as in s_ship_data.d.name.
    std::size_t offset;    // in the record
    // Width and element count are typed by hand in the tables, not taken from the member's type,
    // so a member that changes its type or length needs its entry changed too.
    std::size_t width;     // bytes of one element: 1, 2 or 4
    std::size_t elements;  // consecutive elements (arrays, texts)
};

// The name is joined from the type and member as spelled, and the offset comes from the struct
// itself, so it follows a changed layout. KORVANE_FIELD(colonies, s_colony, owner, 1, 1) gives the
// name "s_colony.owner" and the section piece(SectionId::colonies).
#define KORVANE_FIELD(section, type, member, width, elements) \
    Field { #type "." #member, piece(SectionId::section), offsetof(type, member), width, elements }
// The catalogue has no SectionId, so its entries take species_section directly.
#define KORVANE_SPECIES_FIELD(member, width, elements) \
    Field { "s_species." #member, species_section, offsetof(s_species, member), width, elements }

// Fields of the saved game; records are chosen modulo the section's count.
inline constexpr std::array game_fields = {
    Field{"planet_n", piece(SectionId::planet_n), 0, 2, 1},
    Field{"star_n", piece(SectionId::star_n), 0, 2, 1},
    Field{"player_n", piece(SectionId::player_n), 0, 2, 1},
    Field{"ship_n", piece(SectionId::ship_n), 0, 2, 1},
    KORVANE_FIELD(header, s_save_start, description, 1, 35),
    KORVANE_FIELD(header, s_save_start, game_type, 2, 1),
    KORVANE_FIELD(header, s_save_start, game_difficulty, 1, 1),
    KORVANE_FIELD(header, s_save_start, xenons_exist_flag, 1, 1),
    KORVANE_FIELD(header, s_save_start, start_of_game_seed, 4, 1),
    KORVANE_FIELD(header, s_save_start, random_seed, 4, 1),
    KORVANE_FIELD(header, s_save_start, current_colony_count, 2, 1),
    KORVANE_FIELD(colonies, s_colony, owner, 1, 1),
    KORVANE_FIELD(colonies, s_colony, allocated_to, 1, 1),
    KORVANE_FIELD(colonies, s_colony, planet, 2, 1),
    KORVANE_FIELD(colonies, s_colony, n_pops, 1, 1),
    KORVANE_FIELD(colonies, s_colony, pop, 2, 84),
    KORVANE_FIELD(colonies, s_colony, food2_per_farmer, 1, 1),
    KORVANE_FIELD(colonies, s_colony, industry_per_worker, 1, 1),
    KORVANE_FIELD(colonies, s_colony, climate, 1, 1),
    KORVANE_FIELD(planets, s_planet_data, colony_index, 2, 1),
    KORVANE_FIELD(planets, s_planet_data, star_index, 1, 1),
    KORVANE_FIELD(planets, s_planet_data, planet_type, 1, 1),
    KORVANE_FIELD(planets, s_planet_data, size, 1, 1),
    KORVANE_FIELD(planets, s_planet_data, gravity_class, 1, 1),
    KORVANE_FIELD(planets, s_planet_data, climate, 1, 1),
    KORVANE_FIELD(planets, s_planet_data, mineral_class, 1, 1),
    KORVANE_FIELD(planets, s_planet_data, food_per_farmer, 1, 1),
    KORVANE_FIELD(planets, s_planet_data, planet_special, 1, 1),
    KORVANE_FIELD(stars, s_star_data, name, 1, 15),
    KORVANE_FIELD(stars, s_star_data, owner, 1, 1),
    KORVANE_FIELD(stars, s_star_data, system_special, 1, 1),
    KORVANE_FIELD(stars, s_star_data, visited, 1, 1),
    KORVANE_FIELD(stars, s_star_data, ignore_colony_ships, 1, 1),
    KORVANE_FIELD(stars, s_star_data, colonize_player, 1, 1),
    KORVANE_FIELD(stars, s_star_data, has_colony, 1, 1),
    KORVANE_FIELD(stars, s_star_data, officer_index, 1, 8),
    KORVANE_FIELD(stars, s_star_data, planet_index, 2, 5),
    KORVANE_FIELD(stars, s_star_data, surrender_to, 1, 8),
    KORVANE_FIELD(leaders, s_leader_data, name, 1, 15),
    KORVANE_FIELD(leaders, s_leader_data, type, 1, 1),
    KORVANE_FIELD(leaders, s_leader_data, general_skills, 4, 1),
    KORVANE_FIELD(leaders, s_leader_data, special_skills, 4, 1),
    KORVANE_FIELD(leaders, s_leader_data, tech_application, 1, 3),
    KORVANE_FIELD(leaders, s_leader_data, location, 2, 1),
    KORVANE_FIELD(leaders, s_leader_data, status, 1, 1),
    KORVANE_FIELD(leaders, s_leader_data, player_index, 1, 1),
    KORVANE_FIELD(players, s_player, name, 1, 20),
    KORVANE_FIELD(players, s_player, race_name, 1, 15),
    KORVANE_FIELD(players, s_player, eliminated, 1, 1),
    KORVANE_FIELD(players, s_player, race, 1, 1),
    KORVANE_FIELD(players, s_player, home_planet_id, 2, 1),
    KORVANE_FIELD(players, s_player, settlers, 2, 50),
    KORVANE_FIELD(players, s_player, tech_applications, 1, 212),
    KORVANE_FIELD(players, s_player, contact, 1, 8),
    KORVANE_FIELD(players, s_player, just_established_contact, 1, 1),
    KORVANE_FIELD(players, s_player, n_times_established_contact, 1, 8),
    KORVANE_FIELD(players, s_player, within_range, 1, 8),
    KORVANE_FIELD(players, s_player, relations, 1, 8),
    KORVANE_FIELD(players, s_player, base_relations, 1, 8),
    KORVANE_FIELD(players, s_player, profile, 1, 31),
    KORVANE_FIELD(players, s_player, evolutionary_upgrade, 1, 31),
    KORVANE_FIELD(players, s_player, picked_evolutionary_upgrade, 1, 1),
    KORVANE_FIELD(players, s_player, surrender_to, 1, 1),
    Field{"s_ship_data.d.name", piece(SectionId::ships), offsetof(s_ship_data, d) + offsetof(s_ship_design, name), 1,
          16},
    Field{"s_ship_data.d.previous_owner", piece(SectionId::ships),
          offsetof(s_ship_data, d) + offsetof(s_ship_design, previous_owner), 1, 1},
    KORVANE_FIELD(ships, s_ship_data, owner, 1, 1),
    KORVANE_FIELD(ships, s_ship_data, status, 1, 1),
    KORVANE_FIELD(ships, s_ship_data, location, 2, 1),
    KORVANE_FIELD(ships, s_ship_data, officer_index, 2, 1),
};

// Fields of a species record.
inline constexpr std::array species_fields = {
    KORVANE_SPECIES_FIELD(name, 1, 20),           KORVANE_SPECIES_FIELD(race_name, 1, 15),
    KORVANE_SPECIES_FIELD(personality, 1, 1),     KORVANE_SPECIES_FIELD(objectives, 1, 1),
    KORVANE_SPECIES_FIELD(alt_personality, 1, 1), KORVANE_SPECIES_FIELD(alt_objectives, 1, 1),
    KORVANE_SPECIES_FIELD(profile, 1, 31),        KORVANE_SPECIES_FIELD(picked_evolutionary_upgrade, 1, 1),
};

#undef KORVANE_FIELD
#undef KORVANE_SPECIES_FIELD

// The position of a named field in game_fields (or species_fields), for the seed maker.
template <std::size_t N>
constexpr std::size_t field_number(const std::array<Field, N>& table, std::string_view name) {
    // Positions count from 0 and the first match wins: "star_n" in game_fields gives 1.
    // InputWriter stores a field's number in one byte, so a new entry in the middle of a table
    // makes inputs already written point at other fields.
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].name == name) return i;
    // In a constant expression, reaching this throw stops the compilation, so a misspelt name is
    // caught at build time; in a call evaluated at run time it throws the text as a const char*.
    throw "no such field";
}

}  // namespace korvane::fuzz
