// The facts of a roll that a player wants first: who is in play and where,
// which species were imposed and what stands out in them, what became of
// Orion, the monsters, the specials placed and the technologies taken out.
// One piece of code reads them from the two games; the spoiler log's summary
// and the rows of `rolls` both show these facts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diff.h"
#include "game_text.h"
#include "savegame/save_game.h"

namespace korvane::tools {

struct PlayerFacts {
    int slot = 0;        // after the run
    int from_slot = -1;  // before the run, -1 when no record matches
    std::string name, race;
    bool imposed = false;
    std::string species;                // the imposed species' name ("" when not imposed)
    std::vector<std::string> standout;  // the imposed race's traits and bonuses, and what the run adjusted
    std::string home_star;              // the star of the player's home colony, "" when none
    std::vector<NamedValue> traits;     // the race's trait flags that are set, by name
    std::vector<NamedValue> bonuses;    // its bonuses that are not 0
};

struct LeftPlayFacts {
    int from_slot = 0;
    std::string name;
    std::string home_star;  // its star's name before the run
};

// What became of Orion: its planet kept as it was reset (the default plan),
// re-rolled, or turned into an asteroid; its star renamed; its Guardian gone.
enum class OrionPlanet { kept, rerolled, asteroid, missing };
std::string_view orion_planet_name(OrionPlanet planet);

struct OrionFacts {
    OrionPlanet planet = OrionPlanet::missing;
    bool renamed = false;
    std::string name_after;
    bool guardian_removed = false;
    // "kept", or what changed, joined by "+": "renamed+asteroid", "re-rolled".
    std::string plan() const;
};

// The size, climate and mineral deltas the free planets show, when they
// show one value (a planet not moved by a clamp tells it).
struct PlanetDeltas {
    std::optional<int> size, climate, mineral;
};

struct RollFacts {
    std::vector<PlayerFacts> players;  // in play, by slot
    std::vector<LeftPlayFacts> left;   // left play, by former slot
    OrionFacts orion;
    int monsters_removed = 0;       // space monster ships, Guardians apart
    int monster_stars_cleared = 0;  // stars whose special went from space monsters to another
    int artifacts_placed = 0, gems_placed = 0, gold_placed = 0;  // planets that gained the special
    int artifact_stars = 0;                                      // stars newly marked with artifacts
    int technologies_removed = 0;  // distinct technology applications cleared in players or leaders
    PlanetDeltas deltas;

    int imposed_count() const;
};

// The facts from the two games and the diff between them.
RollFacts roll_facts(const GameDiff& diff, const SaveGame& before, const SaveGame& after);

// The one-word forms the rows of `rolls` and the summary share.
std::string slots_text(const RollFacts& facts);     // "0 1 2 5"
std::string imposed_text(const RollFacts& facts);   // "Ruethka@2 Osru@5" or "none"
std::string standout_text(const RollFacts& facts);  // "2: telepathic, research +2; 5: ..." or "none"

}  // namespace korvane::tools
