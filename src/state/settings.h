// The run settings: defaults, random draws and the command-line letters.
// What they make of the rest of the run state, and the settings summary,
// are the run state's (state/run_state.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/codes.h"

namespace korvane {

class Random;

// What a run changes. A flag is a bool; the deltas and Orion's planet are
// the values the passes use.
struct Settings {
    bool all_features_off = false;    // L: every random feature off, no species imposed, no technology lock
    bool impose_species = true;       // give computer players the matched species
    bool apply_tech_lock = true;      // take the technology lock table's applications out
    bool adjust_homes = true;         // adjust home colonies and planets
    bool plan_orion = true;           // draw a plan for Orion
    bool reduce_players = true;       // fewer players, in permuted slots
    bool reroll_leaders = true;       // re-roll leader skills
    bool remove_monsters = false;     // remove space monsters
    bool add_artifacts = false;       // scatter artifacts
    bool add_gold = false;            // scatter gold
    bool add_gems = false;            // scatter gems
    bool print_settings = false;      // D: print the settings summary
    bool remove_xenon_raids = false;  // no raids from the xenons
    bool redraw_relations = true;     // draw new relations
    std::int8_t size_delta = 0;       // planet size delta, -2..2
    std::int8_t climate_delta = 0;    // climate delta, -3..3
    std::int8_t mineral_delta = 0;    // mineral delta, -2..2
    bool rename_orion = false;        // give Orion a new name, remove its Guardian
    // The planet Orion's plan gives it: type (asteroid_type: an asteroid),
    // climate, size and mineral class.
    std::int8_t orion_type = orion_planet_type;
    std::int8_t orion_climate = top_climate;
    std::int8_t orion_size = top_size;
    std::int8_t orion_mineral = top_mineral;
};

// The nine setting draws, in their fixed order.
void draw_settings(Settings& settings, Random& random);

// The letters of the command line, in the order a run tests them: L before
// all others, then D to M. N, R, T and P switch their setting over each time
// they count; S, C and M set a delta from the signs of their argument.
inline constexpr std::string_view letter_table = "LDNRTZAHOPSCM";
inline constexpr std::string_view switching_letters = "NRTP";
inline constexpr std::string_view delta_letters = "SCM";

// What the arguments after the program name say, read as a run reads them,
// in either case. A letter counts once in an argument, however often it is
// there, and once for each argument that holds it.
struct LetterReading {
    // The letters of the table that change something, upper case, in table
    // order: a switching letter that counts an even number of times does not.
    std::string counted;
    // For S, C and M: the delta the last argument holding the letter sets
    // (-1 for a minus in it, +1 for a plus, else 0); none without the letter.
    std::array<std::optional<std::int8_t>, delta_letters.size()> deltas;
    // For each argument, its characters that mean nothing to a run, as given:
    // all but the letters of the table, and the signs of an argument that
    // holds no delta letter.
    std::vector<std::string> ignored;
};
LetterReading read_letters(const std::vector<std::string>& args);

// Applies the letters read; the run's settings are drawn before.
void apply_letters(Settings& settings, const LetterReading& letters);

// Applies the letters of the arguments after the program name. The arguments
// are upper-cased in place.
void apply_letters(Settings& settings, std::vector<std::string>& args);

}  // namespace korvane
