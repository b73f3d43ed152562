/*
 * Settles what a run changes, in three steps that build on each other. Random draws fill the
 * settings first, the command-line letters then override them, and the consequences bring the slot
 * and species tables into line before Orion's plan is drawn. The summary reads the finished state,
 * so it belongs after all three. The steps that draw share one generator, so adding, dropping or
 * moving a draw shifts the choices that follow it.
 */
#include "state/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/format.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {
namespace {

// A draw from 0 to 9 indexes these tables, and repeated entries set the odds: four of the ten
// sizes leave the planet size unchanged, while -2 and 2 have one entry each.
constexpr std::array<std::int8_t, 10> size_deltas = {-2, -1, -1, 0, 0, 0, 0, 1, 1, 2};
constexpr std::array<std::int8_t, 10> climate_deltas = {-3, -2, -1, -1, 0, 0, 1, 1, 2, 3};
constexpr std::array<std::int8_t, 10> mineral_deltas = size_deltas;

bool has(std::string_view arg, char c) { return arg.find(c) != std::string_view::npos; }

// S, C and M: 0, then -1 for a minus anywhere in the argument, then +1 for a plus.
std::int8_t delta_from(std::string_view arg) {
    std::int8_t d = 0;
    if (has(arg, '-')) d = -1;
    if (has(arg, '+')) d = 1;
    return d;
}

// True for remainders 0 and 1, two of the ten values.
bool chance_in_ten(Random& random) { return random.draw(10) <= 1; }

}  // namespace

// Each draw is taken whatever the earlier ones gave, which keeps the count at nine. The two coin
// flips overwrite their flags; the draws for raids, artifacts, gold and gems can only switch a
// flag on, so one that is already set stays set.
void draw_settings(Settings& s, Random& random) {
    s.adjust_homes = random.coin() == 1;
    s.remove_monsters = random.coin() == 1;
    if (random.draw(3) == 0) s.remove_xenon_raids = true;
    if (chance_in_ten(random)) s.add_artifacts = true;
    if (chance_in_ten(random)) s.add_gold = true;
    if (chance_in_ten(random)) s.add_gems = true;
    s.size_delta = size_deltas[static_cast<std::size_t>(random.draw(10))];
    s.climate_delta = climate_deltas[static_cast<std::size_t>(random.draw(10))];
    s.mineral_delta = mineral_deltas[static_cast<std::size_t>(random.draw(10))];
}

// Needs two passes over the arguments: an L in the last one must clear the settings before a
// letter in the first is applied.
void apply_letters(Settings& s, std::vector<std::string>& args) {
    for (auto& arg : args) {
        std::transform(arg.begin(), arg.end(), arg.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (has(arg, 'L')) s.all_features_off = true;
    }
    // Clearing comes before the toggles, so N, R, T and P switch their features back on after an
    // L: "LP" sets reduce_players to false here and to true below.
    if (s.all_features_off) {
        s.impose_species = s.apply_tech_lock = false;
        s.reroll_leaders = s.adjust_homes = s.plan_orion = s.reduce_players = false;
        s.add_artifacts = s.add_gems = s.add_gold = false;
        s.remove_xenon_raids = s.redraw_relations = s.remove_monsters = false;
        s.size_delta = s.climate_delta = s.mineral_delta = 0;
    }
    // Each letter is looked up once per argument, so "PP" toggles once but "P" "P" toggles twice
    // and changes nothing.
    for (const std::string_view arg : args) {
        if (has(arg, 'D')) s.print_settings = true;
        if (has(arg, 'N')) s.impose_species = !s.impose_species;
        if (has(arg, 'R')) s.redraw_relations = !s.redraw_relations;
        if (has(arg, 'T')) s.apply_tech_lock = !s.apply_tech_lock;
        if (has(arg, 'Z')) s.remove_monsters = true;
        if (has(arg, 'A')) s.add_artifacts = true;
        if (has(arg, 'H')) s.adjust_homes = true;
        if (has(arg, 'O')) s.plan_orion = true;
        if (has(arg, 'P')) s.reduce_players = !s.reduce_players;
        // The sign belongs to the whole argument: "SC-" lowers both size and climate. A letter
        // without a sign sets 0, discarding the drawn delta, and a later argument replaces an
        // earlier one.
        if (has(arg, 'S')) s.size_delta = delta_from(arg);
        if (has(arg, 'C')) s.climate_delta = delta_from(arg);
        if (has(arg, 'M')) s.mineral_delta = delta_from(arg);
    }
}

void apply_consequences(RunState& state, Random& random) {
    Settings& s = state.settings;
    if (!s.impose_species) state.species_of_slot.fill(no_species);
    // Both slot tables are reset together because each is the inverse of the other.
    if (!s.reduce_players) {
        state.players_in_play = player_count;
        state.slot_of_old = state.old_of_slot = identity_slots;
    }
    if (!s.plan_orion) return;
    // 0 leaves Orion alone, 1 changes its planet, and 2 changes the planet and renames it. The
    // plan takes one draw for 0, two for an asteroid and five for a new planet.
    const int k = random.draw(3);
    if (k == 2) s.rename_orion = true;
    if (k == 0) return;
    if (random.coin() == 1) {
        s.orion_type = orion_planet_type;
        s.orion_climate = static_cast<std::int8_t>(random.draw(climate_classes));
        s.orion_size = static_cast<std::int8_t>(random.draw(size_classes));
        s.orion_mineral = static_cast<std::int8_t>(random.draw(mineral_classes));
    } else {
        // Climate, size and mineral class keep their earlier values here.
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
    if (s.reduce_players) out += format(" # species is %d. \n", state.players_in_play);
    if (s.plan_orion) {
        out += " might modify orion. \n";
        if (s.rename_orion) out += " orion will be renamed \n";
        if (s.orion_type == asteroid_type) out += " Orion is now an asteroid \n";
    }
    return out;
}

}  // namespace korvane
