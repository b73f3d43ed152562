// The words of `diff`: the GameDiff as JSON and as text for a player.
#include <algorithm>
#include <map>
#include <sstream>

#include "diff.h"
#include "game_text.h"
#include "printable.h"

namespace korvane::tools {
namespace {

// Renders one finished GameDiff in two forms: diff_json builds a JSON tree for other programs, and
// diff_text builds a report to read. Both only read the diff and compute no differences between
// games themselves. The text form hands one string stream from section writer to section writer,
// so the order of calls in diff_text is the order on the page. Sections that name a former owner
// or contact first build a map from slots before the run to player names. A slot or position of -1
// means there is no counterpart on that side, and the writers test for it before they use the
// value.
Json changes_json(const std::vector<FieldChange>& fields) {
    // Made an array from the start, so a list without changes comes out as an empty array.
    Json out = Json::array();
    for (const auto& f : fields) out.push_back({{"field", f.field}, {"before", f.before}, {"after", f.after}});
    return out;
}

// One phrase per field, such as "size 2 -> 3", on a single line. Nothing is wrapped here, so
// callers place the result at the end of a line they have begun.
std::string changes_text(const std::vector<FieldChange>& fields) {
    std::vector<std::string> parts;
    for (const auto& f : fields)
        parts.push_back(f.field + " " + std::to_string(f.before) + " -> " + std::to_string(f.after));
    return join(parts);
}

// The quote marks go on after printable has run, so it sees only the text itself.
std::string quoted(const std::string& s) { return "\"" + printable(s) + "\""; }

// Items joined by ", " after a lead, broken into lines of about 100
// characters, later lines indented under the first item.
std::string wrapped(const std::string& lead, const std::vector<std::string>& items) {
    constexpr std::size_t width = 100;
    // `out` is the whole result and `line` is a copy of its last line, kept only to measure the
    // width. Whatever is added to one must be added to the other, or the breaks fall in the wrong
    // place.
    std::string out = lead, line = lead;
    // The indent is as wide as the lead but stops at 12, so a long lead does not use up the width
    // of the later lines.
    const std::string indent(std::min<std::size_t>(lead.size(), 12), ' ');
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comma is part of the piece, so it counts towards the width and ends a line instead
        // of starting the next.
        const std::string piece = items[i] + (i + 1 < items.size() ? "," : "");
        // The 1 is for the space before the piece: with 90 characters on the line, a piece of 9
        // makes 100 and stays, while a piece of 10 makes 101 and moves down. The second test keeps
        // a short lead of at most 12 characters from being left alone on its line by an overlong
        // first item; after a longer lead, such an item does go to the next line.
        if (line.size() + piece.size() + 1 > width && line.size() > indent.size()) {
            out += "\n" + indent;
            line = indent;
        } else if (i > 0) {
            // The first item gets no space, because the lead brings its own. An item after a break
            // gets none either, because the indent stands there.
            out += ' ';
            line += ' ';
        }
        out += piece;
        line += piece;
    }
    return out;
}

// Gives numbers the string form that wrapped takes.
std::vector<std::string> as_texts(const std::vector<int>& numbers) {
    std::vector<std::string> out;
    for (const int n : numbers) out.push_back(std::to_string(n));
    return out;
}

// Names of the players by their before-slot, as the diff found them.
std::map<int, std::string> names_by_before_slot(const GameDiff& d) {
    std::map<int, std::string> out;
    // Players with no counterpart before the run are left out. The keys are therefore former slots
    // only, and a slot from after the run must not be looked up here.
    for (const auto& p : d.players)
        if (p.before_slot != -1) out[p.before_slot] = p.name_before;
    return out;
}

// Gives "slot 3 (Name)" for a slot in the map and plain "slot 3" for one that is not, so a missing
// name is no error. `slot` must be numbered as it was before the run.
std::string before_player(const std::map<int, std::string>& names, int slot) {
    const auto it = names.find(slot);
    return "slot " + std::to_string(slot) + (it == names.end() ? std::string() : " (" + printable(it->second) + ")");
}

// ---- JSON ------------------------------------------------------------------

Json player_json(const PlayerDiff& p) {
    // A missing counterpart is written as null, so a reader of the JSON need not know that -1
    // stands for it.
    Json j = {
        {"after_slot", p.after_slot},
        {"before_slot", p.before_slot == -1 ? Json(nullptr) : Json(p.before_slot)},
        {"certain", p.certain},
        {"in_play", p.in_play},
        {"name_before", p.name_before},
        {"name_after", p.name_after},
        {"race_before", p.race_before},
        {"race_after", p.race_after},
        {"identity", changes_json(p.identity)},
        {"profile", changes_json(p.profile)},
    };
    // The key "imposed" is present either way, as an object or as null. Inside the object, a
    // missing catalogue index is null in the same manner.
    if (p.imposed) {
        j["imposed"] = {
            {"catalogue_index", p.imposed->catalogue_index ? Json(*p.imposed->catalogue_index) : Json(nullptr)},
            {"species_name", p.imposed->species_name},
            {"adjusted", changes_json(p.imposed->adjusted)},
        };
    } else {
        j["imposed"] = nullptr;
    }
    j["evolution"] = changes_json(p.evolution);
    j["contacts_gained"] = p.contacts_gained;
    j["contacts_lost"] = p.contacts_lost;
    j["relations_changed"] = p.relations_changed;
    j["tech_cleared"] = p.tech_cleared;
    j["tech_set"] = changes_json(p.tech_set);
    return j;
}

Json ships_json(const ShipsDiff& s) {
    Json removed = Json::array();
    for (const auto& r : s.removed) removed.push_back({{"index", r.index}, {"name", r.name}, {"owner", r.owner}});
    // Keyed by the slot number as text, with zero counts left out: counts of 0, 2, 0 give {"1":
    // 2}. A reader has to take an absent slot as zero.
    Json by_slot = Json::object();
    for (std::size_t k = 0; k < s.removed_by_slot.size(); ++k)
        if (s.removed_by_slot[k] > 0) by_slot[std::to_string(k)] = s.removed_by_slot[k];
    return {
        {"count_before", s.count_before},
        {"count_after", s.count_after},
        {"matched", s.matched},
        {"guardians_removed", s.guardians_removed},
        {"monsters_removed", s.monsters_removed},
        {"removed_by_former_slot", by_slot},
        {"other_removed", s.other_removed},
        {"owners_changed", s.owners_changed},
        {"removed", removed},
    };
}

// ---- Text ------------------------------------------------------------------

void header_text(std::ostream& out, const GameDiff& d) {
    out << "Header\n";
    // The description is text and is compared here; the other header fields arrive as a list of
    // those that changed.
    if (d.header.description_before != d.header.description_after)
        out << "  description " << quoted(d.header.description_before) << " -> " << quoted(d.header.description_after)
            << "\n";
    // Both sources of change must be empty before the section may say so; the loop below then
    // prints nothing.
    if (d.header.fields.empty() && d.header.description_before == d.header.description_after) out << "  unchanged\n";
    for (const auto& f : d.header.fields) out << "  " << f.field << " " << f.before << " -> " << f.after << "\n";
}

void slots_text(std::ostream& out, const GameDiff& d) {
    // Counts the records still in play after the run, while the total beside it counts every
    // record in the diff.
    const auto in_play =
        std::count_if(d.players.begin(), d.players.end(), [](const PlayerDiff& p) { return p.in_play; });
    out << "\nPlayers (" << in_play << " of " << d.players.size() << " slots in play after the run)\n";
    std::vector<std::string> left;
    for (const auto& p : d.players) {
        // Tested first, because the branches below use the former slot and the former name, which
        // this player does not have.
        if (p.before_slot == -1) {
            out << "  slot " << p.after_slot << ": " << quoted(p.name_after)
                << " matches no player of the first game\n";
            continue;
        }
        // Players who left are collected and told in one wrapped list after the loop, so the lines
        // above it show only slots still in use.
        if (!p.in_play) {
            left.push_back(quoted(p.name_before) + " (slot " + std::to_string(p.before_slot) + ", record now in slot " +
                           std::to_string(p.after_slot) + ")");
            continue;
        }
        // The player goes by the former name, even if the run changed it; species_text gives the
        // new one.
        out << "  slot " << p.after_slot << ": " << quoted(p.name_before)
            << (p.before_slot == p.after_slot ? " stays in slot " + std::to_string(p.after_slot)
                                              : " moved from slot " + std::to_string(p.before_slot))
            << (p.certain ? "" : " (other players' records match it too: not certain)") << "\n";
    }
    if (!left.empty()) out << wrapped("  left play: ", left) << "\n";
}

void species_text(std::ostream& out, const GameDiff& d) {
    bool any = false;
    for (const auto& p : d.players) {
        if (!p.imposed) continue;
        // The heading waits for the first player with an imposed species. With none, the one-line
        // form after the loop takes its place, so exactly one of the two is printed.
        if (!any) out << "\nRaces changed\n";
        any = true;
        out << "  slot " << p.after_slot << ": " << quoted(p.name_before) << " (race " << quoted(p.race_before)
            << ") is now " << quoted(p.name_after) << " (race " << quoted(p.race_after) << ")";
        if (p.imposed->catalogue_index)
            out << ", catalogue species " << *p.imposed->catalogue_index << "\n";
        else
            out << "\n";
        // The two cases have different baselines. With a catalogue index, the numbers are
        // departures from that catalogue profile, and an empty list is reported as "nothing".
        // Without one, they are the changes in the player's own profile, and an empty list prints
        // no line.
        if (p.imposed->catalogue_index) {
            out << "      adjusted from the catalogue's profile: "
                << (p.imposed->adjusted.empty() ? std::string("nothing") : changes_text(p.imposed->adjusted)) << "\n";
        } else if (!p.profile.empty()) {
            out << "      profile: " << changes_text(p.profile) << "\n";
        }
        if (!p.identity.empty()) out << "      " << changes_text(p.identity) << "\n";
        if (!p.evolution.empty())
            out << "      evolutionary upgrade differs from the race in: " << changes_text(p.evolution) << "\n";
    }
    if (!any) out << "\nRaces: unchanged\n";
}

void relations_text(std::ostream& out, const GameDiff& d) {
    const auto names = names_by_before_slot(d);
    std::vector<std::string> redrawn, contacts;
    for (const auto& p : d.players) {
        // A player without a counterpart has no earlier relations to set these against.
        if (p.before_slot == -1) continue;
        // These are slots after the run, whereas the contacts below are looked up, and so
        // numbered, by slots before it. The same number can mean different players in the two
        // lists.
        if (p.relations_changed) redrawn.push_back(std::to_string(p.after_slot));
        std::vector<std::string> gained, lost;
        for (const int t : p.contacts_gained) gained.push_back(before_player(names, t));
        for (const int t : p.contacts_lost) lost.push_back(before_player(names, t));
        if (!gained.empty()) contacts.push_back(quoted(p.name_before) + " gained contact with " + join(gained));
        if (!lost.empty()) contacts.push_back(quoted(p.name_before) + " lost contact with " + join(lost));
    }
    // No heading and no blank line here: these lines continue the Players section, so this writer
    // has to run straight after slots_text.
    out << "  relations redrawn in slots: " << (redrawn.empty() ? std::string("none") : join(redrawn)) << "\n";
    for (const auto& c : contacts) out << "  " << c << "\n";
    if (contacts.empty()) out << "  contacts: the same players as before\n";
}

void tech_text(std::ostream& out, const GameDiff& d) {
    out << "\nTechnology\n";
    for (const auto& p : d.players) {
        // A player is passed over only if nothing was cleared and nothing was set; with either
        // one, the line is printed, if need be with "0 applications cleared".
        if (p.before_slot == -1 || (p.tech_cleared.empty() && p.tech_set.empty())) continue;
        out << "  slot " << p.after_slot << " (" << printable(p.name_after) << "): " << p.tech_cleared.size()
            << " applications cleared";
        if (!p.tech_set.empty()) out << "; set: " << changes_text(p.tech_set);
        out << "\n";
    }
    int leaders = 0;
    // Adds 1 for each leader with a loss, however many applications went: losses of 3, 0 and 1
    // count as 2 leaders.
    for (const auto& l : d.leaders) leaders += !l.applications_removed.empty();
    out << "  leaders that lost applications: " << leaders << "\n";
    const std::string lead =
        "  application numbers cleared anywhere (" + std::to_string(d.applications_cleared.size()) + "): ";
    // The empty list is handled apart, because wrapped would return the bare lead with nothing
    // after it.
    out << (d.applications_cleared.empty() ? lead + "none" : wrapped(lead, as_texts(d.applications_cleared))) << "\n";
}

void colonies_text(std::ostream& out, const GameDiff& d) {
    const auto names = names_by_before_slot(d);
    out << "\nColonies\n";
    if (d.colonies.empty()) out << "  unchanged\n";
    for (const auto& c : d.colonies) {
        // A new colony has no former owner or position, so it is finished here, before the lines
        // that print them.
        if (c.position_before == -1) {
            out << "  colony on planet " << c.planet << ": new, at position " << c.position_after << ", owner slot "
                << c.owner_after << "\n";
            continue;
        }
        // The line is left open; the code below ends it either with the removal or with the new
        // position and owner.
        out << "  colony of " << before_player(names, c.owner_before) << " on planet " << c.planet;
        if (c.position_after == -1) {
            out << ": removed\n";
            continue;
        }
        // The new owner is given as a bare number, because the name map is keyed by former slots
        // and could return another player's name for it. A changed number alone need not mean a
        // new owner, since players can move between slots.
        out << ": position " << c.position_before << " -> " << c.position_after << ", owner slot " << c.owner_before
            << " -> " << c.owner_after;
        if (!c.fields.empty()) out << "; " << changes_text(c.fields);
        out << "\n";
    }
}

void planets_text(std::ostream& out, const GameDiff& d) {
    out << "\nPlanets (" << d.planets.size() << " changed)\n";
    // With `list_each` false, a group is summed up as counts per field instead of one entry per
    // planet.
    struct Group {
        PlanetKind kind;
        std::string_view title;
        bool list_each;
    };
    // The rows are printed in this order. A planet with several kinds appears in each matching
    // group, so the group sizes can add up to more than the total in the heading. A kind without a
    // row would be shown nowhere, since the last count takes only planets with no kind; a new kind
    // therefore needs a row, and the array size must grow with it.
    const std::array<Group, 10> groups = {{
        {PlanetKind::home_world, "home worlds changed", true},
        {PlanetKind::orion, "Orion's planet", true},
        {PlanetKind::asteroid, "became asteroids", true},
        {PlanetKind::second_kind, "became type 2", true},
        {PlanetKind::rerolled, "re-rolled after their colony was removed", true},
        {PlanetKind::colony_gone, "left as they were after their colony was removed", true},
        {PlanetKind::special_gained, "specials gained", true},
        {PlanetKind::special_lost, "specials lost", false},
        {PlanetKind::monster_star, "free planets changed at stars cleared of space monsters", true},
        {PlanetKind::shifted, "free planets shifted", false},
    }};
    for (const auto& g : groups) {
        // Pointers into d.planets, which stays unchanged while this function runs, so the planets
        // need not be copied.
        std::vector<const PlanetDiff*> members;
        for (const auto& p : d.planets)
            if (std::find(p.kinds.begin(), p.kinds.end(), g.kind) != p.kinds.end()) members.push_back(&p);
        if (members.empty()) continue;
        out << "  " << g.title << " (" << members.size() << ")";
        if (!g.list_each) {
            std::map<std::string, int> by_field;
            // Counts how often each field occurs in the group. If field `a` changed on three
            // planets and `b` on one, the parts are "a on 3" and "b on 1", in the map's
            // alphabetical order.
            for (const auto* p : members)
                for (const auto& f : p->fields) ++by_field[f.field];
            std::vector<std::string> parts;
            for (const auto& [field, n] : by_field) parts.push_back(field + " on " + std::to_string(n));
            out << ": " << join(parts) << "\n";
            continue;
        }
        if (g.kind == PlanetKind::special_gained) {
            // By special: the planet numbers (their stars are in the JSON).
            out << "\n";
            // Turns the list round, from planets with their fields to specials with their planets.
            // The key is the value after the run, and the map puts the specials in ascending
            // number.
            std::map<int, std::vector<std::string>> by_special;
            for (const auto* p : members)
                for (const auto& f : p->fields)
                    if (f.field == "planet_special")
                        by_special[static_cast<int>(f.after)].push_back(std::to_string(p->planet));
            for (const auto& [special, planets] : by_special)
                out << wrapped("    " + planet_special_name(special) + " on planets ", planets) << "\n";
            continue;
        }
        out << "\n";
        for (const auto* p : members)
            out << "    planet " << p->planet << " at " << printable(p->star_name) << ": " << changes_text(p->fields)
                << "\n";
    }
    // Planets that differ but were given no kind belong to none of the groups above; they are only
    // counted, so that they are not passed over in silence.
    const auto renumbered =
        std::count_if(d.planets.begin(), d.planets.end(), [](const PlanetDiff& p) { return p.kinds.empty(); });
    if (renumbered > 0) out << "  other changes (colony positions renumbered, ...): " << renumbered << "\n";
}

// The three player masks a run rebuilds, shown as the slots they hold.
bool is_mask(const std::string& field) {
    // A star field named here is printed as a set of slots by mask_slots; any other is printed as
    // a plain number.
    return field == "visited" || field == "has_colony" || field == "ignore_colony_ships";
}

std::string mask_slots(long long mask) {
    // Bit k stands for slot k, so a mask of 5, with bits 0 and 2 set, gives slots 0 and 2. Bits
    // from player_count upwards are not shown.
    std::vector<int> slots;
    for (int k = 0; k < static_cast<int>(player_count); ++k)
        if ((static_cast<unsigned long long>(mask) >> k) & 1u) slots.push_back(k);
    return slots.empty() ? std::string("none") : "{" + join_numbers(slots) + "}";
}

void stars_text(std::ostream& out, const GameDiff& d) {
    const auto names = names_by_before_slot(d);
    out << "\nStars (" << d.stars.size() << " changed)\n";
    for (const auto& s : d.stars) {
        std::vector<std::string> what;
        if (s.renamed) what.push_back("renamed " + quoted(s.name_after));
        if (s.released) what.push_back("released by " + before_player(names, s.owner_before));
        // A release is an owner change too, already told by the line above, so it is kept out here
        // to avoid saying it twice.
        if (s.owner_before != s.owner_after && !s.released) {
            // An owner value that is not a player slot is printed as a bare number, without the
            // word "slot" or a name. The new owner gets no name in any case, as the map knows
            // former slots only.
            const std::string from =
                is_slot(s.owner_before) ? before_player(names, s.owner_before) : std::to_string(s.owner_before);
            what.push_back("owner " + from + " -> " + (is_slot(s.owner_after) ? "slot " : "") +
                           std::to_string(s.owner_after));
        }
        if (s.special_before != s.special_after)
            what.push_back(system_special_name(s.special_before) + " -> " + system_special_name(s.special_after));
        // Kept apart so that the masks form one phrase and the other fields a second one, whatever
        // order they come in.
        std::vector<std::string> masks, others;
        for (const auto& f : s.fields) {
            if (is_mask(f.field))
                masks.push_back(f.field + " " + mask_slots(f.before) + " -> " + mask_slots(f.after));
            else
                others.push_back(f.field + " " + std::to_string(f.before) + " -> " + std::to_string(f.after));
        }
        if (!masks.empty()) what.push_back(join(masks));
        if (!others.empty()) what.push_back(join(others));
        out << "  star " << s.star << " " << quoted(s.name_before) << ": " << join(what, "; ") << "\n";
    }
}

void ships_text(std::ostream& out, const GameDiff& d) {
    const auto names = names_by_before_slot(d);
    const ShipsDiff& s = d.ships;
    out << "\nShips (" << s.count_before << " in use -> " << s.count_after << ")\n";
    // Only a warning: the counts below are still printed when the two lists do not match.
    if (!s.matched) out << "  the ships after are not the ships before, less some: the lists do not match\n";
    out << "  removed " << s.removed.size() << ": " << s.guardians_removed << " Guardian(s), " << s.monsters_removed
        << " space monster(s)";
    // The index is the slot before the run, which is why it can be looked up in `names`.
    for (std::size_t k = 0; k < s.removed_by_slot.size(); ++k)
        if (s.removed_by_slot[k] > 0)
            out << ", " << s.removed_by_slot[k] << " of " << before_player(names, static_cast<int>(k));
    if (s.other_removed > 0) out << ", " << s.other_removed << " of other owners";
    // The leading line break ends the "removed" line, which was built up in pieces above.
    out << "\n  kept ships whose owner slot changed: " << s.owners_changed << "\n";
}

// "lost bits 8, 9; gained bit 13" for a skill set that changed.
std::string skill_change(std::uint32_t before, std::uint32_t after) {
    // Bits set before and clear after are lost; the reverse are gained. From 6 (bits 1 and 2) to
    // 10 (bits 1 and 3), bit 2 is lost and bit 3 gained, while bit 1 is in neither list. Equal
    // sets give an empty string, so callers compare them first.
    const auto lost = bits_of(before & ~after), gained = bits_of(after & ~before);
    std::vector<std::string> parts;
    if (!lost.empty()) parts.push_back((lost.size() == 1 ? "lost bit " : "lost bits ") + join_numbers(lost));
    if (!gained.empty()) parts.push_back((gained.size() == 1 ? "gained bit " : "gained bits ") + join_numbers(gained));
    return join(parts);
}

void leaders_text(std::ostream& out, const GameDiff& d) {
    out << "\nLeaders (" << d.leaders.size() << " changed)\n";
    for (const auto& l : d.leaders) {
        std::vector<std::string> what;
        if (l.renamed()) what.push_back("renamed " + quoted(l.name_after));
        if (l.general_before != l.general_after)
            what.push_back("general skills " + skill_change(l.general_before, l.general_after));
        if (l.special_before != l.special_after)
            what.push_back("special skills " + skill_change(l.special_before, l.special_after));
        if (!l.applications_removed.empty())
            what.push_back("lost applications " + join_numbers(l.applications_removed));
        // Reached when the names and skills are equal and no application was removed. Both
        // application lists are then printed whole, so the leader's line still says something.
        if (what.empty())
            what.push_back("applications " + join_numbers(l.applications_before) + " -> " +
                           join_numbers(l.applications_after));
        out << "  leader " << l.leader << " " << quoted(l.name_before) << ": " << join(what, "; ") << "\n";
    }
}

void bytes_text(std::ostream& out, const GameDiff& d) {
    std::vector<std::string> parts;
    // Unlike the JSON object, this keeps one entry for each item in the list, in the order of the
    // diff.
    for (const auto& s : d.bytes_changed) parts.push_back(s.section + " " + std::to_string(s.bytes));
    out << "\nBytes that differ, by section: " << join(parts) << "\n";
}

}  // namespace

Json diff_json(const GameDiff& d) {
    Json players = Json::array();
    for (const auto& p : d.players) players.push_back(player_json(p));
    Json colonies = Json::array();
    // A position of -1, for a colony that is new or removed, stays a number here, unlike a
    // player's missing former slot, which becomes null.
    for (const auto& c : d.colonies)
        colonies.push_back({{"planet", c.planet},
                            {"position_before", c.position_before},
                            {"position_after", c.position_after},
                            {"owner_before", c.owner_before},
                            {"owner_after", c.owner_after},
                            {"fields", changes_json(c.fields)}});
    Json planets = Json::array();
    for (const auto& p : d.planets) {
        // Kinds are written by name, so the JSON does not depend on the enum's numbering. A planet
        // without a kind gets an empty array; the text report counts it under "other changes".
        Json kinds = Json::array();
        for (const auto k : p.kinds) kinds.push_back(kind_name(k));
        planets.push_back({{"planet", p.planet},
                           {"star", p.star},
                           {"star_name", p.star_name},
                           {"kinds", kinds},
                           {"fields", changes_json(p.fields)}});
    }
    Json stars = Json::array();
    for (const auto& s : d.stars)
        stars.push_back({{"star", s.star},
                         {"name_before", s.name_before},
                         {"name_after", s.name_after},
                         {"renamed", s.renamed},
                         {"released", s.released},
                         {"owner_before", s.owner_before},
                         {"owner_after", s.owner_after},
                         {"special_before", s.special_before},
                         {"special_after", s.special_after},
                         {"fields", changes_json(s.fields)}});
    Json leaders = Json::array();
    // Skill sets go out as lists of bit numbers, before and after in full; working out what was
    // lost or gained is left to the reader, whereas the text report does it in skill_change.
    for (const auto& l : d.leaders)
        leaders.push_back({{"leader", l.leader},
                           {"name_before", l.name_before},
                           {"name_after", l.name_after},
                           {"renamed", l.renamed()},
                           {"general_skills_before", bits_of(l.general_before)},
                           {"general_skills_after", bits_of(l.general_after)},
                           {"special_skills_before", bits_of(l.special_before)},
                           {"special_skills_after", bits_of(l.special_after)},
                           {"applications_before", l.applications_before},
                           {"applications_after", l.applications_after},
                           {"applications_removed", l.applications_removed}});
    // Keyed by section name, so the names must differ: a repeated one would overwrite the earlier
    // count.
    Json bytes = Json::object();
    for (const auto& s : d.bytes_changed) bytes[s.section] = s.bytes;
    return {
        {"header",
         {{"description_before", d.header.description_before},
          {"description_after", d.header.description_after},
          {"fields", changes_json(d.header.fields)}}},
        {"player_count_after", d.player_count_after},
        {"players", players},
        {"colonies", colonies},
        {"planets", planets},
        {"stars", stars},
        {"ships", ships_json(d.ships)},
        {"leaders", leaders},
        {"applications_cleared", d.applications_cleared},
        {"bytes_changed", bytes},
    };
}

std::string diff_text(const GameDiff& d) {
    std::ostringstream out;
    // Each section but this one and relations_text begins with a blank line and its own heading. A
    // new section should do the same, and must not come between slots_text and relations_text,
    // which share one heading.
    header_text(out, d);
    slots_text(out, d);
    relations_text(out, d);
    species_text(out, d);
    tech_text(out, d);
    colonies_text(out, d);
    planets_text(out, d);
    stars_text(out, d);
    ships_text(out, d);
    leaders_text(out, d);
    bytes_text(out, d);
    return out.str();
}

}  // namespace korvane::tools
