// The facts of a roll that a player wants first: who is in play and where,
// which species were imposed and what stands out in them, what became of
// Orion, the monsters, the specials placed and the technologies taken out.
// One piece of code reads them from the two games; the spoiler log's summary
// and the rows of `rolls` both show these facts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "readings/change_rules.h"
#include "savegame/save_game.h"
#include "words/game_text.h"

namespace korvane::tools {

struct PlayerFacts {
    int slot = 0;        // after the run
    int from_slot = -1;  // before the run, -1 when no record matches
    std::string name, race;
    bool imposed = false;
    std::string species;                // the imposed species' name ("" when not imposed)
    std::vector<std::string> standout;  // the imposed race's traits and bonuses, and what the run adjusted
    std::string home_star;              // the star of the player's home colony, "" when none
    int government = 0;                 // the race's government code
    // The race's profile, told by name only when the facts are written out.
    s_race_profile profile{};
    std::vector<NamedValue> traits() const;   // the race's trait flags that are set, by name
    std::vector<NamedValue> bonuses() const;  // its bonuses that are not 0
    // Where the player starts: the distance to the nearest rival home in
    // play (none without a home or a rival), and how many rival homes are near.
    std::optional<int> nearest_rival;
    std::string nearest_rival_name;
    int rivals_near = 0;
};

// Distances between stars in hundredths of the galaxy's span (the larger of
// the width and the height that the stars in use cover), so that they mean
// the same on every scale of coordinates; "near" is within this many.
inline constexpr int near_radius = 25;

// What lies near the human player's home after the run.
struct StartFacts {
    std::string home_star;                    // "" when slot 0 has no home colony
    std::vector<std::string> stars_near;      // the other stars within the radius, nearest first
    int planets_near = 0;                     // planets of those stars and of the home star
    std::vector<std::string> artifacts_near;  // stars near (the home star too) marked with artifacts
    std::vector<std::string> monsters_near;   // stars near (the home star too) that still have space monsters
};

struct LeftPlayFacts {
    int from_slot = 0;
    std::string name;
    std::string home_star;  // its star's name before the run
};

// What became of Orion's planet. Every run resets it to the values of the
// Orion rule (climate 9, size 4, minerals 4, no special) unless a plan drawn
// gives others or makes it an asteroid; a free planet is then shifted like
// the others. Kept only when its bytes are unchanged.
enum class OrionPlanet { kept, reset, rerolled, asteroid, missing };
// "kept", "reset", "re-rolled", "asteroid", "missing".
std::string_view orion_planet_name(OrionPlanet planet);

struct OrionFacts {
    OrionPlanet planet = OrionPlanet::missing;
    int climate = 0, size = 0, mineral = 0;  // the planet's values after the run
    int special = 0;                         // its special after the run: a free planet's draws may give one
    bool shifted = false;                    // then moved by the free planets' shifts
    bool renamed = false;
    std::string name_after;
    bool guardian_removed = false;
    // The plan the games show: "none", or what it did, joined by "+":
    // "renamed", "new planet", "asteroid".
    std::string plan() const;
    // What became of the planet, in the words the summary and the Planets
    // section share: "planet reset to climate 9, ...".
    std::string planet_words() const;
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
    int artifact_stars_alone = 0;  // of them, those marked by their own draw: no planet holds the artifacts
    int technologies_removed = 0;  // distinct technology applications cleared in players or leaders
    PlanetDeltas deltas;
    // The lists those counts are the sizes of, by star name, and where the
    // monsters the run leaves are.
    std::vector<std::string> cleared_stars, artifact_star_names, monster_stars_left;
    std::vector<int> applications_taken_out, applications_reset;
    StartFacts start;

    int imposed_count() const;
};

// The facts from the two games, read from their records without building
// the whole diff: the rolls table reads them for every seed. With a
// catalogue, an imposed species is named and its adjustments told.
RollFacts roll_facts(const SaveGame& before, const SaveGame& after, const Catalogue* species);

// The one-word forms the rows of `rolls` and the summary share.
std::string slots_text(const RollFacts& facts);    // "0 1 2 5"
std::string imposed_text(const RollFacts& facts);  // "Ruethka@2 Osru@5" or "none": the cells of CSV and JSON
// "Ruethka (slot 2), Osru (slot 5)" or "none": the same in text.
std::string imposed_words(const RollFacts& facts);
std::string standout_text(const RollFacts& facts);  // "2: telepathic, research +2; 5: ..." or "none"

}  // namespace korvane::tools
