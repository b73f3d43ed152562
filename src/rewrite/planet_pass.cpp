#include "rewrite/planet_pass.h"

#include <cstdint>
#include <span>
#include <string>

#include "platform/format.h"
#include "rewrite/byte_math.h"
#include "rewrite/home_climate.h"
#include "rewrite/in_use.h"
#include "rewrite/star_pass.h"
#include "savegame/codes.h"

namespace korvane {

namespace {

using Planets = std::span<s_planet_data>;
using Stars = std::span<s_star_data>;

// One free planet in this many wins each of the artifact, gem and gold draws.
constexpr int special_odds = 4;

// Home planets are never smaller than this.
constexpr int smallest_home_size = 1;

// What an imposed species' traits make of its home planet.
constexpr std::int8_t large_home_size = 3;
constexpr std::int8_t rich_home_minerals = 3;

// A dropped colony's planet becomes an asteroid, then the second kind, on a
// 0 of one draw in this many each.
constexpr int dropped_odds = 3;

void set_climate(s_planet_data& planet, std::int8_t climate) noexcept {
    planet.climate = climate;
    planet.food_per_farmer = food_of(climate);
}

std::int8_t draw8(Random& random, int n) noexcept { return static_cast<std::int8_t>(random.draw(n)); }

// A fresh planet: no special, then climate, size and minerals on three
// draws in that order.
void reroll(s_planet_data& planet, Random& random) {
    planet.planet_special = no_special;
    set_climate(planet, draw8(random, climate_classes));
    planet.size = draw8(random, size_classes);
    planet.mineral_class = draw8(random, mineral_classes);
}

// The star a planet belongs to, or nothing when its index names no star in
// use: such a planet has no monsters to re-roll it and no star to mark.
s_star_data* star_of(const s_planet_data& planet, Stars stars) noexcept {
    const int k = planet.star_index;
    return (k >= 0 && k < static_cast<int>(stars.size())) ? &stars[static_cast<std::size_t>(k)] : nullptr;
}

// A planet the colony pass named, or nothing when the number is not a
// planet in use.
s_planet_data* planet_numbered(int number, Planets planets) noexcept {
    return (number >= 0 && number < static_cast<int>(planets.size())) ? &planets[static_cast<std::size_t>(number)]
                                                                      : nullptr;
}

Outcome check_counts(std::int16_t planet_n, std::int16_t star_n) {
    if (planet_n > static_cast<int>(planet_count))
        return stop_with(format(" n_planets = %d \n", planet_n) +
                         format(" A saved game holds no more than %d planets \n", static_cast<int>(planet_count)));
    if (star_n > static_cast<int>(star_count))
        return stop_with(format(" n_stars = %d \n", star_n) +
                         format(" A saved game holds no more than %d stars \n", static_cast<int>(star_count)));
    return std::nullopt;
}

// ---- Home planet fitting ----------------------------------------------------------

template <class Change>
void fit_listed(const PlanetList& list, Planets planets, Change change) {
    for (const std::int16_t number : list.items()) {
        if (s_planet_data* p = planet_numbered(number, planets)) change(*p);
    }
}

void fit_home_planets(Planets planets, const RunState& state) {
    fit_listed(state.homes.artifact_planets, planets, [](s_planet_data& p) { p.planet_special = artifacts_special; });
    fit_listed(state.homes.large_planets, planets, [](s_planet_data& p) { p.size = large_home_size; });
    fit_listed(state.homes.rich_planets, planets, [](s_planet_data& p) { p.mineral_class = rich_home_minerals; });
    fit_listed(state.homes.low_g_planets, planets, [](s_planet_data& p) { p.gravity_class = low_gravity; });
    fit_listed(state.homes.normal_g_planets, planets, [](s_planet_data& p) { p.gravity_class = normal_gravity; });
}

// ---- The terran planet --------------------------------------------------------------

void make_terran(Planets planets, const RunState& state) {
    if (state.homes.terran_planet == 0) return;  // planet 0 stands for none
    if (s_planet_data* p = planet_numbered(state.homes.terran_planet, planets)) set_climate(*p, lowest_home_climate);
}

// ---- First planet sweep -------------------------------------------------------------

// The Orion planet takes the run's plan in every run, whatever plan_orion says.
void reset_orion_planet(s_planet_data& planet, const RunState& state) {
    const Settings& settings = state.settings;
    if (planet.star_index != orion_star || planet.planet_type != orion_planet_type) return;
    planet.planet_type = settings.orion_type;
    set_climate(planet, settings.orion_climate);
    planet.size = settings.orion_size;
    planet.mineral_class = settings.orion_mineral;
    planet.planet_special = no_special;
}

// A draw of one in special_odds, made whenever the flag is on, so the
// sequence of draws does not depend on the specials already there.
bool wins_special(bool wanted, Random& random) { return wanted && random.draw(special_odds) == 0; }

// A free planet: monsters, the deltas, then artifacts, gems and gold.
void shift_free_planet(s_planet_data& planet, s_star_data* star, const RunState& state, Random& random) {
    const Settings& s = state.settings;
    if (s.remove_monsters && star != nullptr && star->system_special == space_monsters_special) reroll(planet, random);

    planet.size = shifted(planet.size, s.size_delta, 0, top_size);
    set_climate(planet, shifted(planet.climate, s.climate_delta, 0, top_climate));
    planet.mineral_class = shifted(planet.mineral_class, s.mineral_delta, 0, top_mineral);

    // Marking the star as well keeps a star to one artifact planet.
    if (wins_special(s.add_artifacts, random) && planet.planet_special == no_special && star != nullptr &&
        star->system_special == no_special) {
        star->system_special = artifacts_special;
        planet.planet_special = artifacts_special;
    }
    if (wins_special(s.add_gems, random) && planet.planet_special == no_special) planet.planet_special = gems_special;
    if (wins_special(s.add_gold, random) && planet.planet_special == no_special) planet.planet_special = gold_special;
}

// A home planet: the deltas only, with no draws.
void shift_home_planet(s_planet_data& planet, const RunState& state) {
    const Settings& s = state.settings;
    planet.size = shifted(planet.size, s.size_delta, smallest_home_size, top_size);
    const HomeClimate moved = moved_home_climate(planet.climate, s.climate_delta);
    planet.climate = moved.climate;
    planet.food_per_farmer = food_of(moved.food_class);
    planet.mineral_class = shifted(planet.mineral_class, s.mineral_delta, 0, top_mineral);
}

void first_planet_sweep(Planets planets, Stars stars, const RunState& state, Random& random) {
    for (s_planet_data& p : planets) {
        reset_orion_planet(p, state);
        // Any value but -1 counts as a colony, as the colony section holds it.
        if (p.colony_index == no_colony) {
            shift_free_planet(p, star_of(p, stars), state, random);
        } else if (state.settings.adjust_homes) {
            shift_home_planet(p, state);
        }
    }
}

// ---- Second planet sweep ------------------------------------------------------------

// The colony's position in the output. Only the home colonies 0..7 exist at
// the start of a game; a planet naming any other position names a colony
// that is not in the output, as a dropped one is not.
std::int16_t new_colony_position(std::int16_t old, const RunState& state) noexcept {
    if (old < 0 || old >= static_cast<int>(state.homes.colony_index.size())) return no_colony;
    return state.homes.colony_index[static_cast<std::size_t>(old)];
}

// A dropped colony's planet: an asteroid, else the second kind, else a fresh
// planet; the first two keep every other value.
void leave_dropped_planet(s_planet_data& planet, Random& random) {
    if (random.draw(dropped_odds) == 0) {
        planet.planet_type = asteroid_type;
    } else if (random.draw(dropped_odds) == 0) {
        planet.planet_type = second_kind_type;
    } else {
        reroll(planet, random);
    }
}

// Colonies renumbered to their output positions; dropped colonies leave their planets changed.
void second_planet_sweep(Planets planets, const RunState& state, Random& random) {
    for (s_planet_data& p : planets) {
        if (p.colony_index == no_colony) continue;
        p.colony_index = new_colony_position(p.colony_index, state);
        if (p.colony_index == no_colony) leave_dropped_planet(p, random);
    }
}

}  // namespace

StagePassed planet_star_stage(std::int16_t planet_n, PlanetTable& planet, std::int16_t star_n, StarTable& star,
                              const RunState& state, Random& random) {
    if (Outcome stop = check_counts(planet_n, star_n)) return {stop, state.names_taken};
    const Planets planets = in_use(planet, planet_n);
    const Stars stars = in_use(star, star_n);

    fit_home_planets(planets, state);
    make_terran(planets, state);
    first_planet_sweep(planets, stars, state, random);
    const std::int16_t taken = star_first_rules(star_n, star, state, random);
    second_planet_sweep(planets, state, random);
    return {std::nullopt, star_second_sweep(star_n, star, state, taken)};
}

}  // namespace korvane
