/*
 * Compares two saved games and builds a GameDiff, one section at a time. Most sections run the
 * same table-driven field comparison over a pair of records, then sort the differences into kinds
 * with the shared change rules. How records are paired varies: players through match_players,
 * colonies by their planet, ships as an ordered subsequence, and planets, stars and leaders by
 * index. diff_games runs the sections in order, because the later steps read the player, planet,
 * star and leader lists built before them.
 */
#include "readings/changes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "rewrite/player_pass.h"
#include "savegame/fields.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

// ---- The fields a diff compares, from the records' tables -------------------

// A diff compares fields that hold one integer each.
consteval bool single_integers(std::span<const Field> fields) {
    // Arrays and nested records are refused because a FieldChange has room for one number on each
    // side. Being consteval, the check costs nothing at run time.
    return std::all_of(fields.begin(), fields.end(),
                       [](const Field& f) { return f.count == 1 && f.element != Element::record; });
}
// planets_diff passes the whole planet table without going through picked, so the table needs its
// own check here.
static_assert(single_integers(fields_of<s_planet_data>));

// The fields of R named by `names`, in the order the diff lists them.
template <class R, std::size_t N>
consteval std::array<Field, N> picked(const std::array<std::string_view, N>& names) {
    std::array<Field, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = field_named(fields_of<R>, names[i]);
    // A throw reached during constant evaluation is a compile error, so a list that names an array
    // or a nested record stops the build instead of giving a wrong diff.
    if (!single_integers(out)) throw "a diff compares single integers";
    return out;
}

// A field of two records (or two games) that may differ, named by its member.
#define KORVANE_CHANGE(before, after, member) \
    FieldChange { #member, (before).member, (after).member }

// Reads each listed field from both records, widened to long long, and keeps those that differ, in
// the order of the list. An empty result means the records agree on the listed fields only;
// anything outside the list goes unnoticed. A field going from 2 to 5 gives one entry {name, 2,
// 5}.
template <class R>
std::vector<FieldChange> changed_fields(std::span<const Field> fields, const R& before, const R& after) {
    std::vector<FieldChange> out;
    for (const auto& f : fields) {
        const long long b = value_in(before, f), a = value_in(after, f);
        if (b != a) out.push_back({std::string(f.name), b, a});
    }
    return out;
}

// The star's scalar fields besides its name, owner, settler and special,
// which a star diff names on their own.
constexpr auto star_fields = picked<s_star_data, 24>({{
    "x",
    "y",
    "size",
    "pict_type",
    "spectral_class",
    "wormhole_star_id",
    "blockaded",
    "visited",
    "just_visited",
    "ignore_colony_ships",
    "ignore_combat_ships",
    "has_colony",
    "has_warp_field_interdictor",
    "next_wfi_in_list",
    "has_tachyon",
    "has_subspace",
    "has_stargate",
    "has_jumpgate",
    "has_artemis_net",
    "has_dimensional_portal",
    "is_stagepoint",
    "in_nebula",
    "artifacts_gave_app",
    "not_useda",
}});

// Owner, planet and position are left out because colonies_diff handles them itself. A colony that
// differs in some other field is not reported.
constexpr auto colony_fields = picked<s_colony, 3>({{"climate", "food2_per_farmer", "industry_per_worker"}});

constexpr auto identity_fields =
    picked<s_player, 4>({{"personality", "objectives", "picked_evolutionary_upgrade", "applied_evolutionary_upgrade"}});

constexpr auto header_fields = picked<s_save_start, 7>({{
    "version",
    "game_type",
    "game_difficulty",
    "xenons_exist_flag",
    "start_of_game_seed",
    "random_seed",
    "current_colony_count",
}});

// ---- Header ------------------------------------------------------------------

HeaderDiff header_diff(const SaveGame& before, const SaveGame& after) {
    HeaderDiff out;
    out.description_before = text(before.header.description);
    out.description_after = text(after.header.description);
    out.fields = changed_fields(header_fields, before.header, after.header);
    // These counts are members of SaveGame and not of its header record, so the header's field
    // list cannot reach them. They are compared by hand and appended after the header fields.
    const std::array<FieldChange, 3> counts = {{
        KORVANE_CHANGE(before, after, planet_n),
        KORVANE_CHANGE(before, after, star_n),
        KORVANE_CHANGE(before, after, player_n),
    }};
    for (const auto& f : counts)
        if (f.before != f.after) out.fields.push_back(f);
    return out;
}

// ---- Players ---------------------------------------------------------------

// The players in contact, as before-slots (identities), in the numbering
// of the record's own game. `identity` maps a slot of that game to a before-slot.
std::set<int> contacts_of(const s_player& p, const std::function<int(int)>& identity) {
    // A slot that identity maps to -1 has no counterpart in the before game and is dropped.
    // Collecting into a set also gives the sorted order that minus depends on.
    std::set<int> out;
    for (int k = 0; k < static_cast<int>(player_count); ++k)
        if (p.contact[static_cast<std::size_t>(k)] == 1 && identity(k) != -1) out.insert(identity(k));
    return out;
}

// The elements of a that are not in b, ascending. std::set_difference needs both ranges sorted,
// which std::set guarantees.
std::vector<int> minus(const std::set<int>& a, const std::set<int>& b) {
    std::vector<int> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Expects b and a to be the two records of one matched player. The caller fills in the slots and
// the after names, so those also exist for a slot without a match.
void compare_player(PlayerDiff& d, const s_player& b, const s_player& a, const SlotMatch& m, const Catalogue* species) {
    d.name_before = text(b.name);
    d.race_before = text(b.race_name);
    d.identity = changed_fields(identity_fields, b, a);
    d.profile = profile_changes(b.profile, a.profile);
    d.imposed = imposed_species(b, a, species);
    // The block runs only when evolutionary_upgrade itself changed. Its entries then set two parts
    // of the after-record side by side: the profile byte goes in as the first value and the
    // evolutionary_upgrade byte as the second, and bytes where the two agree are left out.
    if (b.evolutionary_upgrade != a.evolutionary_upgrade) {
        for (std::size_t k = 0; k < profile_byte_count; ++k) {
            const int race = profile_byte(a.profile, k), mirror = profile_byte(a.evolutionary_upgrade, k);
            if (race != mirror) d.evolution.push_back({std::string(profile_field_names[k]), race, mirror});
        }
    }
    // Slot numbers mean different players in the two games, so both sides are turned into
    // before-slots first. If after-slot 2 holds the player from before-slot 5, a contact with slot
    // 2 in the after-record counts as a contact with 5. Without this, a mere change of seats would
    // show up as contacts gained and lost.
    const auto before_contacts = contacts_of(b, [](int k) { return k; });
    const auto after_contacts = contacts_of(a, [&m](int k) { return m.before_of[static_cast<std::size_t>(k)]; });
    d.contacts_gained = minus(after_contacts, before_contacts);
    d.contacts_lost = minus(before_contacts, after_contacts);
    // Unlike the contacts, relations are compared and copied slot by slot in each record's own
    // numbering. Players changing seats can therefore set this flag on its own.
    d.relations_changed = b.relations != a.relations || b.base_relations != a.base_relations;
    for (std::size_t k = 0; k < player_count; ++k) d.relations_after[k] = a.relations[k];
    d.tech_cleared = numbers_of(applications_cleared(b, a));
    for (std::size_t app = 0; app < tech_application_count; ++app) {
        const int was = b.tech_applications[app], now = a.tech_applications[app];
        // A drop from nonzero to 0 is already listed in tech_cleared, so it is kept out here and
        // no entry appears twice. For example, 3 -> 0 is skipped, while 0 -> 3 and 3 -> 1 are
        // recorded.
        if (was != now && !(was != 0 && now == 0))
            d.tech_set.push_back({"application " + std::to_string(app), was, now});
    }
}

// Returns one entry for each after-slot, changed or not, so that an entry's index equals its slot.
// stars_passed relies on this when it looks up a player by a star's owner.
std::vector<PlayerDiff> players_diff(const SaveGame& before, const SaveGame& after, const Catalogue* species) {
    const SlotMatch m = match_players(before, after);
    std::vector<PlayerDiff> out;
    for (std::size_t s = 0; s < player_count; ++s) {
        PlayerDiff d;
        d.after_slot = static_cast<int>(s);
        d.before_slot = m.before_of[s];
        d.certain = m.certain[s];
        d.in_play = static_cast<int>(s) < after.player_n;
        d.name_after = text(after.player[s].name);
        d.race_after = text(after.player[s].race_name);
        // Without a before-record there is nothing to compare, so the entry keeps its default
        // empty lists and only the slot data and after names are set.
        if (d.before_slot != -1)
            compare_player(d, before.player[static_cast<std::size_t>(d.before_slot)], after.player[s], m, species);
        out.push_back(std::move(d));
    }
    return out;
}

// ---- Colonies ----------------------------------------------------------------

std::vector<ColonyDiff> colonies_diff(const SaveGame& before, const SaveGame& after) {
    // A colony may sit at another position in the after-list, so it is looked up by its planet,
    // and entries whose owner is no_player are skipped as unused. after_seen lets each
    // after-colony be claimed once, and what is still unclaimed at the end is reported as new.
    std::vector<ColonyDiff> out;
    std::vector<bool> after_seen(after.colony.size(), false);
    for (std::size_t i = 0; i < before.colony.size(); ++i) {
        const s_colony& b = before.colony[i];
        if (b.owner == no_player) continue;
        ColonyDiff d;
        d.planet = b.planet;
        d.position_before = static_cast<int>(i);
        d.owner_before = b.owner;
        for (std::size_t j = 0; j < after.colony.size(); ++j) {
            const s_colony& a = after.colony[j];
            if (a.owner == no_player || after_seen[j] || a.planet != b.planet) continue;
            after_seen[j] = true;
            d.position_after = static_cast<int>(j);
            d.owner_after = a.owner;
            d.fields = changed_fields(colony_fields, b, a);
            break;
        }
        // A colony that was not found keeps position_after at -1, which can never equal its index,
        // so it is always reported as gone. A colony that only moved to another position is
        // reported too.
        const bool same = d.position_after == d.position_before && d.owner_after == d.owner_before && d.fields.empty();
        if (!same) out.push_back(std::move(d));
    }
    for (std::size_t j = 0; j < after.colony.size(); ++j) {
        const s_colony& a = after.colony[j];
        if (a.owner == no_player || after_seen[j]) continue;
        // A new colony has no before side, so its former position and owner are both -1.
        out.push_back({a.planet, -1, static_cast<int>(j), -1, a.owner, {}});
    }
    return out;
}

// ---- Planets -----------------------------------------------------------------

// A planet field's name, checked against the record's table.
consteval std::string_view planet_field(std::string_view name) { return field_name<s_planet_data>(name); }

// True when at least one of the named fields is among the differences already found. It compares
// no records itself.
bool changed(const std::vector<FieldChange>& fields, std::initializer_list<std::string_view> names) {
    return std::any_of(fields.begin(), fields.end(), [&](const FieldChange& f) {
        return std::find(names.begin(), names.end(), f.field) != names.end();
    });
}

// A planet can get several kinds, and the order of the tests decides which. For example, take a
// free planet of unchanged type whose climate changed and whose special went to 0. At a star
// cleared of monsters it is monster_star alone; elsewhere it is special_lost and shifted.
std::vector<PlanetKind> planet_kinds(const s_planet_data& b, const s_planet_data& a,
                                     const std::vector<FieldChange>& fields, bool at_cleared_monster_star) {
    const bool gained = special_gained(b, a);
    // Judged by the before-record, since the run may change the type. An Orion planet leaves here,
    // so none of the general kinds below is added to it.
    if (is_orion_planet(b)) {
        if (gained) return {PlanetKind::orion, PlanetKind::special_gained};
        return {PlanetKind::orion};
    }
    std::vector<PlanetKind> kinds;
    const bool was_free = b.colony_index == no_colony, is_free = a.colony_index == no_colony;
    const bool colony_gone = !was_free && is_free;
    const bool rolled = changed(fields, {planet_field("climate"), planet_field("size"), planet_field("mineral_class")});
    // Reads the after side only: the planet must be colonised now, whether or not it was before.
    // The kinds below can still be added to it.
    if (!is_free && changed(fields, {planet_field("size"), planet_field("climate"), planet_field("mineral_class"),
                                     planet_field("gravity_class"), planet_field("planet_special"),
                                     planet_field("food_per_farmer")}))
        kinds.push_back(PlanetKind::home_world);
    // At most one kind comes out of this chain, and a change of type wins over a lost colony.
    // colony_gone means that colony_index differs, so a single differing field leaves nothing else
    // changed. A lost colony with other differences, such as gravity alone, gets no kind here.
    if (b.planet_type != asteroid_type && a.planet_type == asteroid_type)
        kinds.push_back(PlanetKind::asteroid);
    else if (b.planet_type != second_kind_type && a.planet_type == second_kind_type)
        kinds.push_back(PlanetKind::second_kind);
    else if (colony_gone && a.planet_type == b.planet_type && rolled)
        kinds.push_back(PlanetKind::rerolled);
    else if (colony_gone && fields.size() == 1)
        kinds.push_back(PlanetKind::colony_gone);
    // back() gives the right answer only at this point, before the special and free-planet kinds
    // are appended.
    const bool rerolled = !kinds.empty() && kinds.back() == PlanetKind::rerolled;
    const bool monster_star = was_free && is_free && rolled && at_cleared_monster_star;
    // On a re-rolled planet or one at a cleared monster star, losing the special is part of the
    // new roll, so it is not listed as a separate loss. A gain is listed in either case.
    if (gained)
        kinds.push_back(PlanetKind::special_gained);
    else if (b.planet_special != no_special && a.planet_special == no_special && !rerolled && !monster_star)
        kinds.push_back(PlanetKind::special_lost);
    if (monster_star)
        kinds.push_back(PlanetKind::monster_star);
    else if (was_free && is_free && rolled)
        kinds.push_back(PlanetKind::shifted);
    return kinds;
}

// Planets are paired by index. Taking the larger of the two counts also covers planets in use in
// just one of the games.
std::vector<PlanetDiff> planets_diff(const SaveGame& before, const SaveGame& after) {
    std::vector<PlanetDiff> out;
    const int n = std::max(planets_in_use(before), planets_in_use(after));
    for (int i = 0; i < n; ++i) {
        const s_planet_data& b = before.planet[static_cast<std::size_t>(i)];
        const s_planet_data& a = after.planet[static_cast<std::size_t>(i)];
        auto fields = changed_fields(fields_of<s_planet_data>, b, a);
        if (fields.empty()) continue;
        PlanetDiff d;
        d.planet = i;
        d.star = a.star_index;
        d.star_name = star_name_of_planet(after, i);
        // The monster test uses the star the planet belonged to before, while the reported star
        // and name come from the after game. This call must come before the next line, which moves
        // fields away.
        d.kinds = planet_kinds(b, a, fields, star_cleared_of_monsters(before, after, b.star_index));
        d.fields = std::move(fields);
        out.push_back(std::move(d));
    }
    return out;
}

// ---- Stars -------------------------------------------------------------------

std::vector<StarDiff> stars_diff(const SaveGame& before, const SaveGame& after) {
    std::vector<StarDiff> out;
    const int n = std::max(stars_in_use(before), stars_in_use(after));
    for (int i = 0; i < n; ++i) {
        const s_star_data& b = before.star[static_cast<std::size_t>(i)];
        const s_star_data& a = after.star[static_cast<std::size_t>(i)];
        StarDiff d;
        d.star = i;
        d.name_before = text(b.name);
        d.name_after = text(a.name);
        d.renamed = text_of(b.name) != text_of(a.name);
        // A settler replaced by no_player is a release and gets its own flag. Any other change of
        // colonize_player, such as slot 3 to slot 5, is added to the plain fields below, so the
        // same change is never told twice.
        d.released = is_player_slot(b.colonize_player) && a.colonize_player == no_player;
        d.owner_before = b.owner;
        d.owner_after = a.owner;
        d.special_before = b.system_special;
        d.special_after = a.system_special;
        d.fields = changed_fields(star_fields, b, a);
        if (b.colonize_player != a.colonize_player && !d.released)
            d.fields.push_back(KORVANE_CHANGE(b, a, colonize_player));
        const bool same = !d.renamed && !d.released && d.owner_before == d.owner_after &&
                          d.special_before == d.special_after && d.fields.empty();
        if (!same) out.push_back(std::move(d));
    }
    return out;
}

// Needs players to hold one entry per after-slot, as players_diff returns it. Only owner and
// colonize_player are tested, so a star listed here may also be among the changed stars.
std::vector<StarPassed> stars_passed(const SaveGame& before, const SaveGame& after,
                                     const std::vector<PlayerDiff>& players) {
    std::vector<StarPassed> out;
    const int n = std::min(stars_in_use(before), stars_in_use(after));
    for (int i = 0; i < n; ++i) {
        const s_star_data& b = before.star[static_cast<std::size_t>(i)];
        const s_star_data& a = after.star[static_cast<std::size_t>(i)];
        // Leaves stars with the same player slot as owner in both games and no settler afterwards.
        if (a.owner != b.owner || !is_player_slot(a.owner) || a.colonize_player != no_player) continue;
        const PlayerDiff& now = players[static_cast<std::size_t>(a.owner)];
        // The slot still holds the same player, so nothing passed. If slot 2 now holds the player
        // from before-slot 4, a star with owner 2 passes from 2 to 4. A slot without a match has
        // -1 here and is reported with that value.
        if (now.before_slot == a.owner) continue;
        StarPassed p;
        p.star = i;
        p.name = text(a.name);
        p.slot = a.owner;
        p.from_before_slot = a.owner;
        p.to_before_slot = now.before_slot;
        p.from_name = text(before.player[static_cast<std::size_t>(a.owner)].name);
        p.to_name = now.name_after;
        p.in_play_before = a.owner < before.player_n;
        p.in_play_after = now.in_play;
        out.push_back(std::move(p));
    }
    return out;
}

// ---- Ships -------------------------------------------------------------------

ShipsDiff ships_diff(const SaveGame& before, const SaveGame& after) {
    ShipsDiff d;
    d.count_before = before.ship_n;
    d.count_after = after.ship_n;
    const auto kept = [&](int i, int j) {
        if (after.ship[static_cast<std::size_t>(j)].owner != before.ship[static_cast<std::size_t>(i)].owner)
            ++d.owners_changed;
        // match_ships hands out after-positions in rising order from 0, so appending puts each
        // before-position at the index of its after-ship. With ships A, B, C before and A, C
        // after, kept_from becomes {0, 2} and B is removed.
        d.kept_from.push_back(i);
    };
    const auto removed = [&](int i) {
        const s_ship_data& b = before.ship[static_cast<std::size_t>(i)];
        d.removed.push_back({i, text(b.d.name), b.owner});
        // The order of the tests matters: each removed ship adds to one counter, that of the first
        // test it passes. A monster is therefore never also counted by its owner slot.
        if (is_guardian(b))
            ++d.guardians_removed;
        else if (is_monster(b))
            ++d.monsters_removed;
        else if (is_player_slot(b.owner))
            ++d.removed_by_slot[static_cast<std::size_t>(b.owner)];
        else
            ++d.other_removed;
    };
    // Both lambdas write into d during this call, so the counts and lists are complete only once
    // it returns. On false, some after-ships found no partner and kept_from is shorter than the
    // after-list.
    d.matched = match_ships(before, after, kept, removed);
    return d;
}

// ---- Leaders -----------------------------------------------------------------

std::vector<LeaderDiff> leaders_diff(const SaveGame& before, const SaveGame& after) {
    // A leader keeps its index across a run as far as this comparison goes, so a different name at
    // the same index is read as a renaming.
    std::vector<LeaderDiff> out;
    for (std::size_t i = 0; i < before.leader.size(); ++i) {
        const s_leader_data& b = before.leader[i];
        const s_leader_data& a = after.leader[i];
        LeaderDiff d;
        d.leader = static_cast<int>(i);
        d.name_before = text(b.name);
        d.name_after = text(a.name);
        d.general_before = b.general_skills;
        d.general_after = a.general_skills;
        d.special_before = b.special_skills;
        d.special_after = a.special_skills;
        d.applications_before = applications_of(b);
        d.applications_after = applications_of(a);
        d.applications_removed = applications_removed(b, a);
        // The lists hold just the nonzero entries, so equal lists over different raw arrays mean
        // that the numbers changed places. Entries 0, 12 becoming 12, 0 give {12} both times and
        // count as moved, with nothing removed.
        d.applications_moved =
            d.applications_before == d.applications_after && b.tech_application != a.tech_application;
        const bool same =
            !d.renamed() && !d.reskilled() && d.applications_before == d.applications_after && !d.applications_moved;
        if (!same) out.push_back(std::move(d));
    }
    return out;
}

}  // namespace

// Looks the value up among the recorded differences, so an unchanged special gives nullopt, while
// one that was lost gives its new value and not an empty result.
std::optional<long long> PlanetDiff::special_after() const {
    for (const auto& f : fields)
        if (f.field == planet_field("planet_special")) return f.after;
    return std::nullopt;
}

// Two names differ from their enumerators: second_kind is written "type_2" and monster_star
// "at_cleared_monster_star". The switch has no default, which lets compilers warn when a new kind
// lacks a name.
std::string_view kind_name(PlanetKind kind) {
    switch (kind) {
        case PlanetKind::orion:
            return "orion";
        case PlanetKind::home_world:
            return "home_world";
        case PlanetKind::asteroid:
            return "asteroid";
        case PlanetKind::second_kind:
            return "type_2";
        case PlanetKind::rerolled:
            return "rerolled";
        case PlanetKind::colony_gone:
            return "colony_gone";
        case PlanetKind::special_gained:
            return "special_gained";
        case PlanetKind::special_lost:
            return "special_lost";
        case PlanetKind::monster_star:
            return "at_cleared_monster_star";
        case PlanetKind::shifted:
            return "shifted";
    }
    return "unknown";
}

// The tools:: qualifier is required, because inside the member the unqualified name would find the
// member itself, which takes no arguments.
bool StarDiff::monsters_cleared() const { return tools::monsters_cleared(special_before, special_after); }
bool StarDiff::artifacts_marked() const { return tools::artifacts_marked(special_before, special_after); }

// The sections depend on each other: the artifact flags need planets and stars, stars_passed needs
// players, and the cleared applications need players and leaders. Move a step only after checking
// what it reads.
GameDiff diff_games(const SaveGame& before, const SaveGame& after, const Catalogue* species) {
    GameDiff d;
    d.header = header_diff(before, after);
    d.player_count_after = after.player_n;
    d.players = players_diff(before, after, species);
    d.colonies = colonies_diff(before, after);
    d.planets = planets_diff(before, after);
    d.stars = stars_diff(before, after);
    // Going through the changed planets is enough, since a planet that was given artifacts differs
    // from its before-record and is therefore in d.planets.
    std::set<int> drawn_by_a_planet;  // stars where a planet's own draw placed artifacts
    for (const auto& p : d.planets)
        if (artifacts_drawn_by_planet(before.planet[static_cast<std::size_t>(p.planet)],
                                      after.planet[static_cast<std::size_t>(p.planet)]))
            drawn_by_a_planet.insert(p.star);
    for (auto& s : d.stars) s.artifacts_on_a_planet = s.artifacts_marked() && drawn_by_a_planet.contains(s.star);
    d.stars_passed = stars_passed(before, after, d.players);
    d.monster_stars_left = monster_stars(after);
    d.ships = ships_diff(before, after);
    d.leaders = leaders_diff(before, after);
    // Sets merge an application lost by several players or leaders into one. Leaders without
    // changes are missing from d.leaders, but a leader that lost an application has differing
    // lists and so is always present. The numbers must stay below 256, as bitset::set throws
    // beyond its size.
    ApplicationSet by_players, by_leaders;
    for (const auto& p : d.players)
        for (const int app : p.tech_cleared) by_players.set(static_cast<std::size_t>(app));
    for (const auto& l : d.leaders)
        for (const int app : l.applications_removed) by_leaders.set(static_cast<std::size_t>(app));
    auto cleared = split_cleared(by_players, by_leaders);
    d.applications_cleared = std::move(cleared.all);
    d.applications_taken_out = std::move(cleared.taken_out);
    d.applications_reset = std::move(cleared.reset);
    return d;
}

}  // namespace korvane::tools
