// The words of a change: the GameDiff as JSON, through nlohmann-json's own
// type mapping, and as the sections of the spoiler log.
#include "log/changes_text.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "readings/changes.h"
#include "words/game_text.h"
#include "words/printable.h"

namespace korvane::tools {

// ---- JSON --------------------------------------------------------------------

KORVANE_TO_JSON(FieldChange, field, before, after)
KORVANE_TO_JSON(HeaderDiff, description_before, description_after, fields)
KORVANE_TO_JSON(ImposedSpecies, catalogue_index, species_name, adjusted)
KORVANE_TO_JSON(PlayerDiff, after_slot, before_slot, certain, in_play, name_before, name_after, race_before, race_after,
                identity, profile, imposed, evolution, contacts_gained, contacts_lost, relations_changed,
                relations_after, tech_cleared, tech_set)
KORVANE_TO_JSON(ColonyDiff, planet, position_before, position_after, owner_before, owner_after, fields)
KORVANE_TO_JSON(RemovedShip, index, name, owner)
KORVANE_TO_JSON(ShipsDiff, count_before, count_after, matched, guardians_removed, monsters_removed, removed_by_slot,
                other_removed, owners_changed, removed, kept_from)

inline void to_json(Json& j, PlanetKind kind) { j = kind_name(kind); }

// The kinds come out as the words of kind_name: the to_json for PlanetKind above replaces the
// library's default, which writes an enum as its integer.
KORVANE_TO_JSON(PlanetDiff, planet, star, star_name, kinds, fields)
KORVANE_TO_JSON(StarDiff, star, name_before, name_after, renamed, released, owner_before, owner_after, special_before,
                special_after, artifacts_on_a_planet, fields)

inline void to_json(Json& j, const LeaderDiff& l) {
    // Written by hand because the JSON differs from the fields: renamed() is a method, and the
    // four skill masks go out as lists of bit numbers, so a mask of 0x0300 reads as 8 and 9. Json
    // keeps the order of insertion, so the order of these pairs is the order in the output.
    j = {{"leader", l.leader},
         {"name_before", l.name_before},
         {"name_after", l.name_after},
         {"renamed", l.renamed()},
         {"general_skills_before", bits_of(l.general_before)},
         {"general_skills_after", bits_of(l.general_after)},
         {"special_skills_before", bits_of(l.special_before)},
         {"special_skills_after", bits_of(l.special_after)},
         {"applications_before", l.applications_before},
         {"applications_after", l.applications_after},
         {"applications_removed", l.applications_removed},
         {"applications_moved", l.applications_moved}};
}

// GameDiff comes last and is built from the diffs converted above; diff_json then needs no more
// than the implicit conversion to Json. A field added to one of these types has to be named in its
// list here as well to reach the JSON.
KORVANE_TO_JSON(StarPassed, star, name, slot, from_before_slot, to_before_slot, from_name, to_name, in_play_before,
                in_play_after)
KORVANE_TO_JSON(GameDiff, header, player_count_after, players, colonies, planets, stars, stars_passed,
                monster_stars_left, ships, leaders, applications_cleared, applications_taken_out, applications_reset)

Json diff_json(const GameDiff& d) { return d; }

namespace {

// ---- Text --------------------------------------------------------------------

constexpr std::size_t width = 100;

// The name goes through printable first and the quotes are put on afterwards, so callers pass the
// raw name.
std::string quoted(const std::string& s) { return "\"" + printable(s) + "\""; }

// Items joined by ", " after a lead, broken into lines within the width,
// later lines indented under the first item.
std::string wrapped(const std::string& lead, const std::vector<std::string>& items, std::string_view separator = ",") {
    // The indent of later lines is the length of the lead, held to 12 columns so that a long lead
    // leaves room for the items. "  slot 3: " is 10 characters and indents by 10; "  left play: "
    // is 13 and indents by 12.
    return wrap_items(lead, items, std::min<std::size_t>(lead.size(), 12), separator, width);
}

// No fields give an empty list, not a placeholder: callers test for it when the absence of changes
// needs a word of its own, as races_text does with "nothing".
std::vector<std::string> changes_words(const std::vector<FieldChange>& fields) {
    std::vector<std::string> out;
    for (const auto& f : fields) out.push_back(change_words(f.field, f.before, f.after));
    return out;
}

std::vector<std::string> printable_all(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(printable(n));
    return out;
}

// A lead, a count and the names it counts: "  cleared (2): A, B".
std::string counted_names(const std::string& lead, const std::vector<std::string>& names) {
    // An empty list still shows its count, as "  cleared (0)", but drops the colon since no names
    // follow.
    return wrapped(lead + " (" + std::to_string(names.size()) + ")" + (names.empty() ? "" : ": "),
                   printable_all(names));
}

// Names of the players by their before-slot, as the diff found them.
std::map<int, std::string> names_by_before_slot(const GameDiff& d) {
    // A before_slot of -1 marks a player matched to nobody in the first game, who has no old slot
    // to be found under. Players who left play are kept, since stars, ships and contacts may still
    // refer to their slots. The names stored are already printable, so users of the map put them
    // out as they are.
    std::map<int, std::string> out;
    for (const auto& p : d.players)
        if (p.before_slot != -1) out[p.before_slot] = printable(p.name_before);
    return out;
}

// Takes a slot numbered as in the first game, not the second. With slot 5 in the map as Ann the
// result is "Ann (was slot 5)"; with no entry it is "slot 5".
std::string before_player(const std::map<int, std::string>& names, int slot) {
    const auto it = names.find(slot);
    return it == names.end() ? "slot " + std::to_string(slot) : it->second + " (was slot " + std::to_string(slot) + ")";
}

// One row per player under the slot held after the run. A matched player who is out of play gets
// no row and is gathered for the "left play" line; an unmatched one keeps a row even when out of
// play.
void players_text(std::ostream& out, const GameDiff& d) {
    const auto in_play =
        std::count_if(d.players.begin(), d.players.end(), [](const PlayerDiff& p) { return p.in_play; });
    out << "\nPlayers (" << in_play << " of " << d.players.size() << " slots in play)\n";
    out << "  slot  was   name                  race\n";
    // Keyed by the old slot so that the "left play" line runs in that order, whatever the order of
    // d.players.
    std::map<int, std::string> left_by_slot;
    for (const auto& p : d.players) {
        if (p.before_slot != -1 && !p.in_play) {
            left_by_slot[p.before_slot] = printable(p.name_before) + " (slot " + std::to_string(p.before_slot) + ")";
            continue;
        }
        const std::string was = p.before_slot == -1 ? "?" : std::to_string(p.before_slot);
        // The later tests build on the earlier ones: "imposed" replaces the remark about matching
        // no player, while the doubt about the match is appended. An imposed player with an
        // uncertain match reads "imposed; match not certain". A player with no match at all gets
        // no remark on certainty.
        std::string note;
        if (p.before_slot == -1) note = "matches no player of the first game";
        if (p.imposed) note = "imposed";
        if (!p.certain && p.before_slot != -1) note += (note.empty() ? "" : "; ") + std::string("match not certain");
        std::string line = "  " + padded(std::to_string(p.after_slot), 6) + padded(was, 6) +
                           padded(printable(p.name_after), 22) + padded(printable(p.race_after), 16) + note;
        // The padded columns leave trailing blanks when there is no note. The line holds at least
        // the slot number, so the search finds a character to stop at.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << "\n";
    }
    std::vector<std::string> left;
    for (const auto& [slot, name] : left_by_slot) left.push_back(name);
    if (!left.empty()) out << wrapped("  left play: ", left) << "\n";
}

// The drawn relations of the players in play toward each other, one row per player.
void relations_text(std::ostream& out, const GameDiff& d) {
    // The same list serves as rows and columns, which keeps the table square. The pointers reach
    // into d.players, so they are good only while d is.
    std::vector<const PlayerDiff*> rows;
    for (const auto& p : d.players)
        if (p.in_play) rows.push_back(&p);
    // A single player in play with changed relations is enough to drop "(as before)" from the
    // heading; those out of play are not asked.
    const bool redrawn =
        std::any_of(rows.begin(), rows.end(), [](const PlayerDiff* p) { return p->relations_changed; });
    out << "\nRelations after the run" << (redrawn ? "" : " (as before)") << ", row toward column\n";
    out << "        ";
    for (const auto* c : rows) out << right_aligned(std::to_string(c->after_slot), 6);
    out << "\n";
    for (const auto* r : rows) {
        out << "  " << padded(std::to_string(r->after_slot), 6);
        for (const auto* c : rows) {
            // The index is the column's slot after the run, not its place in the table, because
            // players out of play are left out of rows. With slots 0 and 2 in play, the second
            // column reads relations_after[2]. A player's relation to itself shows as "-".
            const std::string v =
                r == c ? "-" : std::to_string(r->relations_after[static_cast<std::size_t>(c->after_slot)]);
            out << right_aligned(v, 6);
        }
        out << "\n";
    }
    // Contacts are told in the numbering of the first game: the slots in contacts_gained and
    // contacts_lost are looked up among the old names, and the sentence opens with the player's
    // old name. Players without a match there are passed over.
    const auto names = names_by_before_slot(d);
    for (const auto& p : d.players) {
        if (p.before_slot == -1 || !p.in_play) continue;
        std::vector<std::string> gained, lost;
        for (const int t : p.contacts_gained) gained.push_back(before_player(names, t));
        for (const int t : p.contacts_lost) lost.push_back(before_player(names, t));
        if (!gained.empty())
            out << wrapped("  " + printable(p.name_before) + " is now in contact with ", gained) << "\n";
        if (!lost.empty()) out << wrapped("  " + printable(p.name_before) + " lost contact with ", lost) << "\n";
    }
}

// The heading waits for the first imposed player still in play, and the same flag decides at the
// end between the legend and "none imposed".
void races_text(std::ostream& out, const GameDiff& d) {
    bool any = false;
    for (const auto& p : d.players) {
        if (!p.imposed || !p.in_play) continue;
        if (!any) out << "\nRaces imposed\n";
        any = true;
        std::vector<std::string> what = {printable(p.name_after) + " (" + printable(p.race_after) + ")"};
        if (p.imposed->catalogue_index) {
            std::string species = "catalogue species " + std::to_string(*p.imposed->catalogue_index);
            // The species name is added only where the player's name differs from it, so the same
            // name isn't printed twice on the line.
            if (p.imposed->species_name != p.name_after) species += " " + quoted(p.imposed->species_name);
            what.push_back(species);
        }
        what.push_back("in place of " + printable(p.name_before));
        out << wrapped("  slot " + std::to_string(p.after_slot) + ": ", what) << "\n";
        // A race from the catalogue is told by its differences from the catalogue entry, with
        // "nothing" when there are none. A race without an index has no entry to compare with, so
        // its profile changes are listed instead, and an empty profile prints no line.
        if (p.imposed->catalogue_index) {
            const auto adjusted = changes_words(p.imposed->adjusted);
            out << wrapped("      adjusted from the catalogue: ",
                           adjusted.empty() ? std::vector<std::string>{"nothing"} : adjusted)
                << "\n";
        } else if (!p.profile.empty()) {
            out << wrapped("      profile: ", changes_words(p.profile)) << "\n";
        }
        if (!p.identity.empty()) out << wrapped("      ", changes_words(p.identity)) << "\n";
        if (!p.evolution.empty())
            out << wrapped("      evolutionary upgrade differs from the race in: ", changes_words(p.evolution)) << "\n";
    }
    if (any) out << "  " << government_legend << "\n";
    if (!any) out << "\nRaces: none imposed\n";
}

void tech_text(std::ostream& out, const GameDiff& d, bool verbose) {
    out << "\nTechnology (" << d.applications_cleared.size()
        << " applications cleared: " << d.applications_taken_out.size() << " by the technology lock, "
        << d.applications_reset.size() << " by the government rules)\n";
    // An empty list becomes the single item "none", so the lock's line reads "(0): none". The line
    // for the government rules is left out altogether when its list is empty.
    const auto numbers = [](const std::vector<int>& apps) {
        std::vector<std::string> out;
        for (const int n : apps) out.push_back(std::to_string(n));
        return out.empty() ? std::vector<std::string>{"none"} : out;
    };
    out << wrapped("  taken out by the lock (" + std::to_string(d.applications_taken_out.size()) + "): ",
                   numbers(d.applications_taken_out))
        << "\n";
    if (!d.applications_reset.empty())
        out << wrapped("  reset to 0 by the government rules of imposed races (" +
                           std::to_string(d.applications_reset.size()) + "): ",
                       numbers(d.applications_reset))
            << "\n";
    out << "  " << application_legend << "\n";
    for (const auto& p : d.players) {
        // Only players matched to the first game and still in play are listed, and of these only
        // the ones with something cleared or set. The count of set applications is shown either
        // way; which ones they are needs verbose.
        if (p.before_slot == -1 || !p.in_play || (p.tech_cleared.empty() && p.tech_set.empty())) continue;
        out << "  slot " << p.after_slot << " " << printable(p.name_after) << ": " << p.tech_cleared.size()
            << " cleared";
        if (!p.tech_set.empty()) out << ", " << p.tech_set.size() << " set by the government rules";
        out << "\n";
        if (verbose && !p.tech_set.empty()) out << wrapped("      set: ", changes_words(p.tech_set)) << "\n";
    }
    int leaders = 0;
    // The test adds 0 or 1, so a leader counts once however many applications were lost.
    for (const auto& l : d.leaders) leaders += !l.applications_removed.empty();
    out << "  leaders that lost applications: " << leaders << "\n";
}

// Position -1 stands for absence: before the run it marks a new colony, after the run a removed
// one. Both cases leave the loop early, so the comparison of owners and positions further down
// sees only colonies present in both games.
void colonies_text(std::ostream& out, const GameDiff& d) {
    const auto names = names_by_before_slot(d);
    const auto removed =
        std::count_if(d.colonies.begin(), d.colonies.end(), [](const ColonyDiff& c) { return c.position_after == -1; });
    out << "\nColonies (" << static_cast<long>(d.colonies.size()) - removed << " kept and moved or changed, " << removed
        << " removed)\n";
    for (const auto& c : d.colonies) {
        if (c.position_before == -1) {
            out << "  new colony on planet " << c.planet << " at position " << c.position_after << "\n";
            continue;
        }
        std::string line = "  " + before_player(names, c.owner_before) + ", planet " + std::to_string(c.planet) + ": ";
        if (c.position_after == -1) {
            out << line << "removed\n";
            continue;
        }
        // Only what differs is collected. A colony whose owner went from slot 2 to 5 and whose
        // position went from 3 to 1 gets "slot 2 -> 5" and "position 3 -> 1", followed by its
        // other fields.
        std::vector<std::string> what;
        if (c.owner_before != c.owner_after)
            what.push_back("slot " + std::to_string(c.owner_before) + " -> " + std::to_string(c.owner_after));
        if (c.position_before != c.position_after)
            what.push_back("position " + std::to_string(c.position_before) + " -> " + std::to_string(c.position_after));
        for (auto& change : changes_words(c.fields)) what.push_back(std::move(change));
        out << wrapped(line, what) << "\n";
    }
}

// One section of the planets' text. An empty rule prints no "why" line. Where list_each is false
// the section gives totals per field unless verbose is asked for, and where it is true each planet
// gets its own line in both cases.
struct Group {
    PlanetKind kind;
    std::string_view title;
    std::string_view rule;  // the run's rule that makes the change, in a player's words
    bool list_each;         // without --verbose
};
// Sections print in the order of this table, and a planet with several kinds appears in the
// section of each. A new PlanetKind needs a row here and a larger array size: a planet whose only
// kind has no row would be counted in the heading and described nowhere.
constexpr std::array<Group, 10> planet_groups = {{
    {PlanetKind::home_world, "home worlds changed", "fitted to the species imposed on their players, and shifted",
     true},
    {PlanetKind::orion, "Orion's planet",
     "reset by the rule of every run (climate 9, size 4, minerals 4, no special) unless an Orion plan gives other "
     "values, then shifted when free",
     true},
    {PlanetKind::asteroid, "became asteroids after their colony was removed", "", false},
    {PlanetKind::second_kind, "became the second kind of body after their colony was removed", "", false},
    {PlanetKind::rerolled, "re-rolled after their colony was removed", "drawn anew, their specials cleared", false},
    {PlanetKind::colony_gone, "left as they were after their colony was removed", "", false},
    {PlanetKind::special_gained, "specials gained", "the draws for artifacts, gems and gold on free planets", false},
    {PlanetKind::special_lost, "specials lost", "", true},
    {PlanetKind::monster_star, "re-rolled at stars cleared of space monsters",
     "the planets the monsters guarded are drawn anew, their specials cleared, then shifted", false},
    {PlanetKind::shifted, "free planets shifted", "the run's size, climate and mineral shifts", false},
}};

// The distinct stars of some planets, in star order.
std::vector<std::string> stars_of(const std::vector<const PlanetDiff*>& planets) {
    // Keyed by the star's number, so a star with three planets in the list is named once, while
    // two stars that share a name are both kept. Map order gives the star order.
    std::map<int, std::string> stars;
    for (const auto* p : planets) stars.emplace(p->star, p->star_name);
    std::vector<std::string> out;
    for (const auto& [star, name] : stars) out.push_back(printable(name));
    return out;
}

// "artifacts at Kamar (planet 12), ...": the planets that gained each special.
void specials_gained_text(std::ostream& out, const std::vector<const PlanetDiff*>& members) {
    // Grouping by the special's name puts the groups in alphabetical order. A planet whose
    // special_after() holds no value is filed under the name of special 0.
    std::map<std::string, std::vector<std::string>> by_special;
    for (const auto* p : members)
        by_special[planet_special_name(static_cast<int>(p->special_after().value_or(0)))].push_back(
            printable(p->star_name) + " (planet " + std::to_string(p->planet) + ")");
    for (const auto& [special, places] : by_special)
        out << wrapped("    " + special + " on " + std::to_string(places.size()) + ": ", places) << "\n";
}

void planets_text(std::ostream& out, const GameDiff& d, bool verbose, std::string_view orion_why) {
    // The heading counts planets, while the sections count memberships; a planet of two kinds is
    // in two sections, so the section counts can add up to more than the heading.
    out << "\nPlanets (" << d.planets.size() << " changed)\n";
    for (const auto& g : planet_groups) {
        std::vector<const PlanetDiff*> members;
        for (const auto& p : d.planets)
            if (p.has(g.kind)) members.push_back(&p);
        if (members.empty()) continue;
        const std::string title = "  " + std::string(g.title) + " (" + std::to_string(members.size()) + ")";
        // The caller's words about Orion's planet take the place of the table's rule, for that
        // group alone and only when they are not empty.
        const std::string_view rule = g.kind == PlanetKind::orion && !orion_why.empty() ? orion_why : g.rule;
        // The newline is part of the string, so an empty reason can be written out without leaving
        // a blank line.
        const std::string why = rule.empty() ? std::string() : wrapped("    why: ", {std::string(rule)}) + "\n";
        if (!g.list_each && !verbose) {
            // The short form adds one per field entry across the group. If two planets changed
            // field A and one of them also field B, the parts read "A on 2" and "B on 1", sorted
            // by the field's words.
            std::map<std::string, int> by_field;
            for (const auto* p : members)
                for (const auto& f : p->fields) ++by_field[field_words(f.field)];
            std::vector<std::string> parts;
            for (const auto& [field, n] : by_field) parts.push_back(field + " on " + std::to_string(n));
            out << wrapped(title + ": ", parts) << "\n" << why;
            // Gained specials name their planets by special, the other groups name the stars they
            // lie at, and shifted planets get the field totals alone.
            if (g.kind == PlanetKind::special_gained)
                specials_gained_text(out, members);
            else if (g.kind != PlanetKind::shifted)
                out << wrapped("    at: ", stars_of(members)) << "\n";
            continue;
        }
        out << title << "\n" << why;
        for (const auto* p : members)
            out << wrapped("    planet " + std::to_string(p->planet) + " at " + printable(p->star_name) + ": ",
                           changes_words(p->fields))
                << "\n";
    }
    // Planets with no kind fall in no section above, yet the heading counts them; this line
    // accounts for them.
    const auto renumbered =
        std::count_if(d.planets.begin(), d.planets.end(), [](const PlanetDiff& p) { return p.kinds.empty(); });
    if (renumbered > 0) out << "  colony positions renumbered only: " << renumbered << "\n";
}

// The three player masks a run rebuilds, shown as the slots they hold.
bool is_mask(const std::string& field) {
    // The test is on the field names the diff uses, not on the words shown to the reader. A mask
    // renamed there and not here would print as a plain number.
    return field == "visited" || field == "has_colony" || field == "ignore_colony_ships";
}

// Bit k stands for slot k: a mask of 5 has bits 0 and 2 set and gives "{0, 2}". The cast to
// unsigned makes the shift well defined for a negative value. Bits from player_count upward are
// ignored, so a mask holding only those reads "none".
std::string mask_slots(long long mask) {
    std::vector<int> slots;
    for (int k = 0; k < static_cast<int>(player_count); ++k)
        if ((static_cast<unsigned long long>(mask) >> k) & 1u) slots.push_back(k);
    return slots.empty() ? std::string("none") : "{" + join_numbers(slots) + "}";
}

// The items are parted by ";" because the slot lists of the masks contain commas themselves. A
// release already names the old owner, so the change of owner slot is left out for a released
// star.
std::string star_line(const StarDiff& s, const std::map<int, std::string>& names) {
    std::vector<std::string> what;
    if (s.renamed) what.push_back("renamed " + quoted(s.name_after));
    if (s.released) what.push_back("released by " + before_player(names, s.owner_before));
    if (s.owner_before != s.owner_after && !s.released)
        what.push_back("owner slot " + std::to_string(s.owner_before) + " -> " + std::to_string(s.owner_after));
    if (s.special_before != s.special_after)
        what.push_back(change_words("system_special", s.special_before, s.special_after));
    for (const auto& f : s.fields)
        what.push_back(is_mask(f.field)
                           ? field_words(f.field) + " " + mask_slots(f.before) + " -> " + mask_slots(f.after)
                           : change_words(f.field, f.before, f.after));
    return wrapped("  star " + std::to_string(s.star) + " " + quoted(s.name_before) + ": ", what, ";");
}

std::string in_play_words(bool in_play) { return in_play ? "in play" : "out of play"; }

// A star that kept its owner's slot while the slot changed hands.
std::string passed_line(const StarPassed& p) {
    const std::string to = p.to_before_slot == -1 ? "a player who matches nobody before the run" : printable(p.to_name);
    return wrapped("    star " + std::to_string(p.star) + " " + quoted(p.name) + ": ",
                   {"owner slot " + std::to_string(p.slot) + " as before,", "which held " + printable(p.from_name),
                    "(" + in_play_words(p.in_play_before) + ")", "and now holds " + to,
                    "(" + in_play_words(p.in_play_after) + ")"},
                   "");
}

void stars_text(std::ostream& out, const GameDiff& d, bool verbose) {
    const auto names = names_by_before_slot(d);
    // The tallies are independent: a star both renamed and released counts in each, so they need
    // not add up to the number of stars changed.
    int renamed = 0, released = 0;
    std::vector<std::string> cleared, with_planet, alone;
    for (const auto& s : d.stars) {
        renamed += s.renamed;
        released += s.released;
        if (s.monsters_cleared()) cleared.push_back(s.name_after);
        // The conditional yields one of the two lists itself, not a copy, so push_back fills the
        // list chosen. The two are added in the heading and printed apart below.
        if (s.artifacts_marked()) (s.artifacts_on_a_planet ? with_planet : alone).push_back(s.name_after);
    }
    out << "\nStars (" << d.stars.size() << " changed: " << renamed << " renamed, " << released << " released, "
        << cleared.size() << " cleared of space monsters, " << with_planet.size() + alone.size()
        << " marked with artifacts)\n";
    out << counted_names("  cleared of space monsters", cleared) << "\n";
    out << counted_names("  space monsters left", d.monster_stars_left) << "\n";
    out << counted_names("  marked with artifacts by a free planet's draw, the planet holding them", with_planet)
        << "\n";
    out << counted_names("  marked with artifacts by the star's own draw, no planet holding them", alone) << "\n";
    if (!d.stars_passed.empty()) {
        out << "  passed with their owner's slot to another player (" << d.stars_passed.size()
            << "); the run moves only settled stars\n";
        for (const auto& p : d.stars_passed) out << passed_line(p) << "\n";
    }
    // Without verbose only renamed or released stars get a line, but that line holds all their
    // changes, masks included. The closing remark of the section covers the rest.
    for (const auto& s : d.stars)
        if (verbose || s.renamed || s.released) out << star_line(s, names) << "\n";
    if (!verbose) out << "  (the others: owners and player masks renumbered, specials; --verbose lists them)\n";
}

void ships_text(std::ostream& out, const GameDiff& d) {
    const auto names = names_by_before_slot(d);
    const ShipsDiff& s = d.ships;
    out << "\nShips (" << s.count_before << " in use -> " << s.count_after << ")\n";
    if (!s.matched) out << "  the ships after are not the ships before, less some: the lists do not match\n";
    // Guardians and space monsters are named even at 0, so the list has at least two items;
    // players and other owners appear only when they lost ships. The index k is a slot of the
    // first game, as before_player expects.
    std::vector<std::string> parts = {std::to_string(s.guardians_removed) + " Guardian(s)",
                                      std::to_string(s.monsters_removed) + " space monster(s)"};
    for (std::size_t k = 0; k < s.removed_by_slot.size(); ++k)
        if (s.removed_by_slot[k] > 0)
            parts.push_back(std::to_string(s.removed_by_slot[k]) + " of " + before_player(names, static_cast<int>(k)));
    if (s.other_removed > 0) parts.push_back(std::to_string(s.other_removed) + " of other owners");
    out << wrapped("  removed " + std::to_string(s.removed.size()) + ": ", parts) << "\n";
    out << "  kept ships that moved to their player's new slot: " << s.owners_changed << "\n";
}

// "lost bits 8, 9; gained bit 13" for a skill set that changed.
std::string skill_change(std::uint32_t before, std::uint32_t after) {
    // Each side keeps only the bits the other lacks, so skills held both before and after cancel
    // out. With 0x0301 before and 0x2001 after, bit 0 drops out, 8 and 9 are lost and 13 is
    // gained. Equal sets give an empty string, which is why leaders_text compares them first.
    const auto lost = bits_of(before & ~after), gained = bits_of(after & ~before);
    std::vector<std::string> parts;
    if (!lost.empty()) parts.push_back((lost.size() == 1 ? "lost bit " : "lost bits ") + join_numbers(lost));
    if (!gained.empty()) parts.push_back((gained.size() == 1 ? "gained bit " : "gained bits ") + join_numbers(gained));
    return join(parts);
}

// "lost application 7 (held twice)", "lost applications 3, 9": a leader may
// hold one application in more than one entry, and loses each.
std::string lost_applications(const std::vector<int>& removed) {
    // Counting in a map merges repeats and sorts the numbers. {7, 7} leaves one key with count 2,
    // hence the singular "lost application 7 (held twice)"; {9, 3} gives "lost applications 3, 9".
    // An empty list would leave the words with no number, so the caller checks for that.
    std::map<int, int> times;
    for (const int app : removed) ++times[app];
    std::vector<std::string> parts;
    for (const auto& [app, n] : times)
        parts.push_back(std::to_string(app) + (n == 1   ? std::string()
                                               : n == 2 ? std::string(" (held twice)")
                                                        : " (held " + std::to_string(n) + " times)"));
    return (times.size() == 1 ? "lost application " : "lost applications ") + join(parts);
}

void leaders_text(std::ostream& out, const GameDiff& d, bool verbose) {
    // A leader can count in all three tallies, so they may add up to more than the number of
    // leaders changed.
    int renamed = 0, reskilled = 0, lost = 0;
    for (const auto& l : d.leaders) {
        renamed += l.renamed();
        reskilled += l.reskilled();
        lost += !l.applications_removed.empty();
    }
    out << "\nLeaders (" << d.leaders.size() << " changed: " << renamed << " renamed, " << reskilled
        << " with skills re-rolled, " << lost << " lost applications)\n";
    bool listed = false;
    for (const auto& l : d.leaders) {
        // Without verbose a leader who was only re-skilled or lost applications shows in the
        // tallies alone. One who was renamed is listed with every change, not just the new name.
        if (!verbose && !l.renamed()) continue;
        listed = true;
        std::vector<std::string> what;
        if (l.renamed()) what.push_back("renamed " + quoted(l.name_after));
        if (l.general_before != l.general_after)
            what.push_back("general skills " + skill_change(l.general_before, l.general_after));
        if (l.special_before != l.special_after)
            what.push_back("special skills " + skill_change(l.special_before, l.special_after));
        if (!l.applications_removed.empty()) what.push_back(lost_applications(l.applications_removed));
        if (l.applications_moved) what.emplace_back("applications packed to the front");
        out << wrapped("  leader " + std::to_string(l.leader) + " " + quoted(l.name_before) + ": ", what, ";") << "\n";
    }
    // The legends explain the bit and application numbers in the lines above, so they are left out
    // when no leader was listed.
    if (listed) out << "  " << skill_legend << "\n  " << application_legend << "\n";
}

}  // namespace

// The sections share no state beyond the diff and can be reordered freely after the header. Each
// starts with a newline of its own, which makes the blank line between sections, and ends its last
// line, so nothing has to be written between the calls.
std::string diff_text(const GameDiff& d, bool verbose, std::string_view orion_why) {
    std::ostringstream out;
    out << "Header\n";
    if (d.header.description_before != d.header.description_after)
        out << "  description " << quoted(d.header.description_before) << " -> " << quoted(d.header.description_after)
            << "\n";
    // The description is kept apart from the header's other fields, so both have to be the same
    // before the header is called unchanged.
    if (d.header.fields.empty() && d.header.description_before == d.header.description_after) out << "  unchanged\n";
    for (const auto& f : d.header.fields) out << "  " << change_words(f.field, f.before, f.after) << "\n";
    players_text(out, d);
    races_text(out, d);
    relations_text(out, d);
    tech_text(out, d, verbose);
    colonies_text(out, d);
    planets_text(out, d, verbose, orion_why);
    stars_text(out, d, verbose);
    ships_text(out, d);
    leaders_text(out, d, verbose);
    return out.str();
}

}  // namespace korvane::tools
