/*
 * Turns the difference between a game before and after a run into the facts that a row of the
 * table shows, and puts some of them into words. roll_facts is the way in: it sorts the players
 * into those in play and those who left, works out how far the free planets moved, judges the
 * Orion planet by those moves, and then counts specials and technologies. The text functions read
 * only the finished facts and need neither game.
 */
#include "roll_facts.h"

#include <algorithm>
#include <set>

#include "game_text.h"
#include "rewrite/player_pass.h"
#include "savegame/codes.h"
#include "state/settings.h"

namespace korvane::tools {
namespace {

// The star of the first colony a slot owns in a game, "" when it owns none.
std::string home_star_of(const SaveGame& game, int slot) {
    for (const auto& colony : game.colony)
        if (colony.owner == slot) return star_name_of_planet(game, colony.planet);
    return {};
}

// "research +2" for a bonus, the trait's name for a trait.
std::vector<std::string> race_standout(const s_race_profile& profile) {
    // Traits come first, then the bonuses that are not 0, so a race with nothing special gives an
    // empty list.
    std::vector<std::string> out = trait_words(profile);
    for (const auto& [name, value] : bonuses_of(profile))
        if (value != 0) out.push_back(bonus_words(name, value));
    return out;
}

std::vector<std::string> adjusted_words(const std::vector<FieldChange>& adjusted) {
    std::vector<std::string> out;
    for (const auto& f : adjusted) out.push_back(profile_change_words(f.field, f.before, f.after));
    return out;
}

// The player must have a slot in the game after the run, since that slot is used as an index
// without a check; roll_facts passes only players in play.
PlayerFacts player_facts(const PlayerDiff& p, const SaveGame& after) {
    PlayerFacts f;
    f.slot = p.after_slot;
    f.from_slot = p.before_slot;
    f.name = p.name_after;
    f.race = p.race_after;
    f.home_star = home_star_of(after, p.after_slot);
    const s_race_profile& profile = after.player[static_cast<std::size_t>(p.after_slot)].profile;
    f.traits = traits_of(profile);
    for (const auto& bonus : bonuses_of(profile))
        if (bonus.value != 0) f.bonuses.push_back(bonus);
    if (p.imposed) {
        f.imposed = true;
        // An imposed species without a name of its own is shown under the race name that the
        // player has after the run.
        f.species = p.imposed->species_name.empty() ? p.race_after : p.imposed->species_name;
        f.standout = race_standout(profile);
        if (!p.imposed->adjusted.empty()) {
            const auto adjusted = adjusted_words(p.imposed->adjusted);
            // All adjustments go into one entry, so the list of standouts grows by one however
            // many fields were changed.
            f.standout.push_back("adjusted: " + join(adjusted));
        }
    }
    return f;
}

// The first Orion planet of a game: a planet of the Orion star of the kind
// the Orion rule matches.
std::optional<int> orion_planet(const SaveGame& game) {
    for (int i = 0; i < planets_in_use(game); ++i) {
        const auto& p = game.planet[static_cast<std::size_t>(i)];
        if (p.star_index == orion_star && p.planet_type == orion_planet_type) return i;
    }
    return std::nullopt;
}

// A delta that is not known counts as 0, and the result stays within 0 and top. With a top of 4, 3
// moved by 2 gives 4, and 1 moved by -3 gives 0.
int moved(int value, std::optional<int> delta, int top) { return std::clamp(value + delta.value_or(0), 0, top); }

// Kept: the values the default plan gives, moved by the deltas as any free planet is.
OrionPlanet orion_planet_fate(const SaveGame& before, const SaveGame& after, const PlanetDeltas& deltas) {
    const auto index = orion_planet(before);
    if (!index) return OrionPlanet::missing;
    // The planet is looked for in the game before and read at the same index after, because a
    // planet turned into asteroids would no longer match by type. Both games must therefore list
    // their planets in the same order.
    const auto& p = after.planet[static_cast<std::size_t>(*index)];
    if (p.planet_type == asteroid_type) return OrionPlanet::asteroid;
    const Settings plan;
    // Only a planet without a colony is expected to have moved by the deltas; one with a colony is
    // held against the plan's bare values.
    const bool free = p.colony_index == no_colony;
    const bool kept =
        p.climate == (free ? moved(plan.orion_climate, deltas.climate, top_climate) : plan.orion_climate) &&
        p.size == (free ? moved(plan.orion_size, deltas.size, top_size) : plan.orion_size) &&
        p.mineral_class == (free ? moved(plan.orion_mineral, deltas.mineral, top_mineral) : plan.orion_mineral);
    return kept ? OrionPlanet::kept : OrionPlanet::rerolled;
}

// The one delta in dmin..dmax that takes every before value to its after
// value within 0..top, if only one does.
std::optional<int> only_delta(const std::vector<std::pair<int, int>>& pairs, int dmin, int dmax, int top) {
    std::optional<int> found;
    // Tries each delta in turn. The pairs (1, 2) and (2, 3) fit only +1. The pair (4, 4) with a
    // top of 4 fits 0 and every rise, because the limit hides the move, so alone it settles
    // nothing. With no pairs every delta fits, and the answer is again nothing.
    for (int d = dmin; d <= dmax; ++d) {
        const bool fits = std::all_of(pairs.begin(), pairs.end(),
                                      [&](const auto& ba) { return std::clamp(ba.first + d, 0, top) == ba.second; });
        if (!fits) continue;
        // A second fit means that the planets cannot tell the two apart, so no delta is reported
        // rather than the first one found.
        if (found) return std::nullopt;
        found = d;
    }
    return found;
}

bool star_cleared_of_monsters(const SaveGame& before, const SaveGame& after, int star) {
    // A planet may carry a star index outside the list; it then counts as not cleared, and nothing
    // is read out of bounds.
    if (star < 0 || star >= static_cast<int>(before.star.size())) return false;
    const auto s = static_cast<std::size_t>(star);
    return before.star[s].system_special == space_monsters_special &&
           after.star[s].system_special != space_monsters_special;
}

// Free planets before and after, other than Orion's and those re-rolled at
// stars cleared of monsters, move by the run's deltas alone.
PlanetDeltas planet_deltas(const SaveGame& before, const SaveGame& after) {
    std::vector<std::pair<int, int>> sizes, climates, minerals;
    const int n = std::min(planets_in_use(before), planets_in_use(after));
    for (int i = 0; i < n; ++i) {
        const auto& b = before.planet[static_cast<std::size_t>(i)];
        const auto& a = after.planet[static_cast<std::size_t>(i)];
        // A colony in either game rules the planet out, as its values may have changed for other
        // reasons than the deltas. One such pair would leave no delta that fits them all.
        if (b.colony_index != no_colony || a.colony_index != no_colony) continue;
        if (b.star_index == orion_star && b.planet_type == orion_planet_type) continue;
        if (star_cleared_of_monsters(before, after, b.star_index)) continue;
        sizes.emplace_back(b.size, a.size);
        climates.emplace_back(b.climate, a.climate);
        minerals.emplace_back(b.mineral_class, a.mineral_class);
    }
    // Each property is solved on its own, so the size may be known while the climate is not.
    // Climate is tried from -3 to 3, the other two from -2 to 2.
    return {only_delta(sizes, -2, 2, top_size), only_delta(climates, -3, 3, top_climate),
            only_delta(minerals, -2, 2, top_mineral)};
}

void count_specials(RollFacts& f, const GameDiff& d) {
    for (const auto& p : d.planets)
        for (const auto& field : p.fields) {
            if (field.field != "planet_special" || field.before == field.after) continue;
            // Each comparison adds 1 or 0, so a changed special raises at most one of the three
            // counts, and one that was merely removed should raise none.
            f.artifacts_placed += field.after == artifacts_special;
            f.gems_placed += field.after == gems_special;
            f.gold_placed += field.after == gold_special;
        }
    for (const auto& s : d.stars) {
        f.monster_stars_cleared += s.monsters_cleared();
        f.artifact_stars += s.artifacts_marked();
    }
}

// The applications the lock table took out: every one a leader lost (the
// leaders lose no other), and every one a player lost that the government
// rules, which reset a few entries of imposed races, do not touch.
int technologies_taken_out(const GameDiff& d) {
    std::set<int> from_leaders;
    // An application that several leaders lost is in the set once, and being there is enough to
    // count it below even when the government rules also touch it.
    for (const auto& l : d.leaders) from_leaders.insert(l.applications_removed.begin(), l.applications_removed.end());
    return static_cast<int>(std::count_if(d.applications_cleared.begin(), d.applications_cleared.end(), [&](int app) {
        return from_leaders.contains(app) || !set_by_government_rules(static_cast<std::size_t>(app));
    }));
}

}  // namespace

std::string_view orion_planet_name(OrionPlanet planet) {
    switch (planet) {
        case OrionPlanet::kept:
            return "kept";
        case OrionPlanet::rerolled:
            return "re-rolled";
        case OrionPlanet::asteroid:
            return "asteroid";
        case OrionPlanet::missing:
            return "missing";
    }
    // Reached only by a value outside the enumeration; it reads as missing, so that the function
    // returns a name in every case.
    return "missing";
}

// A planet that was kept is named only when nothing else happened: renamed and asteroid give
// "renamed+asteroid", renamed and kept give "renamed", and neither gives "kept".
std::string OrionFacts::plan() const {
    std::vector<std::string> parts;
    if (renamed) parts.emplace_back("renamed");
    if (planet != OrionPlanet::kept) parts.emplace_back(orion_planet_name(planet));
    return parts.empty() ? std::string("kept") : join(parts, "+");
}

int RollFacts::imposed_count() const {
    return static_cast<int>(
        std::count_if(players.begin(), players.end(), [](const PlayerFacts& p) { return p.imposed; }));
}

RollFacts roll_facts(const GameDiff& d, const SaveGame& before, const SaveGame& after) {
    RollFacts f;
    // A player in play is described from the game after the run. One who is not, but had a slot
    // before, goes to those who left, with the home star read from the game before. An entry with
    // neither is dropped.
    for (const auto& p : d.players) {
        if (p.in_play)
            f.players.push_back(player_facts(p, after));
        else if (p.before_slot != -1)
            f.left.push_back({p.before_slot, p.name_before, home_star_of(before, p.before_slot)});
    }
    std::sort(f.left.begin(), f.left.end(), [](const auto& a, const auto& b) { return a.from_slot < b.from_slot; });
    // The deltas must be known before the next line, which uses them to tell a planet that merely
    // moved with the others from one that was re-rolled.
    f.deltas = planet_deltas(before, after);
    f.orion.planet = orion_planet_fate(before, after, f.deltas);
    f.orion.renamed = text_of(before.star[orion_star].name) != text_of(after.star[orion_star].name);
    f.orion.name_after = text(after.star[orion_star].name);
    f.orion.guardian_removed = d.ships.guardians_removed > 0;
    f.monsters_removed = d.ships.monsters_removed;
    count_specials(f, d);
    f.technologies_removed = technologies_taken_out(d);
    return f;
}

std::string slots_text(const RollFacts& facts) {
    std::vector<int> slots;
    for (const auto& p : facts.players) slots.push_back(p.slot);
    return join_numbers(slots, " ");
}

// Gives "Species 1@1 Species 2@2" for two imposed players. Names may hold spaces, so the slot
// after the @ marks where each one ends, and a search for "species 1@" finds that pairing.
std::string imposed_text(const RollFacts& facts) {
    std::vector<std::string> parts;
    for (const auto& p : facts.players)
        if (p.imposed) parts.push_back(p.species + "@" + std::to_string(p.slot));
    return parts.empty() ? std::string("none") : join(parts, " ");
}

// Lists the slot and standouts of each imposed player who has some, as in "1: telepathic; 3:
// farming +2". Imposed players without standouts are passed over, so "none" does not mean that
// nobody was imposed.
std::string standout_text(const RollFacts& facts) {
    std::vector<std::string> parts;
    for (const auto& p : facts.players)
        if (p.imposed && !p.standout.empty()) parts.push_back(std::to_string(p.slot) + ": " + join(p.standout));
    return parts.empty() ? std::string("none") : join(parts, "; ");
}

}  // namespace korvane::tools
