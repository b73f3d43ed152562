// Hand-built planet and star records for the tests of the planet-and-star
// stage: every byte a rule does not name holds a varied value, so a test can
// compare whole record images and catch a rule that touches too much.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rewrite/planet_pass.h"
#include "savegame/record.h"
#include "savegame/text.h"
#include "state/run_state.h"
#include "support/record_bytes.h"

namespace korvane::test_support {

// The old name every fixture star carries: 13 letters, so a shorter new name
// leaves a visible tail.
inline constexpr std::string_view old_star_name = "Abcdefghijklm";

// A run state in which no rule of the stage changes anything: every flag and
// delta off, identity slot order, every colony kept in place, names taken in
// table order.
inline RunState quiet_state() {
    RunState state;
    state.settings.adjust_homes = false;
    state.settings.plan_orion = false;
    state.settings.reduce_players = false;
    return state;
}

template <Record R>
void fill_pattern(R& record, int seed) {
    auto image = image_of(record);
    const auto base = static_cast<std::size_t>(seed) * 31;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::byte>((base + i * 7 + 1) & 0xFF);
}

// A free planet of star 1, of a kind the Orion rule does not match, with
// food consistent with its climate.
inline s_planet_data plain_planet(int seed) {
    s_planet_data p;
    fill_pattern(p, seed);
    p.colony_index = -1;
    p.star_index = 1;
    p.planet_type = 5;
    p.size = 2;
    p.climate = 4;
    p.food_per_farmer = food_table[4];
    p.mineral_class = 2;
    p.planet_special = 0;
    return p;
}

// An unsettled star with no special; its masks hold whatever the pattern gave.
inline s_star_data plain_star(int seed) {
    s_star_data s;
    fill_pattern(s, 1000 + seed);
    set_text(s.name, old_star_name);
    s.owner = -1;
    s.colonize_player = -1;
    s.system_special = 0;
    return s;
}

// Both tables, filled with plain records, and a quiet run state.
struct Galaxy {
    PlanetTable planet{};
    StarTable star{};
    std::int16_t planet_n = 4;
    std::int16_t star_n = 3;
    RunState state = quiet_state();

    Galaxy() {
        for (std::size_t i = 0; i < planet.size(); ++i) planet[i] = plain_planet(static_cast<int>(i));
        for (std::size_t j = 0; j < star.size(); ++j) star[j] = plain_star(static_cast<int>(j));
    }

    // The stage as the run driver runs it: the count of names it hands on is
    // kept in the run state.
    Outcome run(Random& random) {
        const StagePassed passed = planet_star_stage(planet_n, planet, star_n, star, state, random);
        if (!passed.stop) state.names_taken = passed.names_taken;
        return passed.stop;
    }
};

// The index of the first record of `actual` that differs from `expected`, or -1.
template <class Table>
int first_changed_record(const Table& actual, const Table& expected) {
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (first_difference(actual[i], expected[i]) != -1) return static_cast<int>(i);
    return -1;
}

}  // namespace korvane::test_support
