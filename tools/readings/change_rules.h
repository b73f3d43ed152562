// What changed and why: the rules that read a change from two records,
// which the model of a whole change (changes.h) and the facts of a roll
// (roll_facts.h) share, so that the spoiler log and the rows of `rolls` tell
// the same change in the same way. Each reads the records alone.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "savegame/codes.h"
#include "savegame/save_game.h"
#include "state/run_state.h"
#include "words/game_text.h"

namespace korvane::tools {

// One numeric field that differs: its name and both values.
struct FieldChange {
    std::string field;
    long long before;
    long long after;
    friend bool operator==(const FieldChange&, const FieldChange&) = default;
};

// The species an after-record's new name and race name belong to.
struct ImposedSpecies {
    std::optional<int> catalogue_index;  // the first catalogue species with that name and race name
    std::string species_name;            // its name, when found
    std::vector<FieldChange> adjusted;   // the catalogue profile -> the after profile, when found
};

// The race profile bytes that differ, by name, before -> after.
std::vector<FieldChange> profile_changes(const s_race_profile& before, const s_race_profile& after);

// Which player is which across a run: for each after-slot, the before-slot
// its record was carried from. This is the one matching every tool uses.
struct SlotMatch {
    std::array<int, player_count> before_of{};  // after slot -> before slot, -1 for none
    std::array<bool, player_count> certain{};   // exactly one before-record matches
};

// Each after-record gets the before-record it was carried from. A record
// that matches exactly one before-record is certain; ties (two players with
// identical carried fields) go to the same slot if it is among them, else to
// the first one still free.
SlotMatch match_players(const SaveGame& before, const SaveGame& after);

// The species a record's name, race name or profile changed to; nothing
// when none of them changed.
std::optional<ImposedSpecies> imposed_species(const s_player& before, const s_player& after, const Catalogue* species);

// A planet of the Orion star of the kind the Orion rule matches.
constexpr bool is_orion_planet(const s_planet_data& planet) noexcept {
    return planet.star_index == orion_star && planet.planet_type == orion_planet_type;
}

// A planet that gained gold, gems or artifacts; a re-rolled planet, Orion's
// too, loses its special and may draw another.
bool special_gained(const s_planet_data& before, const s_planet_data& after) noexcept;

// A planet whose own draw gave it artifacts, which marks its star: a free
// planet's or Orion's, not a home world's.
bool artifacts_drawn_by_planet(const s_planet_data& before, const s_planet_data& after) noexcept;

// A star that had space monsters before and has them no more; one newly
// marked with artifacts.
bool monsters_cleared(int special_before, int special_after) noexcept;
bool artifacts_marked(int special_before, int special_after) noexcept;
// The same for a star of the table a planet names; false for one outside it.
bool star_cleared_of_monsters(const SaveGame& before, const SaveGame& after, int star) noexcept;

// The stars in use that have space monsters.
std::vector<std::string> monster_stars(const SaveGame& game);

// Removals keep the order of the ships that stay, so the after-list is
// matched to the before-list as a subsequence; what is left over was removed.
// `kept(i, j)` for before-ship i kept as after-ship j, `removed(i)` for the
// others; true when every after-ship was matched.
bool same_ship(s_ship_data before, s_ship_data after) noexcept;
template <class Kept, class Removed>
bool match_ships(const SaveGame& before, const SaveGame& after, Kept kept, Removed removed) {
    const int nb = ships_in_use(before), na = ships_in_use(after);
    int j = 0;
    for (int i = 0; i < nb; ++i) {
        const s_ship_data& b = before.ship[static_cast<std::size_t>(i)];
        if (j < na && same_ship(b, after.ship[static_cast<std::size_t>(j)])) {
            kept(i, j++);
            continue;
        }
        removed(i);
    }
    return j == na;
}

// Technology application numbers, each a byte of its record.
using ApplicationSet = std::bitset<256>;
std::vector<int> numbers_of(const ApplicationSet& applications);

// The technology applications an after-record lost (nonzero before, 0 after).
ApplicationSet applications_cleared(const s_player& before, const s_player& after);
// The applications a leader lost: in its list before and not after.
std::vector<int> applications_removed(const s_leader_data& before, const s_leader_data& after);

// Every application cleared in a player or a leader, split: those the
// technology lock took out and those only the government rules reset.
struct ClearedApplications {
    std::vector<int> all, taken_out, reset;
};
ClearedApplications split_cleared(const ApplicationSet& by_players, const ApplicationSet& by_leaders);

}  // namespace korvane::tools
