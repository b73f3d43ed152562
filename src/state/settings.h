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

// Every setting is a signed byte; a flag is on when it is not 0.
struct Settings {
    std::int8_t lock = 0;                        // L: every feature off
    std::int8_t spec_lock = 0;                   // no species imposed
    std::int8_t tech_lock = 0;                   // technology lock table not applied
    std::int8_t homes = 1;                       // adjust home colonies and planets
    std::int8_t orion = 1;                       // draw a plan for Orion
    std::int8_t play = 1;                        // fewer players in permuted slots
    std::int8_t leaders = 1;                     // re-roll leader skills
    std::int8_t monst = 0;                       // remove space monsters
    std::int8_t artif = 0;                       // scatter artifacts
    std::int8_t gold = 0;                        // scatter gold
    std::int8_t gem = 0;                         // scatter gems
    std::int8_t buggin = 0;                      // D: print the settings summary
    std::int8_t raid_on_ants = 0;                // no raids from the xenons
    std::int8_t relations = 1;                   // draw new relations
    std::int8_t size_d = 0;                      // planet size delta, -2..2
    std::int8_t climate_d = 0;                   // climate delta, -3..3
    std::int8_t mineral_d = 0;                   // mineral delta, -2..2
    std::int8_t rename_o = 0;                    // give Orion a new name, remove its Guardian
    std::int8_t new_o_type = orion_planet_type;  // Orion planet's new type (asteroid_type: an asteroid)
    std::int8_t new_o_climate = top_climate;
    std::int8_t new_o_size = top_size;
    std::int8_t new_o_mineral = top_mineral;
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
