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

constexpr std::array<std::int8_t, 10> size_deltas = {-2, -1, -1, 0, 0, 0, 0, 1, 1, 2};
constexpr std::array<std::int8_t, 10> climate_deltas = {-3, -2, -1, -1, 0, 0, 1, 1, 2, 3};
constexpr std::array<std::int8_t, 10> mineral_deltas = size_deltas;

bool has(std::string_view arg, char c) { return arg.find(c) != std::string_view::npos; }

std::int8_t toggled(std::int8_t flag) { return flag == 0 ? 1 : 0; }

// S, C and M: 0, then -1 for a minus anywhere in the argument, then +1 for a plus.
std::int8_t delta_from(std::string_view arg) {
    std::int8_t d = 0;
    if (has(arg, '-')) d = -1;
    if (has(arg, '+')) d = 1;
    return d;
}

bool chance_in_ten(Random& random) { return random.draw(10) <= 1; }

}  // namespace

void draw_settings(Settings& s, Random& random) {
    s.homes = static_cast<std::int8_t>(random.draw(2));
    s.monst = static_cast<std::int8_t>(random.draw(2));
    if (random.draw(3) == 0) s.raid_on_ants = 1;
    if (chance_in_ten(random)) s.artif = 1;
    if (chance_in_ten(random)) s.gold = 1;
    if (chance_in_ten(random)) s.gem = 1;
    s.size_d = size_deltas[static_cast<std::size_t>(random.draw(10))];
    s.climate_d = climate_deltas[static_cast<std::size_t>(random.draw(10))];
    s.mineral_d = mineral_deltas[static_cast<std::size_t>(random.draw(10))];
}

void apply_letters(Settings& s, std::vector<std::string>& args) {
    for (auto& arg : args) {
        std::transform(arg.begin(), arg.end(), arg.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (has(arg, 'L')) s.lock = 1;
    }
    if (s.lock != 0) {
        s.spec_lock = 1;
        s.tech_lock = 1;
        s.leaders = s.homes = s.orion = s.play = s.artif = s.gem = s.gold = 0;
        s.raid_on_ants = s.relations = s.monst = 0;
        s.size_d = s.climate_d = s.mineral_d = 0;
    }
    for (const std::string_view arg : args) {
        if (has(arg, 'D')) s.buggin = 1;
        if (has(arg, 'N')) s.spec_lock = toggled(s.spec_lock);
        if (has(arg, 'R')) s.relations = toggled(s.relations);
        if (has(arg, 'T')) s.tech_lock = toggled(s.tech_lock);
        if (has(arg, 'Z')) s.monst = 1;
        if (has(arg, 'A')) s.artif = 1;
        if (has(arg, 'H')) s.homes = 1;
        if (has(arg, 'O')) s.orion = 1;
        if (has(arg, 'P')) s.play = toggled(s.play);
        if (has(arg, 'S')) s.size_d = delta_from(arg);
        if (has(arg, 'C')) s.climate_d = delta_from(arg);
        if (has(arg, 'M')) s.mineral_d = delta_from(arg);
    }
}

void apply_consequences(RunState& state, Random& random) {
    Settings& s = state.settings;
    if (s.spec_lock != 0) state.spec_lookup.fill(no_species);
    if (s.play == 0) {
        state.n_play = player_count;
        state.lookup = state.rev_lookup = identity_slots;
    }
    if (s.orion == 0) return;
    const int k = random.draw(3);
    if (k == 2) s.rename_o = 1;
    if (k == 0) return;
    if (random.draw(2) == 1) {
        s.new_o_type = orion_planet_type;
        s.new_o_climate = static_cast<std::int8_t>(random.draw(climate_classes));
        s.new_o_size = static_cast<std::int8_t>(random.draw(size_classes));
        s.new_o_mineral = static_cast<std::int8_t>(random.draw(mineral_classes));
    } else {
        s.new_o_type = asteroid_type;
    }
}

std::string settings_summary(const RunState& state) {
    const Settings& s = state.settings;
    std::string out;
    out += format(" size delta is %d. \n", s.size_d);
    out += format(" climate delta is %d. \n", s.climate_d);
    out += format(" mineral delta is %d. \n", s.mineral_d);
    if (s.homes != 0) out += " will modify species homeworlds. \n";
    if (s.artif != 0) out += " increase in artifacts. \n";
    if (s.gem != 0) out += " increase in gems. \n";
    if (s.gold != 0) out += " increase in gold. \n";
    if (s.monst != 0) out += " space monsters will be removed. \n";
    if (s.play != 0) out += format(" # species is %d. \n", state.n_play);
    if (s.orion != 0) {
        out += " might modify orion. \n";
        if (s.rename_o != 0) out += " orion will be renamed \n";
        if (s.new_o_type == asteroid_type) out += " Orion is now an asteroid \n";
    }
    return out;
}

}  // namespace korvane
