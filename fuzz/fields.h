// Where the fuzzer aims: the pieces of the saved game and the fields the
// passes read, by offset in the file image.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "savegame/colony.h"
#include "savegame/fields.h"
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

// A field the fuzzer edits: `elements` integers of `width` bytes each from
// `offset` in every record of its section.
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

// The field a path names in a record of R ("pop", "d.name"), as integers of
// the width its elements share, under the name `name` ("s_colony.pop").
template <class R>
consteval Field aim(std::string_view name, std::size_t section, std::string_view path) {
    const korvane::Field f = locate(fields_of<R>, path);
    const std::size_t width = common_width(f);
    return {name, section, f.offset, width, f.size / width};
}

#define KORVANE_AIM(section, R, path) aim<R>(#R "." path, piece(SectionId::section), path)

// Fields of the saved game; records are chosen modulo the section's count.
inline constexpr std::array game_fields = {
    Field{"planet_n", piece(SectionId::planet_n), 0, count_word_size, 1},
    Field{"star_n", piece(SectionId::star_n), 0, count_word_size, 1},
    Field{"player_n", piece(SectionId::player_n), 0, count_word_size, 1},
    Field{"ship_n", piece(SectionId::ship_n), 0, count_word_size, 1},
    KORVANE_AIM(header, s_save_start, "description"),
    KORVANE_AIM(header, s_save_start, "game_type"),
    KORVANE_AIM(header, s_save_start, "game_difficulty"),
    KORVANE_AIM(header, s_save_start, "xenons_exist_flag"),
    KORVANE_AIM(header, s_save_start, "start_of_game_seed"),
    KORVANE_AIM(header, s_save_start, "random_seed"),
    KORVANE_AIM(header, s_save_start, "current_colony_count"),
    KORVANE_AIM(colonies, s_colony, "owner"),
    KORVANE_AIM(colonies, s_colony, "allocated_to"),
    KORVANE_AIM(colonies, s_colony, "planet"),
    KORVANE_AIM(colonies, s_colony, "n_pops"),
    KORVANE_AIM(colonies, s_colony, "pop"),
    KORVANE_AIM(colonies, s_colony, "food2_per_farmer"),
    KORVANE_AIM(colonies, s_colony, "industry_per_worker"),
    KORVANE_AIM(colonies, s_colony, "climate"),
    KORVANE_AIM(planets, s_planet_data, "colony_index"),
    KORVANE_AIM(planets, s_planet_data, "star_index"),
    KORVANE_AIM(planets, s_planet_data, "planet_type"),
    KORVANE_AIM(planets, s_planet_data, "size"),
    KORVANE_AIM(planets, s_planet_data, "gravity_class"),
    KORVANE_AIM(planets, s_planet_data, "climate"),
    KORVANE_AIM(planets, s_planet_data, "mineral_class"),
    KORVANE_AIM(planets, s_planet_data, "food_per_farmer"),
    KORVANE_AIM(planets, s_planet_data, "planet_special"),
    KORVANE_AIM(stars, s_star_data, "name"),
    KORVANE_AIM(stars, s_star_data, "owner"),
    KORVANE_AIM(stars, s_star_data, "system_special"),
    KORVANE_AIM(stars, s_star_data, "visited"),
    KORVANE_AIM(stars, s_star_data, "ignore_colony_ships"),
    KORVANE_AIM(stars, s_star_data, "colonize_player"),
    KORVANE_AIM(stars, s_star_data, "has_colony"),
    KORVANE_AIM(stars, s_star_data, "officer_index"),
    KORVANE_AIM(stars, s_star_data, "planet_index"),
    KORVANE_AIM(stars, s_star_data, "surrender_to"),
    KORVANE_AIM(leaders, s_leader_data, "name"),
    KORVANE_AIM(leaders, s_leader_data, "type"),
    KORVANE_AIM(leaders, s_leader_data, "general_skills"),
    KORVANE_AIM(leaders, s_leader_data, "special_skills"),
    KORVANE_AIM(leaders, s_leader_data, "tech_application"),
    KORVANE_AIM(leaders, s_leader_data, "location"),
    KORVANE_AIM(leaders, s_leader_data, "status"),
    KORVANE_AIM(leaders, s_leader_data, "player_index"),
    KORVANE_AIM(players, s_player, "name"),
    KORVANE_AIM(players, s_player, "race_name"),
    KORVANE_AIM(players, s_player, "eliminated"),
    KORVANE_AIM(players, s_player, "race"),
    KORVANE_AIM(players, s_player, "home_planet_id"),
    KORVANE_AIM(players, s_player, "settlers"),
    KORVANE_AIM(players, s_player, "tech_applications"),
    KORVANE_AIM(players, s_player, "contact"),
    KORVANE_AIM(players, s_player, "just_established_contact"),
    KORVANE_AIM(players, s_player, "n_times_established_contact"),
    KORVANE_AIM(players, s_player, "within_range"),
    KORVANE_AIM(players, s_player, "relations"),
    KORVANE_AIM(players, s_player, "base_relations"),
    KORVANE_AIM(players, s_player, "profile"),
    KORVANE_AIM(players, s_player, "evolutionary_upgrade"),
    KORVANE_AIM(players, s_player, "picked_evolutionary_upgrade"),
    KORVANE_AIM(players, s_player, "surrender_to"),
    KORVANE_AIM(ships, s_ship_data, "d.name"),
    KORVANE_AIM(ships, s_ship_data, "d.previous_owner"),
    KORVANE_AIM(ships, s_ship_data, "owner"),
    KORVANE_AIM(ships, s_ship_data, "status"),
    KORVANE_AIM(ships, s_ship_data, "location"),
    KORVANE_AIM(ships, s_ship_data, "officer_index"),
};

// Fields of a species record.
inline constexpr std::array species_fields = {
    aim<s_species>("s_species.name", species_section, "name"),
    aim<s_species>("s_species.race_name", species_section, "race_name"),
    aim<s_species>("s_species.personality", species_section, "personality"),
    aim<s_species>("s_species.objectives", species_section, "objectives"),
    aim<s_species>("s_species.alt_personality", species_section, "alt_personality"),
    aim<s_species>("s_species.alt_objectives", species_section, "alt_objectives"),
    aim<s_species>("s_species.profile", species_section, "profile"),
    aim<s_species>("s_species.picked_evolutionary_upgrade", species_section, "picked_evolutionary_upgrade"),
};

#undef KORVANE_AIM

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
