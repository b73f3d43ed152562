// The run settings: defaults, random draws, command-line letters and their
// consequences, and the settings summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "savegame/codes.h"

namespace korvane {

class Random;
struct RunState;

// What a run changes. A flag is a bool; the deltas and Orion's planet are
// the values the passes use.
struct Settings {
    bool all_features_off = false;    // L: every random feature off, both locks on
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

// Applies the letters of the arguments after the program name. The arguments
// are upper-cased in place.
void apply_letters(Settings& settings, std::vector<std::string>& args);

// The consequences of the letters for the permutations, then the Orion plan.
void apply_consequences(RunState& state, Random& random);

// The summary that the letter D asks for.
std::string settings_summary(const RunState& state);

}  // namespace korvane
