// The spoiler log over many real rolls: every count of its summary and its
// settings is the number of entries its section lists and the JSON carries,
// what it says of Orion is what the planet's bytes show, no line is cut, the map's legend
// counts are the log's, every change the map marks at a star is named in the
// log, and the text speaks in words: no record field name outside the
// verbose byte ledger.
#include "log/spoiler_log.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "files/files.h"
#include "map/map.h"
#include "readings/show.h"
#include "run/driver.h"
#include "run/memory_run.h"
#include "sample/generate.h"

namespace korvane::tools {
namespace {

// ---- Reading the text back ---------------------------------------------------

// The line that starts with `lead` (after its indent) and its continuation
// lines, which are indented deeper than any lead.
std::optional<std::string> entry(const std::string& text, const std::string& lead) {
    // Reads line by line until the first line that begins with the lead, then adds the deeper
    // lines that follow, each after one blank. The result is one long line, so a list wrapped by
    // the log can be searched as if it were never broken.
    std::istringstream in(text);
    std::optional<std::string> found;
    for (std::string line; std::getline(in, line);) {
        const auto indent = line.find_first_not_of(' ');
        if (found) {
            // Six blanks or more mark a continuation; a blank line or a shallower one ends the
            // entry.
            if (indent != std::string::npos && indent >= 6) {
                *found += " " + line.substr(indent);
                continue;
            }
            return found;
        }
        // Leads stand at most four blanks deep, so a continuation line that happens to begin with
        // the same words cannot start an entry.
        if (indent != std::string::npos && indent <= 4 && line.compare(indent, lead.size(), lead) == 0)
            found = line.substr(indent);
    }
    // Reached when the entry runs to the end of the text, or empty when no line had the lead.
    return found;
}

// The number in the first "(N)" of an entry.
int count_in(const std::string& entry_text) {
    // Without a match the failure is recorded and -1 comes back, which no real count equals and
    // which keeps stoi from an empty text.
    std::smatch m;
    EXPECT_TRUE(std::regex_search(entry_text, m, std::regex(R"(\((\d+)\))"))) << entry_text;
    return m.empty() ? -1 : std::stoi(m[1]);
}

// The names an entry lists after its first ": ", split at ", ".
std::vector<std::string> names_in(const std::string& entry_text) {
    // "gems on 2: A, B" gives A and B. An entry without a colon and blank, as an empty list is
    // written, gives no names.
    std::vector<std::string> out;
    const auto colon = entry_text.find(": ");
    if (colon == std::string::npos) return out;
    std::string rest = entry_text.substr(colon + 2);
    for (std::size_t at; (at = rest.find(", ")) != std::string::npos; rest = rest.substr(at + 2))
        out.push_back(rest.substr(0, at));
    out.push_back(rest);
    return out;
}

// The pattern must hold the number in its first group. The failure message shows pattern and text,
// since one check runs over hundreds of rolls.
int number_after(const std::string& text, const std::string& pattern) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex(pattern))) << pattern << "\n" << text;
    return m.empty() ? -1 : std::stoi(m[1]);
}

// A text with its line breaks and indents as single blanks: a sentence
// wrapped over lines reads as one.
std::string flattened(const std::string& text) { return std::regex_replace(text, std::regex(R"(\s*\n\s*)"), " "); }

// A text without the ledger comes back whole, because find then gives npos and substr takes all
// there is.
std::string before_ledger(const std::string& text) { return text.substr(0, text.find("\nBytes (")); }

// ---- The rolls ---------------------------------------------------------------

struct Roll {
    // The number make_sample_game builds the before game from, so a failing roll can be made again
    // from its name.
    std::uint32_t game;
    std::vector<std::string> letters;
    std::int64_t clock;
};

std::string name_of(const Roll& r) {
    return "game " + std::to_string(r.game) + ", clock " + std::to_string(r.clock) + ", letters \"" +
           join(r.letters, " ") + "\"";
}

// Games, letter sets and clocks crossed: 5 x 10 x 11 = 550 rolls, with every
// feature on and off.
std::vector<Roll> rolls() {
    // The empty set is the roll with no letters at all; the others turn features on and off alone
    // and together.
    const std::vector<std::vector<std::string>> letter_sets = {
        {}, {"z"}, {"a", "z"}, {"o"}, {"l"}, {"p"}, {"h", "c+"}, {"t", "r"}, {"s-", "m+"}, {"z", "a", "h"}};
    std::vector<Roll> out;
    // Clocks lie 7919 apart within a game and are shifted by 131 times the game's number. Game 1
    // starts at 132 and game 23 ends at 1 + 79190 + 3013 = 82204. The largest shift, 3013, is
    // below 7919, so no two games share a clock.
    for (const std::uint32_t game : {1u, 2u, 7u, 11u, 23u})
        for (const auto& letters : letter_sets)
            for (std::int64_t k = 0; k < 11; ++k) out.push_back({game, letters, 1 + k * 7919 + game * 131});
    return out;
}

// The names of the record fields the log could print.
const std::regex& field_name() {
    // Matches lower-case words joined by underscores, such as system_special, which plain words
    // never are. It is static so that the pattern is compiled only once.
    static const std::regex pattern(R"(\b[a-z0-9]+(_[a-z0-9]+)+\b)");
    return pattern;
}

// ---- The map, read back --------------------------------------------------------

struct MapFacts {
    // What the map says of the same roll, in the two forms the log can be held against: totals
    // from the legend and marks by star.
    std::map<std::string, int> legend;                   // the counted keys: text before " (" -> N
    std::map<int, std::set<std::string>> marks_at_star;  // after panel: star -> classes of the change marks
};

// Calls f on an element before its children, then goes on to its siblings. A null element ends the
// walk, so a document without a root is simply not visited.
void visit(const tinyxml2::XMLElement* e, const std::function<void(const tinyxml2::XMLElement*)>& f) {
    for (; e; e = e->NextSiblingElement()) {
        f(e);
        visit(e->FirstChildElement(), f);
    }
}

MapFacts read_map(const std::string& svg) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS);
    MapFacts m;
    // The first group is greedy, so only the last bracket is read as the count: a key that ends in
    // "(name in this colour)" keeps that bracket.
    const std::regex counted(R"(^(changed by the run: .*) \((\d+) \w+\)$)");
    visit(doc.RootElement(), [&](const tinyxml2::XMLElement* e) {
        const char* cls = e->Attribute("class");
        if (!cls) return;
        const std::string c = cls;
        if (c == "legend" && e->GetText()) {
            std::smatch match;
            const std::string t = e->GetText();
            if (std::regex_match(t, match, counted)) m.legend[match[1]] = std::stoi(match[2]);
        }
        // Only the panel of the after game is read, as the marks of change are looked for there.
        if (c == "panel" && std::string(e->Attribute("data-role")) == "after")
            for (const auto* star = e->FirstChildElement("g"); star; star = star->NextSiblingElement("g")) {
                // The lookup creates the star's entry even when it has no marks. Without that, a
                // change the log names but the map leaves out would go unnoticed.
                auto& marks = m.marks_at_star[star->IntAttribute("data-star")];
                // The class attribute is kept as one whole string, so a mark is known by exactly
                // that text.
                for (const auto* mark = star->FirstChildElement(); mark; mark = mark->NextSiblingElement())
                    if (const char* k = mark->Attribute("class")) marks.insert(k);
            }
    });
    return m;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// ---- The checks ----------------------------------------------------------------

void expect_counts_agree(const std::string& text, const Json& j, const SaveGame& after) {
    // Takes each number from the summary and compares it with the section's count, the length of
    // its list and the JSON. Where the after game can be counted directly, that count is compared
    // too, so text and JSON cannot be wrong together.
    const Json& s = j["summary"];
    const Json& c = j["changes"];
    // Cut off here so that a lead which also appears in a later section is not found in its place.
    const std::string summary = text.substr(0, text.find("\nWhere you start"));
    // Sentences are searched in the flattened text, as a line break may fall anywhere in them;
    // entry needs the lines and gets the unflattened summary.
    const std::string flat = flattened(summary);

    // Players in play and out of it.
    const int in_play = number_after(flat, R"(players in play: (\d+) of)");
    EXPECT_EQ(in_play, static_cast<int>(s["players"].size()));
    EXPECT_EQ(in_play, number_after(text, R"(\nPlayers \((\d+) of 8 slots in play\))"));
    const auto left_summary = entry(summary, "left play: ");
    // ASSERT leaves only this function, not the whole test, so the remaining checks of the roll
    // still run.
    ASSERT_TRUE(left_summary);
    // "nobody" follows a colon and would be read as a name, so that sentence is told apart first.
    const auto left = *left_summary == "left play: nobody" ? std::vector<std::string>{} : names_in(*left_summary);
    EXPECT_EQ(left.size(), s["left_play"].size());

    // Space monsters: ships removed, stars cleared, stars where they stay.
    const int ships = flat.find("space monsters: none removed") != std::string::npos
                          ? 0
                          : number_after(flat, R"(space monsters: (\d+) ships? removed)");
    EXPECT_EQ(ships, s["monsters_removed"].get<int>());
    EXPECT_EQ(ships, number_after(text, R"(Guardian\(s\), (\d+) space monster\(s\))"));
    int monster_ships_in_json = 0;
    // The Guardian belongs to the monster owners as well but has a count of its own in the text,
    // so it is left out by name.
    for (const auto& r : c["ships"]["removed"])
        monster_ships_in_json += r["owner"].get<int>() >= first_monster_owner && r["name"] != guardian_name;
    EXPECT_EQ(ships, monster_ships_in_json);

    // Read without asking whether it was found: the section must print this line even when its
    // count is 0.
    const auto cleared = *entry(text, "cleared of space monsters (");
    // The summary says "none removed" only when ships and stars are both zero, so that phrase
    // stands for a cleared count of 0 too.
    const int cleared_count = ships == 0 && flat.find("none removed") != std::string::npos
                                  ? 0
                                  : number_after(flat, R"(removed, (\d+) stars? cleared)");
    EXPECT_EQ(cleared_count, count_in(cleared));
    EXPECT_EQ(cleared_count, static_cast<int>(s["monster_stars_cleared_at"].size()));
    EXPECT_EQ(cleared_count, s["monster_stars_cleared"].get<int>());
    if (cleared_count > 0) {
        // The names are compared as ordered lists, so text and JSON must also agree in the order
        // of the stars.
        EXPECT_EQ(names_in(cleared), s["monster_stars_cleared_at"].get<std::vector<std::string>>());
    }

    const int left_at =
        flat.find("left at no star") != std::string::npos ? 0 : number_after(flat, R"(left at (\d+) stars?)");
    const auto monsters_left = *entry(text, "space monsters left (");
    EXPECT_EQ(left_at, count_in(monsters_left));
    EXPECT_EQ(left_at, static_cast<int>(s["monster_stars_left"].size()));
    // Counts the stars in the after game itself, which depends on nothing the log worked out.
    int monster_stars_after = 0;
    for (int i = 0; i < stars_in_use(after); ++i)
        monster_stars_after += after.star[static_cast<std::size_t>(i)].system_special == space_monsters_special;
    EXPECT_EQ(left_at, monster_stars_after);

    // Specials placed on planets and stars.
    std::map<std::string, int> on_planets;
    for (const char* special : {"artifacts", "gems", "gold"}) {
        std::smatch m;
        // Searching from this word on skips the earlier lines of the summary that speak of
        // artifacts near your home.
        const std::string placed = flat.substr(flat.find(" placed: "));
        // The pattern wants a number, so "gems on none" does not match and counts as 0.
        on_planets[special] = std::regex_search(placed, m, std::regex(std::string(special) + R"( on (\d+) planets?)"))
                                  ? std::stoi(m[1])
                                  : 0;
        // The section may leave the line out when nothing was placed; a missing line is then right
        // only for a count of 0.
        const auto listed = entry(text, std::string(special) + " on ");
        EXPECT_EQ(on_planets[special], listed ? number_after(*listed, R"(^\w+ on (\d+):)") : 0) << special;
        if (listed) {
            EXPECT_EQ(static_cast<int>(names_in(*listed).size()), on_planets[special]) << special;
        }
    }
    EXPECT_EQ(on_planets["artifacts"], s["artifacts_placed"].get<int>());
    EXPECT_EQ(on_planets["gems"], s["gems_placed"].get<int>());
    EXPECT_EQ(on_planets["gold"], s["gold_placed"].get<int>());
    // Counted again from the planets' fields alone: every planet whose special became one the run places.
    int gained_in_json = 0, special_became_placed = 0;
    for (const auto& p : c["planets"]) {
        for (const auto& k : p["kinds"]) gained_in_json += k == "special_gained";
        for (const auto& f : p["fields"])
            special_became_placed +=
                f["field"] == "planet_special" &&
                (f["after"] == gold_special || f["after"] == gems_special || f["after"] == artifacts_special);
    }
    EXPECT_EQ(gained_in_json, on_planets["artifacts"] + on_planets["gems"] + on_planets["gold"]);
    EXPECT_EQ(special_became_placed, gained_in_json);

    std::smatch m;
    // The words ", gems" after the number tie the match to the placed line; when no star is marked
    // the phrase is missing and the count is 0.
    const int artifact_stars =
        std::regex_search(flat, m, std::regex(R"(and (\d+) stars?, gems)")) ? std::stoi(m[1]) : 0;
    const auto by_planet = *entry(text, "marked with artifacts by a free planet's draw");
    const auto by_star = *entry(text, "marked with artifacts by the star's own draw");
    // A newly marked star stands in exactly one of the two lists, so their counts must add up to
    // the summary's: 3 by a planet's draw and 1 by its own make 4.
    EXPECT_EQ(artifact_stars, count_in(by_planet) + count_in(by_star));
    EXPECT_EQ(count_in(by_star), s["artifact_stars_alone"].get<int>());
    const int alone = flat.find(" of them by the star's own draw") == std::string::npos
                          ? 0
                          : number_after(flat, R"((\d+) stars? of them by the star's own draw)");
    // The summary speaks of these stars only when there are some, so the missing sentence has to
    // go with an empty list.
    EXPECT_EQ(alone, count_in(by_star));
    EXPECT_EQ(artifact_stars, s["artifact_stars"].get<int>());
    EXPECT_EQ(artifact_stars, static_cast<int>(s["artifact_stars_at"].size()));
    EXPECT_EQ(artifact_stars, number_after(text, R"(, (\d+) marked with artifacts\))"));

    // Technologies.
    const int taken_out = number_after(flat, R"(technologies: (\d+) applications? taken out by the technology lock)");
    const auto lock = *entry(text, "taken out by the lock (");
    EXPECT_EQ(taken_out, count_in(lock));
    EXPECT_EQ(taken_out, s["technologies_removed"].get<int>());
    EXPECT_EQ(taken_out, static_cast<int>(s["applications_taken_out"].size()));
    EXPECT_EQ(taken_out, static_cast<int>(c["applications_taken_out"].size()));
    if (taken_out > 0) {
        EXPECT_EQ(static_cast<int>(names_in(lock).size()), taken_out);
    }
    // The summary leaves this clause out when nothing was reset, hence 0 without it.
    const int reset = flat.find(" more reset to 0 by the government") == std::string::npos
                          ? 0
                          : number_after(flat, R"(, (\d+) more reset to 0 by the government)");
    EXPECT_EQ(reset, static_cast<int>(s["applications_reset"].size()));
    // The section's title counts both causes together: 12 taken out by the lock and 3 reset read
    // 15 cleared.
    EXPECT_EQ(taken_out + reset, number_after(text, R"(\nTechnology \((\d+) applications cleared)"));
    EXPECT_EQ(taken_out + reset, static_cast<int>(c["applications_cleared"].size()));

    // Where you start: the summary, the section and the JSON tell the same.
    const Json& you = s["players"][0];
    // Slot 0 padded to the column's six characters, which sets the row apart from other lines that
    // begin with a 0.
    const auto row = entry(text, "0     ");
    ASSERT_TRUE(row);
    if (you["nearest_rival"].is_null()) {
        EXPECT_NE(flat.find("no rival home in play"), std::string::npos);
    } else {
        const int nearest = you["nearest_rival"].get<int>();
        EXPECT_EQ(nearest, number_after(flat, R"(nearest rival home (\d+) away)"));
        // The blank before the number keeps a distance of 7 from being found inside 17.
        EXPECT_NE(row->find(" " + std::to_string(nearest) + " ("), std::string::npos) << *row;
        EXPECT_EQ(you["rivals_near"].get<int>(), number_after(flat, R"((\d+) rival homes? within)"));
    }
    const Json& start = s["start"];
    // Without a home the log ends the section early, so the lists read below would not be in the
    // text.
    if (!start["home_star"].get<std::string>().empty()) {
        EXPECT_EQ(start["planets_near"].get<int>(), number_after(flat, R"(near it: (\d+) planets?)"));
        // The JSON lists the stars near the home without the home star, while the sentence counts
        // it.
        EXPECT_EQ(static_cast<int>(start["stars_near"].size()) + 1,
                  number_after(flat, R"(near it: \d+ planets? at (\d+) stars?)"));
        EXPECT_EQ(static_cast<int>(start["artifacts_near"].size()), count_in(*entry(text, "artifacts at (")));
        EXPECT_EQ(static_cast<int>(start["monsters_near"].size()), count_in(*entry(text, "space monsters at (")));
    }
}

// Compares totals first, then goes star by star through the marks of the after panel and looks
// each one up in the log.
void expect_the_map_agrees(const std::string& text, const Json& j, const SaveGame& after, const MapFacts& map) {
    const Json& s = j["summary"];
    // The legend must hold the key even for a count of 0; a missing key fails here, and the -1
    // cannot equal any count.
    const auto legend = [&](const std::string& key) {
        const auto it = map.legend.find("changed by the run: " + key);
        EXPECT_NE(it, map.legend.end()) << key;
        return it == map.legend.end() ? -1 : it->second;
    };
    EXPECT_EQ(legend("space monsters removed"), s["monster_stars_cleared"].get<int>());
    EXPECT_EQ(legend("star newly marked with artifacts"), s["artifact_stars"].get<int>());
    EXPECT_EQ(legend("gold, gems or artifacts placed on a planet"),
              s["artifacts_placed"].get<int>() + s["gems_placed"].get<int>() + s["gold_placed"].get<int>());
    EXPECT_EQ(legend("star renamed (name in this colour)"), number_after(text, R"(changed: (\d+) renamed)"));

    const auto list = [&](const std::string& lead) {
        const auto e = entry(text, lead);
        return e ? names_in(*e) : std::vector<std::string>{};
    };
    const auto cleared = list("cleared of space monsters (");
    // The map has a single mark for a star with new artifacts, whichever draw gave them, so the
    // log's two lists are put together.
    auto marked = list("marked with artifacts by a free planet's draw");
    const auto alone = list("marked with artifacts by the star's own draw");
    marked.insert(marked.end(), alone.begin(), alone.end());
    // Only the Planets section is searched, because other sections name the same stars for other
    // reasons.
    const std::string planets =
        text.substr(text.find("\nPlanets ("), text.find("\nStars (") - text.find("\nPlanets ("));
    for (const auto& [star, marks] : map.marks_at_star) {
        // The parameter text hides the function of that name, so the function is called with its
        // namespace.
        const std::string name = tools::text(after.star[static_cast<std::size_t>(star)].name);
        SCOPED_TRACE("star " + std::to_string(star) + " " + name);
        // Checked both ways: a mark needs its star in the log, and a star named in the log needs
        // the mark.
        EXPECT_EQ(marks.contains("monsters-removed"), contains(cleared, name));
        EXPECT_EQ(marks.contains("artifacts-placed"), contains(marked, name));
        // Checked one way only: a marked star must have a planet in the section.
        if (marks.contains("treasure")) {
            EXPECT_NE(planets.find(" " + name + " (planet "), std::string::npos);
        }
        if (marks.contains("remade")) {
            // A remade planet is named either on a line of its own or in a list that starts with
            // "at:", where planets with the same change share one entry.
            const bool listed = planets.find(" at " + name + ": ") != std::string::npos;
            // Takes the line of such a list with its continuation lines, which are indented by six
            // blanks or more.
            const auto at_lists = std::regex(R"(\n    at: [^\n]*(\n {6,}[^\n]*)*)");
            bool in_at_list = false;
            // Each list is flattened before it is split, so that a name after a line break is
            // found as well.
            for (std::sregex_iterator it(planets.begin(), planets.end(), at_lists), end; it != end; ++it)
                in_at_list = in_at_list ||
                             contains(names_in(std::regex_replace(it->str(), std::regex(R"(\s*\n\s*)"), " ")), name);
            EXPECT_TRUE(listed || in_at_list);
        }
    }
}

// ---- One statement, one fact ----------------------------------------------------

// The roll's settings as the header lists them, one item each.
std::vector<std::string> settings_items(const std::string& text) {
    // Undoes what header_text does: entry joins the wrapped lines, the lead is taken off, and the
    // rest is cut at semicolons. Commas stay, since they belong to the items.
    const auto settings = entry(text, "settings  ");
    std::vector<std::string> out;
    if (!settings) return out;
    std::string rest = settings->substr(std::string("settings  ").size());
    for (std::size_t at; (at = rest.find("; ")) != std::string::npos; rest = rest.substr(at + 2))
        out.push_back(rest.substr(0, at));
    out.push_back(rest);
    return out;
}

std::optional<std::string> item_starting(const std::vector<std::string>& items, const std::string& start) {
    // rfind with position 0 can match only at the very start, so this is a prefix test; the first
    // item that fits is taken.
    for (const auto& item : items)
        if (item.rfind(start, 0) == 0) return item;
    return std::nullopt;
}

// What the summary, the settings and the Planets section say of Orion's
// planet is what its bytes show.
void expect_orion_told_as_it_is(const std::string& text, const std::vector<std::string>& settings,
                                const SaveGame& before, const SaveGame& after) {
    // Builds the sentence that must be in the log from the planet's bytes in both games, then
    // looks for it word for word. After that the settings are worked forward: base values plus
    // deltas must give the same planet.
    const std::string flat = flattened(text.substr(0, text.find("\nWhere you start")));
    std::optional<std::size_t> index;
    // Looked for in the before game, because the roll can turn the planet into an asteroid; the
    // same index is then used in both games.
    for (int i = 0; i < planets_in_use(before) && !index; ++i)
        if (is_orion_planet(before.planet[static_cast<std::size_t>(i)])) index = static_cast<std::size_t>(i);
    ASSERT_TRUE(index);
    const s_planet_data& b = before.planet[*index];
    const s_planet_data& a = after.planet[*index];
    const std::string now = "climate " + std::to_string(a.climate) + ", size " + std::to_string(a.size) +
                            ", minerals " + std::to_string(a.mineral_class);
    // Stays empty without a special, so that it can be added to each sentence and tested on its
    // own below.
    const std::string drawn = a.planet_special == no_special ? ""
                                                             : ", then given " + planet_special_name(a.planet_special) +
                                                                   " by the draws for specials";
    const std::string rule = "climate 9, size 4, minerals 4, no special (the rule of every run)";
    // The cases are tried in this order: an unchanged planet first, then an asteroid, then a reset
    // to the rule, and what is left was made anew. The reset is recognised by the log's own words,
    // but the values after it come from the bytes.
    std::string said;
    // Compares all bytes of the record, so a change in any field rules this case out.
    if (std::memcmp(&a, &b, sizeof a) == 0)
        said = "planet kept as it was";
    else if (a.planet_type == asteroid_type)
        said = "planet made an asteroid by the Orion plan";
    else if (flat.find("Orion: planet reset to " + rule) != std::string::npos)
        said =
            "planet reset to " + rule +
            (a.climate == 9 && a.size == 4 && a.mineral_class == 4 ? ""
                                                                   : ", then shifted with the free planets to " + now) +
            drawn;
    else
        said = "planet made anew by the Orion plan" +
               std::string(a.colony_index == no_colony &&
                                   flat.find("planets shifted: size 0, climate 0, minerals 0") == std::string::npos
                               ? " and shifted with the free planets"
                               : "") +
               ": " + now + (drawn.empty() ? ", no special" : drawn);
    // The words before and after the sentence are searched with it, so a sentence with something
    // more at its end does not pass.
    EXPECT_NE(flat.find(" Orion: " + said + "; star "), std::string::npos) << said;
    EXPECT_TRUE(a.planet_type == asteroid_type || a.planet_type == orion_planet_type);
    // A planet with a colony gets no special, since the draws are for free planets.
    if (a.colony_index != no_colony) {
        EXPECT_EQ(a.planet_special, no_special);
    }
    // A changed planet must also carry the very same sentence as its reason in the Planets
    // section, with its number; an unchanged one has no reason to look for.
    if (std::memcmp(&a, &b, sizeof a) != 0) {
        EXPECT_NE(flattened(text).find(" why: " + said + " planet " + std::to_string(*index) + " at "),
                  std::string::npos)
            << said;
    }
    // The log must speak of a new name exactly when the star's name differs between the games.
    EXPECT_EQ(flat.find("Orion: star renamed") != std::string::npos || flat.find("; star renamed") != std::string::npos,
              text_of(before.star[orion_star].name) != text_of(after.star[orion_star].name));
    // The settings: the plan drawn and the deltas give the planet's values.
    const auto plan = item_starting(settings, "Orion plan: ");
    const auto none = item_starting(settings, "no Orion plan: ");
    // Exactly one of the two must be there: both or neither makes the values equal.
    ASSERT_NE(plan.has_value(), none.has_value());
    std::smatch d;
    // The deltas must be the first setting and fill it completely. The groups are size, climate,
    // minerals in that order, which is not the order expect_values takes.
    ASSERT_TRUE(std::regex_match(settings.front(), d,
                                 std::regex(R"(size ([-+]?\d+), climate ([-+]?\d+), minerals ([-+]?\d+))")))
        << settings.front();
    const bool free = a.colony_index == no_colony;
    // Only a planet without a colony is shifted, and the result stays within 0 and the top: with a
    // top of 4, a size of 4 and a delta of +1 stays 4, and -1 gives 3.
    const auto moved = [&](int value, int delta, int top) { return free ? std::clamp(value + delta, 0, top) : value; };
    const auto expect_values = [&](int climate, int size, int mineral) {
        EXPECT_EQ(a.climate, moved(climate, std::stoi(d[2]), top_climate));
        EXPECT_EQ(a.size, moved(size, std::stoi(d[1]), top_size));
        EXPECT_EQ(a.mineral_class, moved(mineral, std::stoi(d[3]), top_mineral));
    };
    if (none) {
        EXPECT_EQ(*none, "no Orion plan: its planet reset to " + rule);
        EXPECT_NE(a.planet_type, asteroid_type);
        // Without a plan the planet starts from the values of the rule, and the shift comes after.
        expect_values(9, 4, 4);
        return;
    }
    EXPECT_EQ(plan->find("planet made an asteroid") != std::string::npos, a.planet_type == asteroid_type) << *plan;
    std::smatch m;
    // A plan that names a new planet gives the values to start from; one that neither does so nor
    // makes an asteroid leaves the rule's values.
    if (std::regex_search(*plan, m, std::regex(R"(new planet: climate (\d), size (\d), minerals (\d))")))
        expect_values(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]));
    else if (a.planet_type != asteroid_type)
        expect_values(9, 4, 4);
}

// Every count and list of the settings is the summary's, or names the difference.
void expect_settings_agree(const std::vector<std::string>& settings, const std::string& text, const Json& j) {
    const Json& s = j["summary"];
    const std::string flat = flattened(text.substr(0, text.find("\nWhere you start")));
    const int taken_out = s["technologies_removed"].get<int>();
    // A setting on the lock has to be there, whether it is on or off.
    const auto lock = item_starting(settings, "tech lock");
    ASSERT_TRUE(lock);
    if (*lock == "tech lock off") {
        EXPECT_EQ(taken_out, 0);
    } else {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(
            *lock, m, std::regex(R"(tech lock: (\d+) applications? locked, (\d+) of them held and taken out)")))
            << *lock;
        // Of the applications locked, only those somebody held could be taken out, so the second
        // number is the summary's and never above the first.
        EXPECT_EQ(std::stoi(m[2]), taken_out);
        EXPECT_LE(std::stoi(m[2]), std::stoi(m[1]));
    }
    const int in_play = static_cast<int>(s["players"].size());
    // The setting has two forms: everyone stays, and then nobody may be listed as gone, or the
    // number in play is given with new slots.
    if (item_starting(settings, "all 8 players in their slots")) {
        EXPECT_EQ(in_play, 8);
        EXPECT_TRUE(s["left_play"].empty());
    } else {
        EXPECT_TRUE(item_starting(settings, std::to_string(in_play) + " of 8 players, new slots"));
    }
    // The list is built again from the JSON in the order of the players, so the setting must name
    // the same species at the same slots.
    std::vector<std::string> imposed;
    for (const auto& p : s["players"])
        if (p["imposed"].get<bool>())
            imposed.push_back(p["species"].get<std::string>() + " (slot " + std::to_string(p["slot"].get<int>()) + ")");
    EXPECT_TRUE(item_starting(settings, imposed.empty() ? "no species imposed" : "imposed " + join(imposed)))
        << join(imposed);
    for (const char* delta : {"size", "climate", "minerals"}) {
        std::smatch said, shown;
        ASSERT_TRUE(std::regex_search(settings.front(), said, std::regex(std::string(delta) + R"( ([-+]?\d+))")));
        ASSERT_TRUE(std::regex_search(flat, shown,
                                      std::regex("planets shifted: .*" + std::string(delta) + R"( ([-+]?\d+|\?))")));
        // The summary writes "?" where the games do not show the delta; there is no number to
        // compare then.
        if (shown[1] != "?") {
            EXPECT_EQ(said[1], shown[1]) << delta;
        }
    }
    // Goes one way only: kept monsters mean none removed, but none removed does not have to mean
    // they were kept.
    if (item_starting(settings, "monsters kept")) {
        EXPECT_NE(flat.find("space monsters: none removed"), std::string::npos);
    }
}

// No line is cut or longer than the width, and no slot is written SPECIES@SLOT.
void expect_whole_lines(const std::string& text) {
    const std::string head = text.substr(0, text.find("\nWhere you start"));
    // Three dots would be the sign of a shortened line; they are looked for in header and summary
    // only.
    EXPECT_EQ(head.find("..."), std::string::npos) << head;
    EXPECT_EQ(before_ledger(text).find('@'), std::string::npos);
    std::istringstream in(text);
    // Counts bytes, as the wrapping does, and covers the whole text down to the ledger.
    for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 100u) << line;
}

TEST(SpoilerLogOverRolls, CountsAgreeAcrossSummarySectionsJsonAndMapInWords) {
    // One catalogue serves every roll, so the rolls differ only in game, letters and clock.
    const Catalogue catalogue = bundled_catalogue();
    int checked = 0;
    for (const Roll& r : rolls()) {
        SCOPED_TRACE(name_of(r));
        const SaveGame before = make_sample_game(r.game);
        const auto result = run_in_memory(r.letters, r.clock, {to_bytes(before), to_bytes(catalogue), std::nullopt});
        // A run that does not complete gives no game to log. The count after the loop keeps such
        // rolls from making the test pass with little checked.
        if (result.status != exit_complete) continue;
        const SaveGame after = *game_from_bytes(*result.output);
        // Only letters and clock are told, so the trace has to name the seed itself; the catalogue
        // is marked as the bundled one that the run really read.
        const SpoilerLog log =
            traced_spoiler_log(before, after, catalogue, {to_bytes(catalogue), std::string(64, 'c'), true},
                               {"save5.gam", std::string(64, 'a')}, {"save6.gam", std::string(64, 'b')},
                               {join(r.letters, " "), std::nullopt, r.clock});
        const std::string text = spoiler_text(log, false);
        const Json json = spoiler_json(log);
        const auto settings = settings_items(text);
        // The checks below read the first setting, so the test stops here if there is none.
        ASSERT_FALSE(settings.empty()) << text;
        expect_counts_agree(text, json, after);
        expect_orion_told_as_it_is(text, settings, before, after);
        expect_settings_agree(settings, text, json);
        expect_whole_lines(text);
        expect_the_map_agrees(text, json, after, read_map(galaxy_svg(before, after, {}, &catalogue)));
        std::smatch field;
        // The verbose text is cut before the ledger, because its records print the field names on
        // purpose.
        for (const std::string& words : {text, before_ledger(spoiler_text(log, true))})
            EXPECT_FALSE(std::regex_search(words, field, field_name())) << field.str() << " in\n" << words;
        ++checked;
    }
    // At most 50 of the 550 rolls may be skipped.
    EXPECT_GE(checked, 500);
}

// Names are the player's bytes: a catalogue can hold a terminal's commands
// in every name, and the imposed species carry them into the game. No line
// of any text the tools show of a roll passes a control byte on.
TEST(SpoilerLogOverRolls, NamesReachNoTextAsControlBytes) {
    // The literal is in two pieces because a hex escape takes every hex digit that follows, and
    // the 0 would become part of it. The whole is 12 bytes long.
    const std::string hostile =
        "\x1b]0;X\x07\x1b[2J\x9b"
        "0";
    Catalogue catalogue = bundled_catalogue();
    for (s_species& species : catalogue) {
        // Both names are cleared first, so nothing of the old name is left behind the new bytes.
        species.name.fill(0);
        species.race_name.fill(0);
        std::copy(hostile.begin(), hostile.end(), reinterpret_cast<char*>(species.name.data()));
        // The 12 bytes are the whole text, so both fields hold the same name.
        std::copy_n(hostile.begin(), 12, reinterpret_cast<char*>(species.race_name.data()));
    }
    const FileBytes species_bytes = to_bytes(catalogue);
    int imposing = 0;
    for (std::int64_t clock = 1; clock < 40; ++clock) {
        const SaveGame before = make_sample_game(3);
        const auto result = run_in_memory({}, clock, {to_bytes(before), species_bytes, std::nullopt});
        // With no letters every clock has to complete; unlike the test above, none may be skipped.
        ASSERT_EQ(result.status, exit_complete);
        const SaveGame after = *game_from_bytes(*result.output);
        // Marked as not bundled, so the catalogue's names reach the log even when no seed is
        // found.
        const SpoilerLog log = traced_spoiler_log(
            before, after, catalogue, {species_bytes, std::string(64, 'c'), false}, {"save5.gam", std::string(64, 'a')},
            {"save6.gam", std::string(64, 'b')}, {"", std::nullopt, clock});
        const std::string texts[] = {spoiler_text(log, false), spoiler_text(log, true), spoiler_summary_text(log),
                                     show_text(after), galaxy_svg(before, after, {}, &catalogue)};
        // The escaped form shows that the name did arrive in the text. Without this count the test
        // would also pass if no roll imposed such a species.
        imposing += texts[0].find("\\x1B]0;X\\x07") != std::string::npos;
        for (const std::string& text : texts) {
            // The cast matters: where char is signed, a byte above 0x7F is negative and would
            // count as below 0x20. The line feed is the one control byte allowed, so a tab fails.
            const auto control = std::find_if(text.begin(), text.end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return (byte < 0x20 && c != '\n') || byte == 0x7F;
            });
            // The message reads the byte found, which is sound because it is built only when the
            // check fails and there is such a byte.
            EXPECT_EQ(control, text.end())
                << "clock " << clock << ": byte " << static_cast<int>(static_cast<unsigned char>(*control)) << " in\n"
                << text.substr(0, static_cast<std::size_t>(control - text.begin()));
            // This byte lies above 0x7F and passes the test above, so it is looked for by itself.
            const auto c1 = text.find('\x9b');
            // Shows up to 200 bytes before the place found; the comparison keeps the unsigned
            // subtraction from wrapping near the start.
            EXPECT_EQ(c1, std::string::npos) << text.substr(c1 < 200 ? 0 : c1 - 200, 400);
        }
    }
    EXPECT_GT(imposing, 5) << "rolls that impose the hostile species";
}

}  // namespace
}  // namespace korvane::tools
