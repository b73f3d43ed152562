#include "rewrite/ship_pass.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/format.h"
#include "savegame/codes.h"

namespace korvane {

namespace {

// A game at its start has no more ships than this.
constexpr std::int16_t most_ships_at_start = 88;

constexpr int held = static_cast<int>(held_ship_count);

// Takes the ship at position i out: position j receives the record of j + 1
// for j from i to n, n being the count as the loop found it, so the record
// just past the count moves down too and also stays where it was. The moves
// never reach past the held table, even for a count the count check would
// have refused.
void remove_at(HeldShips& ship, int i, int n) noexcept {
    const int last_source = std::min(n + 1, held - 1);
    // One move of the records i + 1 .. last_source down by one, in order:
    // a copy record by record costs the browser a call for each.
    if (i < last_source) std::copy(ship.begin() + i + 1, ship.begin() + last_source + 1, ship.begin() + i);
}

// One removal loop: walks the live ships from position 0, removing those
// that `removes` picks (it may also edit the ship it looks at); a removal
// leaves the loop on the same position, which now holds the next ship.
// Afterwards the count is the number of ships left.
template <class Removes>
void removal_loop(HeldShips& ship, std::int16_t& ship_n, Removes removes) {
    const int n = ship_n;
    int ships_left = ship_n;
    int i = 0;
    while (i < std::min(ships_left, held)) {
        if (removes(ship[static_cast<std::size_t>(i)])) {
            --ships_left;
            remove_at(ship, i, n);
        } else {
            ++i;
        }
    }
    ship_n = static_cast<std::int16_t>(ships_left);
}

// A ship of a player slot moves to that player's new slot, and leaves the
// game when that slot is no longer in play. Other owners are left alone.
bool follow_owner(s_ship_data& ship, const RunState& state) noexcept {
    if (!is_player_slot(ship.owner)) return false;
    const std::int8_t new_owner = state.slot_of_old[static_cast<std::size_t>(ship.owner)];
    ship.owner = new_owner;
    ship.d.previous_owner = new_owner;
    return !in_play(new_owner, state);
}

}  // namespace

Outcome check_ship_count(std::int16_t ship_n) {
    if (ship_n <= most_ships_at_start) return std::nullopt;
    return stop_with(format(" n_ships = %d \n", static_cast<int>(ship_n)) + " At the start of a game there should" +
                         format(" be no more than %d!!! \n", static_cast<int>(most_ships_at_start)),
                     CheckFinding::past_first_turn);
}

void ship_pass(HeldShips& ship, std::int16_t& ship_n, const RunState& state) {
    if (state.settings.rename_orion) {
        removal_loop(ship, ship_n, [](const s_ship_data& s) { return is_guardian(s); });
    }
    if (state.settings.remove_monsters) {
        removal_loop(ship, ship_n, [](const s_ship_data& s) { return is_monster(s); });
    }
    removal_loop(ship, ship_n, [&state](s_ship_data& s) { return follow_owner(s, state); });
}

}  // namespace korvane
