// Synthetic start-of-game saved games and species catalogues, for tests, the
// fuzzer and the demo. Every byte the program carries through is filled with
// varied values, so byte-exact copying is really tested; the fields the
// program reads hold what a game saved on its first turn holds.
#pragma once

#include <array>
#include <cstdint>

#include "savegame/save_game.h"
#include "species/species.h"

namespace korvane {

struct SampleShape {
    std::int16_t star_n = 36;     // stars in use, star 0 being Orion
    std::int16_t planet_n = 300;  // planets in use; home planets may lie past 255
    std::int16_t ship_n = 60;     // ships in use, at most 88
    std::int8_t difficulty = 4;   // game_difficulty
};

// The least and the most of each bonus (profile bytes 1..9) among the species
// of the catalogue that comes with Korvane: the sample races draw their
// bonuses within them, as their traits are 0 or 1, so a sample game's races
// look like the game's. The tools' tests hold this table to the catalogue.
struct BonusRange {
    int least, most;
};
inline constexpr std::array<BonusRange, 9> catalogue_bonus_ranges = {{
    {-50, 100},  // pop growth
    {-1, 2},     // food
    {-1, 2},     // production
    {-1, 2},     // research
    {0, 1},      // tax
    {0, 50},     // ship defense
    {-20, 20},   // ship attack
    {-10, 20},   // ground combat
    {-10, 20},   // spying
}};

// A start-of-game saved game: eight players, each with one home colony, home
// star and home planet, plus Orion with its Guardian, monsters and ships.
SaveGame make_sample_game(std::uint32_t seed, const SampleShape& shape = {});

// A catalogue of twenty species with varied profiles on the game's scales.
Catalogue make_sample_catalogue(std::uint32_t seed);

}  // namespace korvane
