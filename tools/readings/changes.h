// What a run changed between two saved games, section by section,
// explained from the two records alone. Nothing here knows what a run
// "should" have done: every item is a difference the records show, sorted
// into the kinds a player recognises.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "readings/change_rules.h"
#include "savegame/codes.h"
#include "savegame/save_game.h"
#include "state/run_state.h"
#include "words/game_text.h"
#include "words/json.h"

namespace korvane::tools {

struct HeaderDiff {
    std::vector<FieldChange> fields;  // player_n, current_colony_count, xenons_exist_flag, ... that differ
    std::string description_before, description_after;
};

// The player record that sits in one slot after the run.
struct PlayerDiff {
    int after_slot = 0;
    int before_slot = -1;  // the before-record it was carried from, -1 when none matches
    bool certain = true;   // exactly one before-record matches it
    bool in_play = true;   // after_slot < the after player count
    std::string name_before, name_after, race_before, race_after;
    std::vector<FieldChange> identity;                // personality, objectives, picked/applied upgrade
    std::vector<FieldChange> profile;                 // race profile bytes, before -> after
    std::optional<ImposedSpecies> imposed;            // present when name, race name or profile changed
    std::vector<FieldChange> evolution;               // evolutionary_upgrade entries, before -> after
    std::vector<int> contacts_gained;                 // before-slots of the players newly in contact
    std::vector<int> contacts_lost;                   // before-slots of the players no longer in contact
    bool relations_changed = false;                   // relations or base_relations differ
    std::array<int, player_count> relations_after{};  // the record's relations toward each slot after the run
    std::vector<int> tech_cleared;                    // tech_applications entries that went from nonzero to 0
    std::vector<FieldChange> tech_set;                // every other tech_applications entry that changed
};

struct ColonyDiff {
    int planet = 0;  // the colony's planet, which identifies it
    int position_before = 0;
    int position_after = -1;  // -1: the colony is gone
    int owner_before = 0, owner_after = -1;
    std::vector<FieldChange> fields;  // climate, food2_per_farmer, industry_per_worker
};

// The kinds of planet change, each read from the two planet records.
enum class PlanetKind {
    orion,           // a type-3 planet of star 0 before
    home_world,      // colonised after, and size, climate, mineral, gravity or special changed
    asteroid,        // planet_type became 1
    second_kind,     // planet_type became 2
    rerolled,        // its colony is gone, its type stayed, and climate, size or mineral changed
    colony_gone,     // its colony is gone and nothing else about it changed
    special_gained,  // planet_special became gold, gems or artifacts
    special_lost,    // planet_special went from nonzero to 0
    monster_star,    // free, at a star whose space monsters are gone, and size, climate or mineral changed
    shifted,         // free before and after, and size, climate or mineral changed (elsewhere)
};
std::string_view kind_name(PlanetKind kind);

struct PlanetDiff {
    int planet = 0;
    int star = 0;
    std::string star_name;
    std::vector<PlanetKind> kinds;
    std::vector<FieldChange> fields;  // every field that differs
    bool has(PlanetKind kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
    // The special it holds after the run, when it changed.
    std::optional<long long> special_after() const;
};

struct StarDiff {
    int star = 0;
    std::string name_before, name_after;
    bool renamed = false;
    bool released = false;  // colonize_player went from a player to -1
    int owner_before = -1, owner_after = -1;
    int special_before = 0, special_after = 0;
    std::vector<FieldChange> fields;  // every other numeric field that differs (masks, ...)
    // Newly marked with artifacts by a free planet's draw, which marks the
    // planet too; otherwise by the star's own draw, and no planet holds them.
    bool artifacts_on_a_planet = false;
    bool monsters_cleared() const;
    bool artifacts_marked() const;
};

// A star whose owner field holds a slot the run gave to another player: the
// run moves only the stars a player settled, so one that nobody settled keeps
// its owner's slot number and passes to whoever sits in that slot now.
struct StarPassed {
    int star = 0;
    std::string name;
    int slot = 0;                    // the owner field, the same before and after
    int from_before_slot = 0;        // the player of that slot before the run (its before-slot)
    int to_before_slot = -1;         // the before-slot of the player in it after the run, -1 when none matches
    std::string from_name, to_name;  // their names
    bool in_play_before = false, in_play_after = false;
};

struct RemovedShip {
    int index = 0;  // position among the ships in use before
    std::string name;
    int owner = 0;
};

struct ShipsDiff {
    int count_before = 0, count_after = 0;
    std::vector<RemovedShip> removed;
    int guardians_removed = 0, monsters_removed = 0, other_removed = 0;
    std::array<int, player_count> removed_by_slot{};  // by former owner slot
    int owners_changed = 0;                           // kept ships whose owner field changed
    std::vector<int> kept_from;                       // after position -> before position of each kept ship
    bool matched = true;  // every after-ship is a before-ship in order; false when the lists cannot be matched
};

struct LeaderDiff {
    int leader = 0;
    std::string name_before, name_after;
    std::uint32_t general_before = 0, general_after = 0, special_before = 0, special_after = 0;
    std::vector<int> applications_before, applications_after;  // nonzero entries
    std::vector<int> applications_removed;                     // in before, not in after
    bool applications_moved = false;  // the same applications, in other entries (packed to the front)
    bool renamed() const { return name_before != name_after; }
    bool reskilled() const { return general_before != general_after || special_before != special_after; }
};

struct GameDiff {
    HeaderDiff header;
    int player_count_after = 0;
    std::vector<PlayerDiff> players;              // one per after slot 0..7
    std::vector<ColonyDiff> colonies;             // colonies that moved, changed or are gone
    std::vector<PlanetDiff> planets;              // planets that changed
    std::vector<StarDiff> stars;                  // stars that changed
    std::vector<StarPassed> stars_passed;         // unchanged stars whose owner's slot holds another player now
    std::vector<std::string> monster_stars_left;  // the stars in use that have space monsters after the run
    ShipsDiff ships;
    std::vector<LeaderDiff> leaders;        // leaders that changed
    std::vector<int> applications_cleared;  // every application number cleared in a player or a leader
    // The same, split: those the technology lock took out (every one a leader
    // lost, and every one a player lost that the government rules do not
    // set), and those only the government rules of an imposed race reset.
    std::vector<int> applications_taken_out, applications_reset;
};

// Compares two games. With a catalogue, an imposed species is named and its
// adjustments told apart from the catalogue's profile.
GameDiff diff_games(const SaveGame& before, const SaveGame& after, const Catalogue* species = nullptr);

}  // namespace korvane::tools
