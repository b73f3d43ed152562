// The race trait adjusters. Each is a table of cases (a condition on the race
// and the change it allows) run through one try loop: up to ten draws pick a
// case, the first whose condition holds is applied.
#include "rewrite/adjusters.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "savegame/race_profile.h"

namespace korvane {
namespace {

constexpr int max_tries = 10;

struct TryCase {
    bool (*holds)(const s_player&);
    void (*change)(s_player&);
};

using Fallback = void (*)(s_player&);

// Draws up to ten cases modulo the table size and applies the first whose
// condition holds; after ten failures applies the fallback, if there is one.
// Returns true when a case of the table was applied.
bool try_cases(s_player& player, Random& random, std::span<const TryCase> cases, Fallback fallback = nullptr) {
    for (int tries = 0; tries < max_tries; ++tries) {
        const TryCase& picked = cases[static_cast<std::size_t>(random.draw(static_cast<int>(cases.size())))];
        if (picked.holds(player)) {
            picked.change(player);
            return true;
        }
    }
    if (fallback != nullptr) fallback(player);
    return false;
}

// Every "+ amount" of the adjusters: the sum stops at the ends of the signed
// byte, so a bonus raised by several adjusters never wraps into a malus.
void add_saturated(std::int8_t& field, int amount) noexcept {
    field = static_cast<std::int8_t>(std::clamp(field + amount, -128, 127));
}

bool is_one_of(std::int8_t value, std::initializer_list<int> allowed) noexcept {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// ---- make_impossible: draw modulo 5, fallback lucky -----------------------

constexpr std::array<TryCase, 5> impossible_cases = {{
    {[](const s_player& p) {
         return is_one_of(p.profile.production_bonus, {-1, 0, 1});
     },
     [](s_player& p) { add_saturated(p.profile.production_bonus, 1); }},
    {[](const s_player& p) {
         return is_one_of(p.profile.research_bonus, {-1, 0, 1});
     },
     [](s_player& p) { add_saturated(p.profile.research_bonus, 1); }},
    {[](const s_player& p) {
         return is_one_of(p.profile.pop_growth_bonus, {0, 50});
     },
     [](s_player& p) { add_saturated(p.profile.pop_growth_bonus, 50); }},
    {[](const s_player& p) { return p.profile.ship_defense == 0; },
     [](s_player& p) { add_saturated(p.profile.ship_defense, 25); }},
    {[](const s_player& p) {
         return is_one_of(p.profile.spying_bonus, {-10, 0, 10});
     },
     [](s_player& p) { add_saturated(p.profile.spying_bonus, 10); }},
}};

void make_lucky(s_player& p) { p.profile.lucky = 1; }

// ---- make_repulsive: draw modulo 10, no fallback --------------------------

// Draw 9 grants creativity at the price of ground combat, or of ship attack
// when ground combat is already cut; with both already cut it fails.
bool can_turn_creative(const s_player& p) {
    return p.profile.creative == 0 && !(p.profile.ground_combat_bonus == -10 && p.profile.ship_attack == -20);
}

void turn_creative(s_player& p) {
    p.profile.creative = 1;
    if (p.profile.ground_combat_bonus != -10)
        add_saturated(p.profile.ground_combat_bonus, -10);
    else
        add_saturated(p.profile.ship_attack, -20);
}

constexpr std::array<TryCase, 10> repulsive_cases = {{
    {[](const s_player& p) {
         return is_one_of(p.profile.production_bonus, {0, -1});
     },
     [](s_player& p) { add_saturated(p.profile.production_bonus, 2); }},
    {[](const s_player& p) {
         return is_one_of(p.profile.research_bonus, {0, -1});
     },
     [](s_player& p) { add_saturated(p.profile.research_bonus, 2); }},
    {[](const s_player& p) { return p.profile.pop_growth_bonus == 0; },
     [](s_player& p) { add_saturated(p.profile.pop_growth_bonus, 100); }},
    // A race weak in attack is compensated in defence.
    {[](const s_player& p) { return p.profile.ship_attack == -20; },
     [](s_player& p) { add_saturated(p.profile.ship_defense, 70); }},
    {[](const s_player& p) { return p.profile.ground_combat_bonus == -10; },
     [](s_player& p) { add_saturated(p.profile.ground_combat_bonus, 30); }},
    {[](const s_player& p) {
         return is_one_of(p.profile.spying_bonus, {0, -10});
     },
     [](s_player& p) { add_saturated(p.profile.spying_bonus, 20); }},
    {[](const s_player& p) { return p.profile.current_government == 2; },
     [](s_player& p) { p.profile.current_government = 6; }},
    {[](const s_player& p) { return p.profile.subterranean == 0; }, [](s_player& p) { p.profile.subterranean = 1; }},
    {[](const s_player& p) { return p.profile.telepathic == 0; }, [](s_player& p) { p.profile.telepathic = 1; }},
    {can_turn_creative, turn_creative},
}};

// ---- make_mutate: draw modulo 6 on the mirror, fallback +25/+30 -----------

void raise_defense_and_attack(s_player& p) {
    add_saturated(p.evolutionary_upgrade.ship_defense, 25);
    add_saturated(p.evolutionary_upgrade.ship_attack, 30);
}

bool always(const s_player&) { return true; }

// The conditions read the race profile, the changes write only the mirror.
constexpr std::array<TryCase, 6> mutate_cases = {{
    {[](const s_player& p) { return p.profile.warlord == 0; }, [](s_player& p) { p.evolutionary_upgrade.warlord = 1; }},
    {[](const s_player& p) { return p.profile.stealthy_ships == 0; },
     [](s_player& p) { p.evolutionary_upgrade.stealthy_ships = 1; }},
    {always, [](s_player& p) { add_saturated(p.evolutionary_upgrade.ship_defense, 50); }},
    {always, [](s_player& p) { add_saturated(p.evolutionary_upgrade.ship_attack, 50); }},
    {always, raise_defense_and_attack},
    {[](const s_player& p) { return p.profile.trans_dimensional == 0; },
     [](s_player& p) { p.evolutionary_upgrade.trans_dimensional = 1; }},
}};

}  // namespace

void make_impossible(s_player& player, Random& random) { try_cases(player, random, impossible_cases, make_lucky); }

void make_repulsive(s_player& player, Random& random) {
    if (player.profile.charismatic != 0) return;
    // Every successful case brings the trait with it; repulsive is not
    // tested, so a race that has it already can still gain a case's change.
    if (try_cases(player, random, repulsive_cases)) player.profile.repulsive = 1;
}

void make_mutate(s_player& player, Random& random) {
    try_cases(player, random, mutate_cases, raise_defense_and_attack);
}

}  // namespace korvane
