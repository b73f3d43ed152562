#include "readings/change_rules.h"

#include <algorithm>
#include <cstring>

#include "rewrite/player_pass.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

// A copy of a player record with every field the player pass may rewrite
// cleared: what is left is carried through unchanged by every run.
s_player carried_part(s_player p) {
    p.name = {};
    p.race_name = {};
    p.personality = p.objectives = 0;
    p.tech_applications = {};
    p.contact = {};
    p.just_established_contact = 0;
    p.n_times_established_contact = {};
    p.within_range = {};
    p.relations = {};
    p.base_relations = {};
    p.profile = {};
    p.evolutionary_upgrade = {};
    p.picked_evolutionary_upgrade = p.applied_evolutionary_upgrade = 0;
    return p;
}

// The carried parts of a game's player records, by slot.
std::array<s_player, player_count> carried_parts(const SaveGame& game) {
    std::array<s_player, player_count> out;
    for (std::size_t s = 0; s < player_count; ++s) out[s] = carried_part(game.player[s]);
    return out;
}

std::optional<int> find_species(const Catalogue& species, const s_player& p) {
    for (std::size_t i = 0; i < species.size(); ++i)
        if (text_of(species[i].name) == text_of(p.name) && text_of(species[i].race_name) == text_of(p.race_name))
            return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

std::vector<FieldChange> profile_changes(const s_race_profile& before, const s_race_profile& after) {
    std::vector<FieldChange> out;
    for (std::size_t k = 0; k < profile_byte_count; ++k) {
        const int b = profile_byte(before, k), a = profile_byte(after, k);
        if (b != a) out.push_back({std::string(profile_field_names[k]), b, a});
    }
    return out;
}

SlotMatch match_players(const SaveGame& before, const SaveGame& after) {
    // The before-record an after-record was carried from: every field that
    // no rule rewrites (histories, designs, finances, ...) is equal.
    const auto carried_before = carried_parts(before), carried_after = carried_parts(after);
    std::array<std::vector<int>, player_count> candidates;
    for (std::size_t s = 0; s < player_count; ++s)
        for (std::size_t t = 0; t < player_count; ++t)
            if (std::memcmp(&carried_before[t], &carried_after[s], sizeof(s_player)) == 0)
                candidates[s].push_back(static_cast<int>(t));
    SlotMatch m;
    m.before_of.fill(-1);
    std::array<bool, player_count> used{};
    for (std::size_t s = 0; s < player_count; ++s) {
        m.certain[s] = candidates[s].size() == 1;
        if (m.certain[s] && !used[static_cast<std::size_t>(candidates[s][0])]) {
            m.before_of[s] = candidates[s][0];
            used[static_cast<std::size_t>(candidates[s][0])] = true;
        }
    }
    for (std::size_t s = 0; s < player_count; ++s) {
        if (m.before_of[s] != -1 || candidates[s].empty()) continue;
        m.certain[s] = false;
        const auto& c = candidates[s];
        const bool same_free = std::find(c.begin(), c.end(), static_cast<int>(s)) != c.end() && !used[s];
        int pick = same_free ? static_cast<int>(s) : -1;
        for (std::size_t i = 0; pick == -1 && i < c.size(); ++i)
            if (!used[static_cast<std::size_t>(c[i])]) pick = c[i];
        if (pick != -1) {
            m.before_of[s] = pick;
            used[static_cast<std::size_t>(pick)] = true;
        }
    }
    return m;
}

std::optional<ImposedSpecies> imposed_species(const s_player& b, const s_player& a, const Catalogue* species) {
    if (text_of(b.name) == text_of(a.name) && text_of(b.race_name) == text_of(a.race_name) &&
        profile_bytes(b.profile) == profile_bytes(a.profile))
        return std::nullopt;
    ImposedSpecies imposed;
    if (species) {
        imposed.catalogue_index = find_species(*species, a);
        if (imposed.catalogue_index) {
            const s_species& sp = (*species)[static_cast<std::size_t>(*imposed.catalogue_index)];
            imposed.species_name = text(sp.name);
            imposed.adjusted = profile_changes(sp.profile, a.profile);
        }
    }
    return imposed;
}

bool special_gained(const s_planet_data& b, const s_planet_data& a) noexcept {
    const int special = a.planet_special;
    const bool placed = special == gold_special || special == gems_special || special == artifacts_special;
    return placed && b.planet_special != a.planet_special;
}

bool artifacts_drawn_by_planet(const s_planet_data& b, const s_planet_data& a) noexcept {
    const bool home_world = !is_orion_planet(b) && a.colony_index != no_colony;
    return special_gained(b, a) && a.planet_special == artifacts_special && !home_world;
}

bool monsters_cleared(int special_before, int special_after) noexcept {
    return special_before == space_monsters_special && special_after != space_monsters_special;
}

bool star_cleared_of_monsters(const SaveGame& before, const SaveGame& after, int star) noexcept {
    if (star < 0 || star >= static_cast<int>(before.star.size())) return false;
    const auto i = static_cast<std::size_t>(star);
    return monsters_cleared(before.star[i].system_special, after.star[i].system_special);
}

bool artifacts_marked(int special_before, int special_after) noexcept {
    return special_before != artifacts_special && special_after == artifacts_special;
}

std::vector<std::string> monster_stars(const SaveGame& game) {
    std::vector<std::string> out;
    for (int i = 0; i < stars_in_use(game); ++i)
        if (game.star[static_cast<std::size_t>(i)].system_special == space_monsters_special)
            out.push_back(text(game.star[static_cast<std::size_t>(i)].name));
    return out;
}

// Two ship records that are the same ship: equal but for the owner fields,
// which follow the players to their new slots.
bool same_ship(s_ship_data b, s_ship_data a) noexcept {
    b.owner = a.owner = 0;
    b.d.previous_owner = a.d.previous_owner = 0;
    return std::memcmp(&b, &a, sizeof b) == 0;
}

std::vector<int> numbers_of(const ApplicationSet& applications) {
    std::vector<int> out;
    for (std::size_t app = 0; app < applications.size(); ++app)
        if (applications[app]) out.push_back(static_cast<int>(app));
    return out;
}

ApplicationSet applications_cleared(const s_player& b, const s_player& a) {
    ApplicationSet out;
    if (b.tech_applications == a.tech_applications) return out;
    for (std::size_t app = 0; app < tech_application_count; ++app)
        out[app] = b.tech_applications[app] != 0 && a.tech_applications[app] == 0;
    return out;
}

std::vector<int> applications_removed(const s_leader_data& b, const s_leader_data& a) {
    if (b.tech_application == a.tech_application) return {};
    std::vector<int> out, left = applications_of(a);
    for (const int app : applications_of(b)) {
        const auto it = std::find(left.begin(), left.end(), app);
        if (it == left.end())
            out.push_back(app);
        else
            left.erase(it);
    }
    return out;
}

// The leaders lose no application but the lock's; the government rules reset
// a few entries of imposed races, which the lock may take out too.
ClearedApplications split_cleared(const ApplicationSet& by_players, const ApplicationSet& by_leaders) {
    ClearedApplications out;
    out.all = numbers_of(by_players | by_leaders);
    for (const int app : out.all) {
        const auto entry = static_cast<std::size_t>(app);
        const bool locked = by_leaders[entry] || !set_by_government_rules(entry);
        (locked ? out.taken_out : out.reset).push_back(app);
    }
    return out;
}

}  // namespace korvane::tools
