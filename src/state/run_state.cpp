/*
 * Settles what the final settings mean for the run state, and prints them as text.
 * apply_consequences undoes permutations the settings make pointless before it draws the Orion
 * plan, so those resets cost no draws. settings_summary only reads the state, so it shows the
 * Orion outcome only once the plan has been drawn.
 */
#include "state/run_state.h"

#include "platform/format.h"
#include "state/random.h"

namespace korvane {

void apply_consequences(RunState& state, Random& random) {
    Settings& s = state.settings;
    if (!s.impose_species) state.species_of_slot.fill(no_species);
    if (!s.reduce_players) {
        state.players_in_play = player_count;
        // The two tables are inverses of each other, so they are reset together.
        state.slot_of_old = state.old_of_slot = identity_slots;
    }
    if (!s.plan_orion) return;
    const int k = random.draw(3);
    if (k == 2) s.rename_orion = true;
    if (k == 0) return;
    // The plan takes one draw for k 0, two for tails and five for heads; changing that or the
    // order shifts every later draw of the run.
    if (random.coin() == 1) {
        s.orion_type = orion_planet_type;
        s.orion_climate = static_cast<std::int8_t>(random.draw(climate_classes));
        s.orion_size = static_cast<std::int8_t>(random.draw(size_classes));
        s.orion_mineral = static_cast<std::int8_t>(random.draw(mineral_classes));
    } else {
        s.orion_type = asteroid_type;
    }
}

std::string settings_summary(const RunState& state) {
    const Settings& s = state.settings;
    std::string out;
    out += format(" size delta is %d. \n", s.size_delta);
    out += format(" climate delta is %d. \n", s.climate_delta);
    out += format(" mineral delta is %d. \n", s.mineral_delta);
    if (s.adjust_homes) out += " will modify species homeworlds. \n";
    if (s.add_artifacts) out += " increase in artifacts. \n";
    if (s.add_gems) out += " increase in gems. \n";
    if (s.add_gold) out += " increase in gold. \n";
    if (s.remove_monsters) out += " space monsters will be removed. \n";
    // The number printed as species is players_in_play.
    if (s.reduce_players) out += format(" # species is %d. \n", state.players_in_play);
    if (s.plan_orion) {
        out += " might modify orion. \n";
        if (s.rename_orion) out += " orion will be renamed \n";
        if (s.orion_type == asteroid_type) out += " Orion is now an asteroid \n";
    }
    return out;
}

}  // namespace korvane
