// The limits of the saved game and the species catalogue, each named once,
// and where every section of the saved game starts. The saved game is twelve
// pieces back to back with no gaps; every record slot is present whether or
// not it is in use.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace korvane {

// ---- Limits --------------------------------------------------------------

inline constexpr std::size_t save_file_size = 208000;  // the whole saved game

inline constexpr std::size_t colony_count = 250;            // colony slots in the file
inline constexpr std::size_t planet_count = 360;            // planet slots in the file
inline constexpr std::size_t star_count = 72;               // star slots in the file
inline constexpr std::size_t leader_count = 67;             // leader records in the file
inline constexpr std::size_t player_count = 8;              // player slots 0..7
inline constexpr std::size_t ship_count = 500;              // ship slots in the file
inline constexpr std::size_t species_count = 20;            // records of the species catalogue
inline constexpr std::size_t tech_application_count = 212;  // application numbers 0..211

// At the start of a game each player has one colony, its home: a game at its
// start has no more colonies than this.
inline constexpr std::size_t home_colony_count = player_count;

// How many leading records of a streamed section a pass holds at once; the
// rest are copied through unchanged, in pieces of whole records.
inline constexpr std::size_t held_colony_count = 10;
inline constexpr std::size_t held_ship_count = 100;

// ---- Record sizes ----------------------------------------------------------

inline constexpr std::size_t count_word_size = 2;         // planet_n, star_n, player_n, ship_n: signed 16-bit
inline constexpr std::size_t header_record_size = 605;    // s_save_start
inline constexpr std::size_t colony_record_size = 361;    // s_colony
inline constexpr std::size_t planet_record_size = 17;     // s_planet_data
inline constexpr std::size_t star_record_size = 113;      // s_star_data
inline constexpr std::size_t leader_record_size = 59;     // s_leader_data
inline constexpr std::size_t player_record_size = 3753;   // s_player
inline constexpr std::size_t ship_record_size = 129;      // s_ship_data
inline constexpr std::size_t trailer_record_size = 4404;  // s_save_end
inline constexpr std::size_t species_record_size = 71;    // s_species

inline constexpr std::size_t species_file_size = species_count * species_record_size;

// ---- Sections of the saved game, in file order ----------------------------

inline constexpr std::size_t header_offset = 0;
inline constexpr std::size_t colonies_offset = header_offset + header_record_size;
inline constexpr std::size_t colonies_size = colony_count * colony_record_size;
inline constexpr std::size_t planet_n_offset = colonies_offset + colonies_size;
inline constexpr std::size_t planets_offset = planet_n_offset + count_word_size;
inline constexpr std::size_t planets_size = planet_count * planet_record_size;
inline constexpr std::size_t star_n_offset = planets_offset + planets_size;
inline constexpr std::size_t stars_offset = star_n_offset + count_word_size;
inline constexpr std::size_t stars_size = star_count * star_record_size;
inline constexpr std::size_t leaders_offset = stars_offset + stars_size;
inline constexpr std::size_t leaders_size = leader_count * leader_record_size;
inline constexpr std::size_t player_n_offset = leaders_offset + leaders_size;
inline constexpr std::size_t players_offset = player_n_offset + count_word_size;
inline constexpr std::size_t players_size = player_count * player_record_size;
inline constexpr std::size_t ship_n_offset = players_offset + players_size;
inline constexpr std::size_t ships_offset = ship_n_offset + count_word_size;
inline constexpr std::size_t ships_size = ship_count * ship_record_size;
inline constexpr std::size_t trailer_offset = ships_offset + ships_size;

// The section starts as the file format fixes them; a wrong size or count
// above shows up here.
static_assert(colonies_offset == 605);
static_assert(colonies_size == 90250);
static_assert(planet_n_offset == 90855);
static_assert(planets_offset == 90857);
static_assert(planets_size == 6120);
static_assert(star_n_offset == 96977);
static_assert(stars_offset == 96979);
static_assert(stars_size == 8136);
static_assert(leaders_offset == 105115);
static_assert(leaders_size == 3953);
static_assert(player_n_offset == 109068);
static_assert(players_offset == 109070);
static_assert(players_size == 30024);
static_assert(ship_n_offset == 139094);
static_assert(ships_offset == 139096);
static_assert(ships_size == 64500);
static_assert(trailer_offset == 203596);
static_assert(trailer_offset + trailer_record_size == save_file_size);
static_assert(species_file_size == 1420);

static_assert(held_colony_count <= colony_count && held_ship_count <= ship_count);

// ---- The section table -------------------------------------------------------

// One piece of the saved game: `count` records of `record_size` bytes from
// `offset`. A count word is a piece of its own, one record of two bytes, and
// belongs to the records after it.
struct Section {
    std::string_view name;
    std::size_t offset;
    std::size_t record_size;
    std::size_t count;

    constexpr std::size_t size() const noexcept { return record_size * count; }
    constexpr std::size_t end() const noexcept { return offset + size(); }
};

// The pieces of the saved game in file order, each indexed by its SectionId.
enum class SectionId : std::size_t {
    header,
    colonies,
    planet_n,
    planets,
    star_n,
    stars,
    leaders,
    player_n,
    players,
    ship_n,
    ships,
    trailer,
};

inline constexpr std::array<Section, 12> sections = {{
    {"header", header_offset, header_record_size, 1},
    {"colonies", colonies_offset, colony_record_size, colony_count},
    {"planet_n", planet_n_offset, count_word_size, 1},
    {"planets", planets_offset, planet_record_size, planet_count},
    {"star_n", star_n_offset, count_word_size, 1},
    {"stars", stars_offset, star_record_size, star_count},
    {"leaders", leaders_offset, leader_record_size, leader_count},
    {"player_n", player_n_offset, count_word_size, 1},
    {"players", players_offset, player_record_size, player_count},
    {"ship_n", ship_n_offset, count_word_size, 1},
    {"ships", ships_offset, ship_record_size, ship_count},
    {"trailer", trailer_offset, trailer_record_size, 1},
}};

constexpr const Section& section(SectionId id) noexcept { return sections[static_cast<std::size_t>(id)]; }

// The pieces follow one another with no gap and fill the file.
consteval bool sections_fill_the_file() {
    std::size_t at = 0;
    for (const Section& s : sections) {
        if (s.offset != at) return false;
        at = s.end();
    }
    return at == save_file_size;
}
static_assert(sections_fill_the_file());
static_assert(section(SectionId::trailer).offset == trailer_offset);

}  // namespace korvane
