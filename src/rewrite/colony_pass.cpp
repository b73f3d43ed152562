#include "rewrite/colony_pass.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/format.h"
#include "rewrite/byte_math.h"
#include "rewrite/home_climate.h"
#include "savegame/codes.h"

namespace korvane {

namespace {

constexpr std::size_t empty_template = 9;  // copied into every empty output position

// Home colonies' industry is moved within these values.
constexpr std::int8_t lowest_industry = 1;
constexpr std::int8_t highest_industry = 5;

// Records 8 and 9 must be empty: record 9 is copied into every empty output
// position, so a colony in either would be copied or lost.
Outcome check_spare_records(const HeldColonies& colony) {
    for (std::size_t position = home_colony_count; position < colony.size(); ++position) {
        if (auto stop = check_tail_colony(colony[position], static_cast<int>(position))) return stop;
    }
    return std::nullopt;
}

// A reduced game needs every one of the eight players, so a home colony
// without a valid owner cannot be renumbered. A game kept at its own players
// simply drops such a colony (see renumber_homes).
Outcome check_home_owners(const HeldColonies& colony, const Settings& settings) {
    if (!settings.reduce_players) return std::nullopt;
    for (std::size_t position = 0; position < home_colony_count; ++position) {
        if (is_player_slot(colony[position].owner)) continue;
        return stop_with(format(" home colony %d has no owner \n", static_cast<int>(position)) +
                         format(" This utility is meant for games with %d players;", static_cast<int>(player_count)) +
                         " use the p parameter for fewer. \n");
    }
    return std::nullopt;
}

// Moves the home climate into the home range and shifts industry by the
// mineral delta.
void adjust_home(s_colony& home, const RunState& state) {
    const HomeClimate moved = moved_home_climate(home.climate, state.settings.climate_delta);
    home.climate = moved.climate;
    home.food2_per_farmer = food2_of(moved.food_class);
    home.industry_per_worker =
        shifted(home.industry_per_worker, state.settings.mineral_delta, lowest_industry, highest_industry);
}

// Notes the home planet for the planet pass, which fits it to the imposed
// species; a terran home becomes class 8 and is remembered as such.
void note_home_planet(s_colony& home, const s_species& species, HomePlanets& homes) {
    const std::int16_t planet = home.planet;
    if (species.profile.low_g_world != 0)
        homes.low_g_planets.append(planet);
    else
        homes.normal_g_planets.append(planet);
    if (home.climate == terran_climate) {
        home.climate = lowest_home_climate;
        home.food2_per_farmer = food2_of(lowest_home_climate);
        homes.terran_planet = planet;
    }
    if (species.profile.rich_home_world != 0) homes.rich_planets.append(planet);
    if (species.profile.ancient_home_world != 0) homes.artifact_planets.append(planet);
    if (species.profile.large_home_world != 0) homes.large_planets.append(planet);
}

// Writes the kept home colonies packed from position 0, in their old order,
// and returns how many there are. Each record is read before anything is
// written to its position, so `out` may be `colony` itself.
std::size_t renumber_homes(const HeldColonies& colony, const RunState& state, HeldColonies& out, HomePlanets& homes) {
    std::size_t written = 0;
    for (std::size_t k = 0; k < home_colony_count; ++k) {
        s_colony home = colony[k];
        // Every home record is adjusted, whatever its owner; one that is then
        // dropped is never written, so this is not seen.
        if (state.settings.adjust_homes) adjust_home(home, state);
        homes.colony_index[k] = static_cast<std::int8_t>(no_colony);
        if (!is_player_slot(home.owner)) continue;  // only with reduce_players off: dropped
        home.owner = state.slot_of_old[static_cast<std::size_t>(home.owner)];
        if (!in_play(home.owner, state)) continue;
        if (const s_species* species = imposed_species(state, home.owner)) note_home_planet(home, *species, homes);
        homes.colony_index[k] = static_cast<std::int8_t>(written);
        out[written++] = home;
    }
    return written;
}

}  // namespace

ColoniesPassed colony_pass(const HeldColonies& colony, const RunState& state, HeldColonies& out) {
    if (auto stop = check_spare_records(colony)) return {stop, {}};
    if (auto stop = check_home_owners(colony, state.settings)) return {stop, {}};
    const s_colony empty = colony[empty_template];  // as read, before out (maybe colony) changes
    ColoniesPassed passed;
    const std::size_t written = renumber_homes(colony, state, out, passed.homes);
    for (std::size_t position = written; position < out.size(); ++position) out[position] = empty;
    return passed;
}

Outcome check_tail_colony(const s_colony& record, int position) {
    if (record.owner == no_player) return std::nullopt;
    const int most = static_cast<int>(home_colony_count);
    return stop_with(format(" more than %d colonies !", most) +
                         format(" found colony %d on planet %d \n", position, static_cast<int>(record.planet)) +
                         " At the start of a game there should" + format(" be no more than %d\n!!!", most),
                     CheckFinding::past_first_turn);
}

}  // namespace korvane
