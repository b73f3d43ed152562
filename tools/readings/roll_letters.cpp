#include "readings/roll_letters.h"

#include <algorithm>
#include <optional>

#include "readings/changes.h"
#include "readings/roll_facts.h"

namespace korvane::tools {
namespace {

// What the games show of each feature a letter sets.
struct Shown {
    bool leaders_rerolled = false, relations_redrawn = false, players_moved = false, imposed = false,
         tech_locked = false, monsters_removed = false, artifacts = false, orion_plan = false;
    std::optional<int> size, climate, mineral;  // the free planets' shifts, when one value shows
};

Shown shown_by(const SaveGame& before, const SaveGame& after, const Catalogue* species) {
    const RollFacts f = roll_facts(before, after, species);
    const GameDiff d = diff_games(before, after, species);
    Shown s;
    s.leaders_rerolled = std::any_of(d.leaders.begin(), d.leaders.end(), [](const auto& l) { return l.reskilled(); });
    s.relations_redrawn =
        std::any_of(d.players.begin(), d.players.end(), [](const auto& p) { return p.relations_changed; });
    // A player an imposed species made over matches nobody (-1): no move shown.
    s.players_moved = !f.left.empty() || std::any_of(f.players.begin(), f.players.end(), [](const auto& p) {
        return p.from_slot != p.slot && p.from_slot != -1;
    });
    s.imposed = f.imposed_count() > 0;
    s.tech_locked = f.technologies_removed > 0;
    s.monsters_removed = f.monsters_removed > 0 || f.monster_stars_cleared > 0;
    // Imposed species may bring artifacts to their homes; only the draws mark stars.
    s.artifacts = f.artifact_stars > 0;
    s.orion_plan = f.orion.plan() != "none";
    s.size = f.deltas.size;
    s.climate = f.deltas.climate;
    s.mineral = f.deltas.mineral;
    return s;
}

// The argument that sets a delta to the value shown: "s", "s-", "s+";
// nothing a letter cannot set.
std::optional<std::string> delta_letter(char letter, std::optional<int> shown) {
    if (!shown || *shown < -1 || *shown > 1) return std::nullopt;
    return std::string(1, letter) + (*shown < 0 ? "-" : *shown > 0 ? "+" : "");
}

using Letters = std::vector<std::string>;

// Every way of adding some of the optional arguments to a base set, the
// base alone first, then with more of them.
std::vector<Letters> with_options(const Letters& base, const Letters& options) {
    std::vector<Letters> out;
    const unsigned n = 1u << options.size();
    std::vector<unsigned> masks(n);
    for (unsigned m = 0; m < n; ++m) masks[m] = m;
    std::stable_sort(masks.begin(), masks.end(),
                     [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
    for (const unsigned m : masks) {
        Letters set = base;
        for (std::size_t k = 0; k < options.size(); ++k)
            if ((m >> k) & 1u) set.push_back(options[k]);
        out.push_back(std::move(set));
    }
    return out;
}

// With L every feature is off but those the letters after it set again:
// the games name each of them, but for H (it shows only through imposed
// species), O (a plan may change nothing) and P (the slots drawn may be
// the same).
std::vector<Letters> locked_sets(const Shown& s) {
    Letters base = {"l"};
    const auto add = [&](bool shown, const char* letter) {
        if (shown) base.emplace_back(letter);
    };
    add(s.monsters_removed, "z");
    add(s.artifacts, "a");
    add(s.orion_plan, "o");
    add(s.players_moved, "p");
    add(s.imposed, "n");
    add(s.relations_redrawn, "r");
    add(s.tech_locked, "t");
    for (const auto& [letter, shown] : {std::pair{'s', s.size}, {'c', s.climate}, {'m', s.mineral}})
        if (shown && *shown != 0)
            if (auto arg = delta_letter(letter, shown)) base.push_back(*arg);
    // P may leave all eight players in their slots, when the slots drawn are.
    Letters options;
    if (s.imposed) options.emplace_back("h");
    if (!s.orion_plan) options.emplace_back("o");
    if (!s.players_moved) options.emplace_back("p");
    return with_options(base, options);
}

// Without L the features are drawn or on by default: the letters turn off
// what the games show off, and may have forced on what they show on, or
// set a delta a letter can set.
std::vector<Letters> drawn_sets(const Shown& s) {
    Letters base;
    const auto add = [&](bool off, const char* letter) {
        if (off) base.emplace_back(letter);
    };
    add(!s.players_moved, "p");
    add(!s.imposed, "n");
    add(!s.relations_redrawn, "r");
    add(!s.tech_locked, "t");
    Letters options;
    if (s.monsters_removed) options.emplace_back("z");
    if (s.artifacts) options.emplace_back("a");
    if (s.imposed) options.emplace_back("h");
    for (const auto& [letter, shown] : {std::pair{'s', s.size}, {'c', s.climate}, {'m', s.mineral}})
        if (auto arg = delta_letter(letter, shown)) options.push_back(*arg);
    return with_options(base, options);
}

}  // namespace

std::vector<std::vector<std::string>> letter_sets_to_try(const SaveGame& before, const SaveGame& after,
                                                         const Catalogue* species) {
    constexpr std::size_t most = 96;
    const Shown s = shown_by(before, after, species);
    // Only a run without L re-rolls the leaders' skills; one that does may
    // leave them all as they were (its coins decide), so skills unchanged
    // point to L first, not only.
    std::vector<Letters> sets = drawn_sets(s);
    if (!s.leaders_rerolled) {
        auto locked = locked_sets(s);
        sets.insert(sets.begin(), locked.begin(), locked.end());
    }
    std::vector<Letters> out;
    for (auto& set : sets) {
        if (set.empty() || std::find(out.begin(), out.end(), set) != out.end()) continue;
        out.push_back(std::move(set));
        if (out.size() == most) break;
    }
    return out;
}

}  // namespace korvane::tools
