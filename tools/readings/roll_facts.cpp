/*
 * Works out what a run did to a game by comparing the save before with the save after, without
 * asking the run itself. The central function first matches players to their old slots, then
 * infers the shifts of the free planets, which it needs to judge what became of Orion's planet.
 * Ships, specials and lost technology follow, and last come the distances, which need the finished
 * list of players. The facts gather in one structure, and the small functions at the end turn
 * parts of it into words.
 */
#include "readings/roll_facts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "savegame/codes.h"
#include "state/settings.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

// The star of the first colony a slot owns in a game, when it owns one on a
// planet of a star in the table.
std::optional<int> home_star_index(const SaveGame& game, int slot) {
    // The first colony of the slot decides. If its planet or star number is out of range the
    // answer is empty, and later colonies are not tried.
    for (const auto& colony : game.colony) {
        if (colony.owner != slot) continue;
        if (colony.planet < 0 || colony.planet >= static_cast<int>(game.planet.size())) return std::nullopt;
        const int star = game.planet[static_cast<std::size_t>(colony.planet)].star_index;
        if (star < 0 || star >= static_cast<int>(game.star.size())) return std::nullopt;
        return star;
    }
    return std::nullopt;
}

// Without a star the name is an empty string.
std::string star_name(const SaveGame& game, std::optional<int> star) {
    return star ? text(game.star[static_cast<std::size_t>(*star)].name) : std::string();
}

std::string home_star_of(const SaveGame& game, int slot) { return star_name(game, home_star_index(game, slot)); }

// Distances between the stars of a game in hundredths of its span.
class Distances {
public:
    // The span is the larger of the map's width and height, taken over the stars in use. It is at
    // least 1, so a map with no stars or one star does not lead to a division by zero.
    explicit Distances(const SaveGame& game) : game_(game) {
        int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
        for (int i = 0; i < stars_in_use(game); ++i) {
            const auto& s = game.star[static_cast<std::size_t>(i)];
            // The first star sets all four limits, so a map that lies far from 0 is not stretched
            // to reach it.
            min_x = i == 0 ? s.x : std::min<int>(min_x, s.x);
            max_x = i == 0 ? s.x : std::max<int>(max_x, s.x);
            min_y = i == 0 ? s.y : std::min<int>(min_y, s.y);
            max_y = i == 0 ? s.y : std::max<int>(max_y, s.y);
        }
        span_ = std::max({max_x - min_x, max_y - min_y, 1});
    }
    // With a span of 400, two stars 30 apart in x and 40 in y are 50 apart, which is 12.5
    // hundredths and rounds to 13. Stars in opposite corners can be more than 100 apart. Both
    // indices must be valid.
    int between(int a, int b) const {
        const auto& s = game_.star[static_cast<std::size_t>(a)];
        const auto& t = game_.star[static_cast<std::size_t>(b)];
        return static_cast<int>(std::lround(100.0 * std::hypot(double(s.x) - t.x, double(s.y) - t.y) / span_));
    }

private:
    // Held by reference, so the game must outlive this object.
    const SaveGame& game_;
    int span_ = 1;
};

// The nearest rival home and the rival homes near, for each player in play.
void add_rivals(std::vector<PlayerFacts>& players, const SaveGame& after, const Distances& distances) {
    std::vector<std::optional<int>> homes;
    // One entry for each player in the same order, empty for a player without a home, so that
    // index i means the same player in both vectors.
    for (const auto& p : players) homes.push_back(home_star_index(after, p.slot));
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (!homes[i]) continue;
        for (std::size_t j = 0; j < players.size(); ++j) {
            if (j == i || !homes[j]) continue;
            const int d = distances.between(*homes[i], *homes[j]);
            // Adds 1 for a rival home within the radius, the radius itself included.
            players[i].rivals_near += d <= near_radius;
            // Only a strictly smaller distance replaces the rival found so far, so on a tie the
            // earlier player in the list is kept.
            if (!players[i].nearest_rival || d < *players[i].nearest_rival) {
                players[i].nearest_rival = d;
                players[i].nearest_rival_name = players[j].name;
            }
        }
    }
}

// The stars near the human player's home, and the planets, artifacts and
// monsters there.
StartFacts start_facts(const SaveGame& after, const Distances& distances) {
    // The human player is taken to be slot 0. Without a home star the facts keep their default
    // values.
    StartFacts f;
    const auto home = home_star_index(after, 0);
    if (!home) return f;
    f.home_star = star_name(after, home);
    std::vector<std::pair<int, int>> near;  // distance, star
    for (int i = 0; i < stars_in_use(after); ++i)
        if (const int d = distances.between(*home, i); d <= near_radius) near.emplace_back(i == *home ? -1 : d, i);
    // Sorts by distance and then by star number. The home star was entered with -1, so it comes
    // first even if another star rounds to distance 0.
    std::stable_sort(near.begin(), near.end());
    std::vector<bool> is_near(after.star.size(), false);
    for (const auto& [d, star] : near) {
        is_near[static_cast<std::size_t>(star)] = true;
        const auto& s = after.star[static_cast<std::size_t>(star)];
        // The home star is not listed as a neighbour, but its own artifacts or monsters do count
        // below.
        if (star != *home) f.stars_near.push_back(text(s.name));
        if (s.system_special == artifacts_special) f.artifacts_near.push_back(text(s.name));
        if (s.system_special == space_monsters_special) f.monsters_near.push_back(text(s.name));
    }
    // Counts the planets at all the near stars, the home star's included. A star number out of
    // range adds nothing.
    for (int i = 0; i < planets_in_use(after); ++i) {
        const int star = after.planet[static_cast<std::size_t>(i)].star_index;
        f.planets_near +=
            star >= 0 && star < static_cast<int>(is_near.size()) && is_near[static_cast<std::size_t>(star)];
    }
    return f;
}

// "research +2" for a bonus, the trait's name for a trait.
std::vector<std::string> race_standout(const s_race_profile& profile) {
    // Traits come first, then the bonuses that are not 0.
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

// Describes the player in a slot after the run. The second argument is the slot held before it, or
// -1 when no match was found.
PlayerFacts player_facts(int slot, int from_slot, const std::optional<ImposedSpecies>& imposed, const SaveGame& after) {
    PlayerFacts f;
    const s_player& player = after.player[static_cast<std::size_t>(slot)];
    f.slot = slot;
    f.from_slot = from_slot;
    f.name = text(player.name);
    f.race = text(player.race_name);
    f.home_star = home_star_of(after, slot);
    const s_race_profile& profile = player.profile;
    f.government = profile.current_government;
    f.profile = profile;
    if (imposed) {
        f.imposed = true;
        // When the imposed species has no name of its own, as may happen without a catalogue
        // entry, the race name in the record stands in.
        f.species = imposed->species_name.empty() ? f.race : imposed->species_name;
        f.standout = race_standout(profile);
        if (!imposed->adjusted.empty()) {
            const auto adjusted = adjusted_words(imposed->adjusted);
            // All adjustments go into one entry at the end, after the traits and bonuses.
            f.standout.push_back("adjusted: " + join(adjusted));
        }
    }
    return f;
}

// Who is in play after the run and who left it, and the technology
// applications the players lost.
void add_players(RollFacts& f, ApplicationSet& cleared, const SaveGame& before, const SaveGame& after,
                 const Catalogue* species) {
    const SlotMatch match = match_players(before, after);
    for (std::size_t s = 0; s < player_count; ++s) {
        const int slot = static_cast<int>(s), from = match.before_of[s];
        const bool in_play = slot < after.player_n;
        // No player before the run matches this slot. One in play is still listed, without a
        // species; one out of play is left out.
        if (from == -1) {
            if (in_play) f.players.push_back(player_facts(slot, from, std::nullopt, after));
            continue;
        }
        const s_player& b = before.player[static_cast<std::size_t>(from)];
        const s_player& a = after.player[s];
        // Collected before asking whether the player is in play, so applications lost by players
        // who left count too.
        cleared |= applications_cleared(b, a);
        if (in_play)
            f.players.push_back(player_facts(slot, from, imposed_species(b, a, species), after));
        else
            f.left.push_back({from, text(b.name), home_star_of(before, from)});
    }
    // The loop finds them by their slot after the run, so they are put back in the order of their
    // old slots.
    std::sort(f.left.begin(), f.left.end(), [](const auto& a, const auto& b) { return a.from_slot < b.from_slot; });
}

// The first Orion planet of a game: a planet of the Orion star of the kind
// the Orion rule matches.
std::optional<int> orion_planet(const SaveGame& game) {
    for (int i = 0; i < planets_in_use(game); ++i)
        if (is_orion_planet(game.planet[static_cast<std::size_t>(i)])) return i;
    return std::nullopt;
}

// An unknown delta counts as 0, and the result stays within 0 and the top. With a top of 9, a
// value of 8 moved by 3 gives 9, and 1 moved by -3 gives 0.
int moved(int value, std::optional<int> delta, int top) { return std::clamp(value + delta.value_or(0), 0, top); }

// The planet's values after the run and what made them: unchanged bytes,
// the Orion rule's values (moved by the deltas when free), a plan's other
// values, or an asteroid.
void orion_planet_fate(OrionFacts& o, const SaveGame& before, const SaveGame& after, const PlanetDeltas& deltas) {
    // The planet is looked up in the game before and read at the same position after, because the
    // run may change the very values that identify it.
    const auto index = orion_planet(before);
    if (!index) return;
    const auto& b = before.planet[static_cast<std::size_t>(*index)];
    const auto& p = after.planet[static_cast<std::size_t>(*index)];
    o.climate = p.climate;
    o.size = p.size;
    o.mineral = p.mineral_class;
    o.special = p.planet_special;
    // Compares the whole record, so even a changed colony number means the planet was not kept.
    if (std::memcmp(&b, &p, sizeof b) == 0) {
        o.planet = OrionPlanet::kept;
        return;
    }
    if (p.planet_type == asteroid_type) {
        o.planet = OrionPlanet::asteroid;
        return;
    }
    // A Settings built with its defaults supplies the values of the Orion rule.
    const Settings rule;
    // Only a planet without a colony moves with the free planets; a colonised one is compared with
    // the rule's plain values.
    const bool free = p.colony_index == no_colony;
    const int climate = free ? moved(rule.orion_climate, deltas.climate, top_climate) : rule.orion_climate;
    const int size = free ? moved(rule.orion_size, deltas.size, top_size) : rule.orion_size;
    const int mineral = free ? moved(rule.orion_mineral, deltas.mineral, top_mineral) : rule.orion_mineral;
    const bool reset = p.climate == climate && p.size == size && p.mineral_class == mineral;
    // If all three values are those the rule leads to, the planet was reset; otherwise a plan must
    // have given it others.
    o.planet = reset ? OrionPlanet::reset : OrionPlanet::rerolled;
    // Reset: moved off the rule's values. Made anew: free, with a shift of
    // the free planets to move it (the plan's own values are not in the games).
    const bool any_shift =
        deltas.size.value_or(0) != 0 || deltas.climate.value_or(0) != 0 || deltas.mineral.value_or(0) != 0;
    // A reset planet counts as shifted only if a value really left the rule's. A delta that the
    // limits swallow, such as a rise from the top value, does not count.
    o.shifted = reset ? climate != rule.orion_climate || size != rule.orion_size || mineral != rule.orion_mineral
                      : free && any_shift;
}

// The one delta in dmin..dmax that takes every before value to its after
// value within 0..top, if only one does: each pair seen rules out the
// deltas that do not take it there.
template <int dmin, int dmax, int top>
class OnlyDelta {
public:
    // Every delta is possible until a pair rules it out.
    OnlyDelta() { fits_.fill(true); }
    void see(int before, int after) {
        // With deltas -2 to 2 and a top of 4, the pair 3 to 4 leaves both 1 and 2, since 3 + 2 is
        // cut to 4. A second pair, 1 to 2, leaves only 1.
        for (int d = dmin; d <= dmax; ++d) fits_[index(d)] = fits_[index(d)] && std::clamp(before + d, 0, top) == after;
    }
    // Empty when no delta fits, when several do, and so also when no pair was seen at all.
    std::optional<int> delta() const {
        std::optional<int> found;
        for (int d = dmin; d <= dmax; ++d) {
            if (!fits_[index(d)]) continue;
            if (found) return std::nullopt;
            found = d;
        }
        return found;
    }

private:
    // Moves the range so that dmin lands at index 0.
    static std::size_t index(int d) { return static_cast<std::size_t>(d - dmin); }
    std::array<bool, dmax - dmin + 1> fits_;
};

// Free planets before and after, other than Orion's and those re-rolled at
// stars cleared of monsters, move by the run's deltas alone.
PlanetDeltas planet_deltas(const SaveGame& before, const SaveGame& after) {
    OnlyDelta<-2, 2, top_size> size;
    OnlyDelta<-3, 3, top_climate> climate;
    OnlyDelta<-2, 2, top_mineral> mineral;
    // Only planets present in both games can form a pair.
    const int n = std::min(planets_in_use(before), planets_in_use(after));
    for (int i = 0; i < n; ++i) {
        const auto& b = before.planet[static_cast<std::size_t>(i)];
        const auto& a = after.planet[static_cast<std::size_t>(i)];
        if (b.colony_index != no_colony || a.colony_index != no_colony) continue;
        // The values of these planets come from elsewhere, and a single such pair could rule out
        // the true delta.
        if (is_orion_planet(b) || star_cleared_of_monsters(before, after, b.star_index)) continue;
        size.see(b.size, a.size);
        climate.see(b.climate, a.climate);
        mineral.see(b.mineral_class, a.mineral_class);
    }
    // The order here, size, climate, mineral, must follow the order of the members in
    // PlanetDeltas.
    return {size.delta(), climate.delta(), mineral.delta()};
}

// The specials the run placed: the planets that gained one, and the stars
// cleared of monsters or newly marked with artifacts (by a planet's draw,
// or by the star's own when no planet holds them).
void count_specials(RollFacts& f, const SaveGame& before, const SaveGame& after) {
    // Filled by the loop over planets and read by the loop over stars, so the planets must come
    // first.
    std::vector<bool> drawn_by_a_planet(after.star.size(), false);
    for (int i = 0; i < std::max(planets_in_use(before), planets_in_use(after)); ++i) {
        const auto& b = before.planet[static_cast<std::size_t>(i)];
        const auto& a = after.planet[static_cast<std::size_t>(i)];
        // The planet's special after the run then decides which of the three counts goes up;
        // another special adds to none.
        if (!special_gained(b, a)) continue;
        f.artifacts_placed += a.planet_special == artifacts_special;
        f.gems_placed += a.planet_special == gems_special;
        f.gold_placed += a.planet_special == gold_special;
        if (artifacts_drawn_by_planet(b, a) && a.star_index >= 0 &&
            a.star_index < static_cast<int>(drawn_by_a_planet.size()))
            drawn_by_a_planet[static_cast<std::size_t>(a.star_index)] = true;
    }
    for (int i = 0; i < std::max(stars_in_use(before), stars_in_use(after)); ++i) {
        const auto& b = before.star[static_cast<std::size_t>(i)];
        const auto& a = after.star[static_cast<std::size_t>(i)];
        // Comes before the test for artifacts, so a star that lost its monsters and was marked
        // with artifacts appears in both lists.
        if (monsters_cleared(b.system_special, a.system_special)) f.cleared_stars.push_back(text(a.name));
        if (!artifacts_marked(b.system_special, a.system_special)) continue;
        f.artifact_star_names.push_back(text(a.name));
        // Counts a marked star with no planet that drew artifacts: the mark was the star's own
        // draw.
        f.artifact_stars_alone += !drawn_by_a_planet[static_cast<std::size_t>(i)];
    }
    f.monster_stars_cleared = static_cast<int>(f.cleared_stars.size());
    f.artifact_stars = static_cast<int>(f.artifact_star_names.size());
}

// The monsters and the Orion Guardian among the ships the run removed.
void count_ships_removed(RollFacts& f, const SaveGame& before, const SaveGame& after) {
    int guardians = 0;
    // Called with the index of a removed ship in the game before, the only game that still holds
    // it.
    const auto removed = [&](int i) {
        const s_ship_data& ship = before.ship[static_cast<std::size_t>(i)];
        guardians += is_guardian(ship);
        f.monsters_removed += is_monster(ship);
    };
    // Ships that survive are of no interest here, so their callback does nothing.
    match_ships(
        before, after, [](int, int) {}, removed);
    f.orion.guardian_removed = guardians > 0;
}

// The technology applications the leaders lost.
ApplicationSet leaders_lost(const SaveGame& before, const SaveGame& after) {
    // A set, so an application lost by several leaders, or twice by one, counts once.
    ApplicationSet out;
    for (std::size_t i = 0; i < before.leader.size(); ++i)
        for (const int app : applications_removed(before.leader[i], after.leader[i]))
            out.set(static_cast<std::size_t>(app));
    return out;
}

}  // namespace

std::string_view orion_planet_name(OrionPlanet planet) {
    switch (planet) {
        case OrionPlanet::kept:
            return "kept";
        case OrionPlanet::reset:
            return "reset";
        case OrionPlanet::rerolled:
            return "re-rolled";
        case OrionPlanet::asteroid:
            return "asteroid";
        case OrionPlanet::missing:
            return "missing";
    }
    // Reached only by a value outside the enumeration, since the switch covers every named one.
    return "missing";
}

std::vector<NamedValue> PlayerFacts::traits() const { return traits_of(profile); }

// Leaves out bonuses of 0, so an average race gives an empty list.
std::vector<NamedValue> PlayerFacts::bonuses() const {
    std::vector<NamedValue> out;
    for (auto& bonus : bonuses_of(profile))
        if (bonus.value != 0) out.push_back(std::move(bonus));
    return out;
}

// Joins what the plan did, as in "renamed+new planet". A planet that was kept, reset or missing
// adds no part.
std::string OrionFacts::plan() const {
    std::vector<std::string> parts;
    if (renamed) parts.emplace_back("renamed");
    if (planet == OrionPlanet::rerolled) parts.emplace_back("new planet");
    if (planet == OrionPlanet::asteroid) parts.emplace_back("asteroid");
    return parts.empty() ? std::string("none") : join(parts, "+");
}

std::string OrionFacts::planet_words() const {
    const std::string now = "climate " + std::to_string(climate) + ", size " + std::to_string(size) + ", minerals " +
                            std::to_string(mineral);
    // Empty when the planet has no special after the run, which the sentence for a planet made
    // anew uses to say so in words.
    const std::string drawn =
        special == no_special ? "" : ", then given " + planet_special_name(special) + " by the draws for specials";
    switch (planet) {
        case OrionPlanet::kept:
            return "planet kept as it was";
        case OrionPlanet::reset:
            // A reset planet is described by the rule, and its present values are added only when
            // the shift moved them off it.
            return "planet reset to " + std::string(orion_rule_words) +
                   (shifted ? ", then shifted with the free planets to " + now : "") + drawn;
        case OrionPlanet::rerolled:
            return "planet made anew by the Orion plan" +
                   std::string(shifted ? " and shifted with the free planets" : "") + ": " + now +
                   (drawn.empty() ? ", no special" : drawn);
        case OrionPlanet::asteroid:
            return "planet made an asteroid by the Orion plan";
        case OrionPlanet::missing:
            // Goes on to the last return, which also serves a value outside the enumeration.
            break;
    }
    return "no Orion planet";
}

int RollFacts::imposed_count() const {
    return static_cast<int>(
        std::count_if(players.begin(), players.end(), [](const PlayerFacts& p) { return p.imposed; }));
}

// The order matters in two places: the deltas must be known before Orion's planet is judged, and
// the players must be listed before rivals are looked for. The catalogue pointer is only passed on
// to the search for imposed species.
RollFacts roll_facts(const SaveGame& before, const SaveGame& after, const Catalogue* species) {
    RollFacts f;
    ApplicationSet by_players;
    add_players(f, by_players, before, after, species);
    f.deltas = planet_deltas(before, after);
    orion_planet_fate(f.orion, before, after, f.deltas);
    // The star is compared at the same index in both games, so a new name is enough to tell the
    // renaming.
    f.orion.renamed = text_of(before.star[orion_star].name) != text_of(after.star[orion_star].name);
    f.orion.name_after = text(after.star[orion_star].name);
    count_ships_removed(f, before, after);
    count_specials(f, before, after);
    f.monster_stars_left = monster_stars(after);
    // Losses of players and of leaders go in separately, and come back split into applications
    // taken out and applications merely reset. Only the first group counts as technologies
    // removed.
    auto cleared = split_cleared(by_players, leaders_lost(before, after));
    f.applications_taken_out = std::move(cleared.taken_out);
    f.applications_reset = std::move(cleared.reset);
    f.technologies_removed = static_cast<int>(f.applications_taken_out.size());
    // Distances are measured on the game after the run, which the homes of players and rivals also
    // come from.
    const Distances distances(after);
    add_rivals(f.players, after, distances);
    f.start = start_facts(after, distances);
    return f;
}

std::string slots_text(const RollFacts& facts) {
    std::vector<int> slots;
    for (const auto& p : facts.players) slots.push_back(p.slot);
    return join_numbers(slots, " ");
}

// Gives one word group for each imposed species, its name, an @ and the slot after the run, or
// "none" if there is no such player.
std::string imposed_text(const RollFacts& facts) {
    std::vector<std::string> parts;
    for (const auto& p : facts.players)
        if (p.imposed) parts.push_back(p.species + "@" + std::to_string(p.slot));
    return parts.empty() ? std::string("none") : join(parts, " ");
}

// The same list for reading in a sentence, with the slot in brackets.
std::string imposed_words(const RollFacts& facts) {
    std::vector<std::string> parts;
    for (const auto& p : facts.players)
        if (p.imposed) parts.push_back(p.species + " (slot " + std::to_string(p.slot) + ")");
    return parts.empty() ? std::string("none") : join(parts);
}

// Players without an imposed species, or with nothing that stands out, are passed over, so the
// slot before each group tells whose it is.
std::string standout_text(const RollFacts& facts) {
    std::vector<std::string> parts;
    for (const auto& p : facts.players)
        if (p.imposed && !p.standout.empty()) parts.push_back(std::to_string(p.slot) + ": " + join(p.standout));
    return parts.empty() ? std::string("none") : join(parts, "; ");
}

}  // namespace korvane::tools
