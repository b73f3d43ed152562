// The first and last records of the saved game: the header, which the header
// pass checks and edits, and the trailer, which is copied unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "savegame/fields.h"
#include "savegame/layout.h"
#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {

// Fixes the byte layout of a saved game's first and last records, so that a record's image and its
// struct match byte for byte. Multi-byte numbers use the little-endian byte types, which lets them
// sit at odd offsets without padding. Beside each struct stands a table of its members, and the
// build stops if a member moves, drops out of the table or changes the record's size. The Antaran
// record and its table come before the trailer, whose own table takes them in as the parts of one
// field.
struct s_save_start {
    le16 version;
    le16 huh;
    // When all 35 bytes are used there is no closing zero, and the next byte already belongs to
    // game_type, so a reader has to stop at the array's length.
    bytes_n<35> description;  // text, printed by the header pass; may fill all 35 bytes
    // Begins at odd offset 39 (4 + 35). A plain std::int16_t would normally be aligned to 40 and
    // push every later field out of place.
    le16 game_type;           // 0 for a single-player game, anything else draws a warning
    std::int8_t end_of_turn_summary;
    std::int8_t end_of_turn_wait;
    std::int8_t random_events;
    std::int8_t enemy_moves;
    std::int8_t expanding_help;
    std::int8_t auto_select_ships;
    std::int8_t animations_on;
    std::int8_t auto_select_colony;
    std::int8_t show_relocation_lines;
    std::int8_t show_gnn_report;
    std::int8_t auto_delete_tg_housing;
    std::int8_t auto_saves;
    std::int8_t only_show_serious_turn_summary_r;
    std::int8_t ship_initiative;
    std::int8_t option_14;
    std::int8_t option_15;
    std::int8_t option_16;
    std::int8_t sound_fx_on;
    std::int8_t sound_fx_level;
    std::int8_t music_on;
    std::int8_t music_level;
    std::int8_t active_save_slot;
    // Unsigned, unlike the single-byte settings around it: byte 0xFF reads as 255 here and as -1
    // in those.
    std::uint8_t multi_player_game_type;
    bytes_n<9> net_game_name;
    bytes_n<131> modem_settings;
    bytes_n<11> modem_init_string;
    bytes_n<11> oddstuff;
    std::int8_t combat_speed_flag;
    std::int8_t combat_legal_moves_flag;
    std::int8_t combat_msl_impact_flag;
    std::int8_t combat_shield_arcs_flag;
    std::int8_t combat_grid_flag;
    bytes_n<25> filler1;
    std::int8_t language;
    std::int8_t xenons_exist_flag;  // cleared when remove_xenon_raids is set
    std::int8_t game_difficulty;    // 3 hard, 4 impossible; copied to the run's level
    std::int8_t number_of_players;
    std::int8_t galaxy_size;
    std::int8_t galaxy_age;
    std::int8_t strategic_combat_flag;
    std::int8_t starting_civilization_level;
    // Comparing only the low halves would take 0x00010005 and 0x00020005 for the same seed.
    le_u32 start_of_game_seed;  // must equal random_seed, compared as whole 32-bit values
    le16 sound_toggle;
    le16 mouse_driver;
    le16 release_version;
    // Ten rows of 20 bytes, 274 up to 474. For locate, "dummya[3]" is the 20 bytes at 334 and
    // "dummya[3][5]" the single byte at 339.
    std::array<bytes_n<20>, 10> dummya;
    le16_n<10> dummyb;
    le16_n<10> dummyc;
    bytes_n<10> dummyd;
    bytes_n<75> filler2;
    le_u32 random_seed;         // the host game's current seed
    le16 current_colony_count;  // colonies in the game, at most 8 at the start; players_in_play when reduce_players is
                                // set
};

// The last field starts at 603 and takes two bytes, so the record is 605 bytes long. The coverage
// check below compares the table only with the struct itself; this line ties both to the layout's
// size.
static_assert(sizeof(s_save_start) == header_record_size);
static_assert(Record<s_save_start>);
// The array length has to follow the number of entries: one entry too many does not compile, and
// one too few leaves a blank Field with offset 0 at the end, which the coverage check rejects.
template <>
inline constexpr std::array<Field, 56> fields_of<s_save_start> = {{
    KORVANE_FIELD(s_save_start, version, 0),
    KORVANE_FIELD(s_save_start, huh, 2),
    KORVANE_FIELD(s_save_start, description, 4),
    KORVANE_FIELD(s_save_start, game_type, 39),
    KORVANE_FIELD(s_save_start, end_of_turn_summary, 41),
    KORVANE_FIELD(s_save_start, end_of_turn_wait, 42),
    KORVANE_FIELD(s_save_start, random_events, 43),
    KORVANE_FIELD(s_save_start, enemy_moves, 44),
    KORVANE_FIELD(s_save_start, expanding_help, 45),
    KORVANE_FIELD(s_save_start, auto_select_ships, 46),
    KORVANE_FIELD(s_save_start, animations_on, 47),
    KORVANE_FIELD(s_save_start, auto_select_colony, 48),
    KORVANE_FIELD(s_save_start, show_relocation_lines, 49),
    KORVANE_FIELD(s_save_start, show_gnn_report, 50),
    KORVANE_FIELD(s_save_start, auto_delete_tg_housing, 51),
    KORVANE_FIELD(s_save_start, auto_saves, 52),
    KORVANE_FIELD(s_save_start, only_show_serious_turn_summary_r, 53),
    KORVANE_FIELD(s_save_start, ship_initiative, 54),
    KORVANE_FIELD(s_save_start, option_14, 55),
    KORVANE_FIELD(s_save_start, option_15, 56),
    KORVANE_FIELD(s_save_start, option_16, 57),
    KORVANE_FIELD(s_save_start, sound_fx_on, 58),
    KORVANE_FIELD(s_save_start, sound_fx_level, 59),
    KORVANE_FIELD(s_save_start, music_on, 60),
    KORVANE_FIELD(s_save_start, music_level, 61),
    KORVANE_FIELD(s_save_start, active_save_slot, 62),
    KORVANE_FIELD(s_save_start, multi_player_game_type, 63),
    KORVANE_FIELD(s_save_start, net_game_name, 64),
    KORVANE_FIELD(s_save_start, modem_settings, 73),
    KORVANE_FIELD(s_save_start, modem_init_string, 204),
    KORVANE_FIELD(s_save_start, oddstuff, 215),
    KORVANE_FIELD(s_save_start, combat_speed_flag, 226),
    KORVANE_FIELD(s_save_start, combat_legal_moves_flag, 227),
    KORVANE_FIELD(s_save_start, combat_msl_impact_flag, 228),
    KORVANE_FIELD(s_save_start, combat_shield_arcs_flag, 229),
    KORVANE_FIELD(s_save_start, combat_grid_flag, 230),
    KORVANE_FIELD(s_save_start, filler1, 231),
    KORVANE_FIELD(s_save_start, language, 256),
    KORVANE_FIELD(s_save_start, xenons_exist_flag, 257),
    KORVANE_FIELD(s_save_start, game_difficulty, 258),
    KORVANE_FIELD(s_save_start, number_of_players, 259),
    KORVANE_FIELD(s_save_start, galaxy_size, 260),
    KORVANE_FIELD(s_save_start, galaxy_age, 261),
    KORVANE_FIELD(s_save_start, strategic_combat_flag, 262),
    KORVANE_FIELD(s_save_start, starting_civilization_level, 263),
    KORVANE_FIELD(s_save_start, start_of_game_seed, 264),
    KORVANE_FIELD(s_save_start, sound_toggle, 268),
    KORVANE_FIELD(s_save_start, mouse_driver, 270),
    KORVANE_FIELD(s_save_start, release_version, 272),
    KORVANE_FIELD(s_save_start, dummya, 274),
    KORVANE_FIELD(s_save_start, dummyb, 474),
    KORVANE_FIELD(s_save_start, dummyc, 494),
    KORVANE_FIELD(s_save_start, dummyd, 514),
    KORVANE_FIELD(s_save_start, filler2, 524),
    KORVANE_FIELD(s_save_start, random_seed, 599),
    KORVANE_FIELD(s_save_start, current_colony_count, 603),
}};
// Entries must stand in layout order: two swapped lines fail here even though each carries its
// right offset.
static_assert(covers_record<s_save_start>(fields_of<s_save_start>));

// Antaran attack state, inside the trailer; copied unchanged.
struct s_antarans {
    le16 invasion_chance;
    le16 off_resource_level;
    le16 def_resource_level;
    // Nine two-byte counts take 18 bytes, so the three arrays start at 6, 24 and 42 and the next
    // field at 60.
    le16_n<9> n_def_ships;
    le16_n<9> n_off_ships;
    le16_n<9> n_off_ships_deployed;
    le16 conquered;
    le16 last_invasion_date;
    std::int8_t displayed_report;
};

// 3 * 2 + 3 * 18 + 2 * 2 + 1 = 65.
static_assert(sizeof(s_antarans) == 65);
static_assert(Record<s_antarans>);
// Must be declared before the trailer's table, since a record held as a field is refused while its
// own table is empty.
template <>
inline constexpr std::array<Field, 9> fields_of<s_antarans> = {{
    KORVANE_FIELD(s_antarans, invasion_chance, 0),
    KORVANE_FIELD(s_antarans, off_resource_level, 2),
    KORVANE_FIELD(s_antarans, def_resource_level, 4),
    KORVANE_FIELD(s_antarans, n_def_ships, 6),
    KORVANE_FIELD(s_antarans, n_off_ships, 24),
    KORVANE_FIELD(s_antarans, n_off_ships_deployed, 42),
    KORVANE_FIELD(s_antarans, conquered, 60),
    KORVANE_FIELD(s_antarans, last_invasion_date, 62),
    KORVANE_FIELD(s_antarans, displayed_report, 64),
}};
static_assert(covers_record<s_antarans>(fields_of<s_antarans>));

// The trailer, copied unchanged.
struct s_save_end {
    le16 council_flag;
    le16 next_council_meeting_turn;
    le16_n<5> not_usedd;
    // Starts at 14 (2 + 2 + 10), so the path "ants.conquered" leads to trailer byte 14 + 60 = 74.
    s_antarans ants;
    // Fills 79 up to 4404, the record's end. As a named member it is part of the image and is
    // copied with the rest.
    bytes_n<4325> padd;
};

static_assert(sizeof(s_save_end) == trailer_record_size);
static_assert(Record<s_save_end>);
template <>
inline constexpr std::array<Field, 5> fields_of<s_save_end> = {{
    KORVANE_FIELD(s_save_end, council_flag, 0),
    KORVANE_FIELD(s_save_end, next_council_meeting_turn, 2),
    KORVANE_FIELD(s_save_end, not_usedd, 4),
    KORVANE_FIELD(s_save_end, ants, 14),
    KORVANE_FIELD(s_save_end, padd, 79),
}};
// For ants this checks only where the field starts and ends; the bytes inside it are covered by
// the Antaran record's own check.
static_assert(covers_record<s_save_end>(fields_of<s_save_end>));

}  // namespace korvane
