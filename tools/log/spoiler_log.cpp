/*
 * Turns a before and an after save into a log, then writes that log as text or JSON.
 * traced_spoiler_log first asks trace_roll how the roll is known, then lets spoiler_log gather the
 * diff, the facts and the byte ledger, and last adds the catalogue and the trace. The writers only
 * read the finished SpoilerLog, so text and JSON tell the same facts. Names from the files go
 * through printable on their way into the text, while the JSON gets them as they are.
 */
#include "log/spoiler_log.h"

#include <sstream>

#include "hash/game_hash.h"
#include "log/changes_text.h"
#include "readings/roll_letters.h"
#include "run/memory_run.h"
#include "seeds/seed.h"
#include "species/species.h"
#include "words/game_text.h"
#include "words/printable.h"

namespace korvane::tools {
namespace {

// The longest line, in bytes, that lines_of and names_line aim at; the tests hold the text to the
// same 100.
constexpr std::size_t width = 100;
constexpr std::string_view government_code_words = "the game's own code, unnamed";

// Items after a lead, wrapped within the width, as whole lines.
std::string lines_of(const std::string& lead, const std::vector<std::string>& items, std::size_t indent,
                     std::string_view separator = ",") {
    // The line break is added here, so callers must not add one; names_line differs and leaves the
    // break to its caller.
    return wrap_items(lead, items, indent, separator, width) + "\n";
}

// "a, b; c" as the items "a", "b;" and "c", for lines_of to join again.
std::vector<std::string> split_items(const std::string& text) {
    // Cuts at a comma with a blank after it and drops both, since lines_of puts its own comma back
    // between the items.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(", ", start)) != std::string::npos; start = at + 2)
        out.push_back(text.substr(start, at - start));
    // What follows the last cut is always an item too, so a text without a cut comes back whole
    // and an empty text gives one empty item.
    out.push_back(text.substr(start));
    return out;
}

// An unknown delta reads "?". Only a value above zero needs a sign added: 2 gives "+2", 0 gives
// "0", and -1 brings its own minus.
std::string delta_text(std::optional<int> d) {
    if (!d) return "?";
    return (*d > 0 ? "+" : "") + std::to_string(*d);
}

// The planet's words come first and the star's second; the test looks for the planet's sentence
// followed at once by "; star ".
std::string orion_text(const OrionFacts& o) {
    std::vector<std::string> parts = {o.planet_words()};
    parts.push_back(o.renamed ? "star renamed " + printable(o.name_after) : "star keeps its name");
    if (o.guardian_removed) parts.emplace_back("Guardian removed");
    return join(parts, "; ");
}

// Names after a lead, as many as fit the line, then how many more: "at A, B
// and 12 more"; "none" when there are none.
std::string names_line(const std::string& lead, const std::vector<std::string>& names) {
    if (names.empty()) return lead + "none";
    std::string line = lead;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Counts the names from this one on, so stopping at the third of five, with two written,
        // says " and 3 more".
        const std::string more = " and " + std::to_string(names.size() - i) + " more";
        const std::string name = printable(names[i]);
        // The first name needs no separator, the last one gets " and ", those between get a comma;
        // a lone name counts as first.
        const std::string separator = i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        // Each name but the last must leave 13 bytes free for the closing count, in case the next
        // one does not fit. With 80 bytes written, a name of 6 needs 80 + 2 + 6 + 13 = 101 and is
        // left out, but as the last name it needs no such room.
        const std::size_t room = i + 1 == names.size() ? 0 : std::string(", and 99 more").size();
        if (line.size() + separator.size() + name.size() + room > width) return line + more;
        line += separator + name;
    }
    return line;
}

// The race, its government with its legend, bonuses and traits.
std::string race_text(const PlayerFacts& p) {
    // Puts race, government, bonuses and traits into one long sentence parted by semicolons; the
    // caller wraps it. Empty lists are said in words, so the four parts are there for each player.
    std::vector<std::string> bonuses, traits;
    for (const auto& [name, value] : p.bonuses()) bonuses.push_back(bonus_words(name, value));
    // A trait of value 1 is told by its words alone; another value follows in brackets, so 2 adds
    // " (2)".
    for (const auto& [name, value] : p.traits())
        traits.push_back(profile_field_words(name) + (value == 1 ? "" : " (" + std::to_string(value) + ")"));
    return printable(p.race) + "; " + government_words(p.government) + " (" + std::string(government_code_words) +
           "); " + (bonuses.empty() ? std::string("no bonuses") : join(bonuses)) + "; " +
           (traits.empty() ? std::string("no traits") : join(traits));
}

// A text after a lead, broken at blanks into lines within the width: the
// summary cuts nothing.
std::string wrap_text(const std::string& lead, const std::string& text, std::size_t indent) {
    // The whole text goes in as one item, so commas inside it are not taken for list separators
    // here.
    return lines_of(lead, {text}, indent);
}

// What the lock took out and what the government rules reset; the
// Technology section lists their numbers, with their legend.
std::string technology_text(const RollFacts& f) {
    // The lock's count is written even when it is zero, but the clause on resets only when there
    // are some; the test reads a missing clause as 0.
    std::string text =
        count_of(f.technologies_removed, "application", "applications") + " taken out by the technology lock";
    if (!f.applications_reset.empty())
        text += ", " + std::to_string(f.applications_reset.size()) +
                " more reset to 0 by the government rules of imposed races";
    return text;
}

std::string rival_text(const PlayerFacts& p) {
    // Returns before the distance is read, because the optional may be dereferenced only when a
    // rival exists.
    if (!p.nearest_rival) return "no rival home in play";
    return "nearest rival home " + std::to_string(*p.nearest_rival) + " away (" + printable(p.nearest_rival_name) +
           "), " + count_of(p.rivals_near, "rival home", "rival homes") + " within " + std::to_string(near_radius);
}

std::string placed_text(const RollFacts& f) {
    // Says "none" for zero, so a line can read "artifacts on 2 planets and 1 star, gems on none,
    // gold on 3 planets".
    const auto on = [](int n) { return n == 0 ? std::string("none") : count_of(n, "planet", "planets"); };
    std::string artifacts = "artifacts on " + on(f.artifacts_placed);
    if (f.artifact_stars > 0) artifacts += " and " + count_of(f.artifact_stars, "star", "stars");
    return artifacts + ", gems on " + on(f.gems_placed) + ", gold on " + on(f.gold_placed);
}

// A hash shorter than short_hash_digits comes back whole, and an empty one stays empty, since
// substr only cuts what is there.
std::string short_sha(const GameFile& file) { return file.sha256.substr(0, short_hash_digits); }

std::string joined_args(const RollTrace& t) {
    // One blank goes between two arguments and none before the first, so no arguments give an
    // empty text.
    std::string letters;
    for (const auto& word : t.args) letters += (letters.empty() ? "" : " ") + word;
    return letters;
}

// The text shows the letters made printable and in quotes, which keeps an empty set visible as two
// quotes; roll_json takes joined_args unchanged.
std::string letters_words(const RollTrace& t) { return "letters \"" + printable(joined_args(t)) + "\""; }

// The head of the JSON: how the roll is known, what it told and set.
Json roll_json(const SpoilerLog& log) {
    const RollTrace& t = log.trace;
    // Turns an optional into its value, or into JSON null when it is empty, so the member is
    // present either way.
    const auto or_null = [](const auto& value) { return value ? Json(*value) : Json(nullptr); };
    // The seed, clock and letters at the top come from the trace; "told" repeats the label the
    // caller gave, so the two can differ when the trace found another roll.
    return {{"known", known_name(t.known)},
            {"seed", or_null(t.seed)},
            {"clock", or_null(t.clock)},
            {"letters", joined_args(t)},
            {"code", t.code.empty() ? Json(nullptr) : Json(t.code)},
            {"told", {{"letters", log.roll.letters}, {"seed", log.roll.seed}, {"clock", log.roll.clock}}},
            {"makes_this_game", log.roll_makes_this_game},
            {"not_tried", t.unknown_why.empty() ? Json(nullptr) : Json(t.unknown_why)},
            {"settings", t.settings_json},
            {"settings_words", t.settings},
            {"command", t.command.empty() ? Json(nullptr) : Json(t.command)}};
}

std::string catalogue_words(const SpoilerLog& log) {
    // traced_spoiler_log stores species_file as the name in both cases, so the word "bundled" is
    // what tells them apart in its logs.
    return log.bundled_species ? "the bundled " + std::string(species_file) : printable(log.species.name);
}

// How the roll is known, in parts.
std::vector<std::string> roll_words(const SpoilerLog& log) {
    // Builds the parts in reading order: a told seed that failed, then either why the roll is
    // unknown or the seed with the way it was found. header_text joins them with semicolons, since
    // the parts hold commas themselves.
    const RollTrace& t = log.trace;
    std::vector<std::string> parts;
    // This does not end the list: another seed may still have been found, and then both statements
    // stand one after the other.
    if (t.told_seed) parts.push_back("seed " + std::to_string(*t.told_seed) + " told does NOT make this game");
    if (!t.seed) {
        // Names the further letter sets only when some were tried; with 4 of them the sentence
        // goes on " nor 4 letter sets the games point to".
        const std::string sets =
            t.letter_sets_tried == 0
                ? std::string()
                : " nor " + count_of(t.letter_sets_tried, "letter set", "letter sets") + " the games point to";
        // A reason given by the trace wins over the sentence that no seed fits, because that
        // sentence would claim a search that found nothing.
        parts.push_back(!t.unknown_why.empty() ? "unknown: " + t.unknown_why
                                               : "unknown: no seed makes this game under " + letters_words(t) + sets +
                                                     " with " + catalogue_words(log));
        parts.emplace_back("diff --letters and --species name the roll");
        return parts;
    }
    // Only the seed was tested above, so a trace that holds a seed must hold its clock as well.
    parts.push_back("seed " + std::to_string(*t.seed) + ", clock " + std::to_string(*t.clock) + ", " +
                    letters_words(t));
    // A told roll is named as checked; otherwise the words tell whether the letters were read from
    // the games, with the number of sets tried.
    parts.emplace_back(t.known == RollKnown::told  ? "told, and checked: it makes this game"
                       : t.letters_read_from_games ? "found: the first seed that makes this game, under letters "
                                                     "the games point to (" +
                                                         std::to_string(t.letter_sets_tried) + " tried)"
                                                   : "found: the first seed that makes this game");
    return parts;
}

// Writes the lines above the summary. The code line is always there and says why when there is no
// code; the settings and the command are left out when empty.
void header_text(std::ostream& out, const SpoilerLog& log) {
    const RollTrace& t = log.trace;
    out << "Korvane " << KORVANE_VERSION << " spoiler log\n";
    // The order of the tests matters: a code is shown if there is one, a known seed without a code
    // lacks the digest, and only without both is the roll called unknown.
    const std::string code = !t.code.empty() ? t.code
                             : t.seed        ? std::string("none: no digest of the files to make one with")
                                             : std::string("none: the roll is not known");
    out << "  code      " << code << "\n";
    out << lines_of("  roll      ", roll_words(log), 12, ";");
    std::vector<std::string> files = {printable(log.before.name) + " " + short_sha(log.before)};
    // An empty hash means the log has no catalogue, as spoiler_log leaves it; spoiler_json uses
    // the same test to write null.
    if (!log.species.sha256.empty())
        files.push_back(printable(log.species.name) + " " + short_sha(log.species) +
                        (log.bundled_species ? " (bundled)" : ""));
    files.push_back(printable(log.after.name) + " " + short_sha(log.after));
    out << lines_of("  SHA-256   ", files, 12);
    // Semicolons part the settings because one setting can hold commas, as the one with the size,
    // climate and mineral deltas does.
    if (!t.settings.empty()) out << lines_of("  settings  ", t.settings, 12, ";");
    if (!t.command.empty()) out << "  again     " << t.command << "\n";
}

// The names with their count: "(2): A, B", "(0)".
std::vector<std::string> with_count(const std::vector<std::string>& names) {
    // Only the names come out, each made printable; their count is put into the lead by
    // start_text.
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(printable(n));
    return out;
}

// Writes one table row for each player in play, then what lies near the reader's own home. The
// blank line and title at its top are also where the tests cut the summary off.
void start_text(std::ostream& out, const RollFacts& f) {
    out << "\nWhere you start (distances in hundredths of the galaxy's span; near: within " << near_radius << ")\n";
    out << "  slot  name                  home            nearest rival home                  rival homes near\n";
    for (const auto& p : f.players) {
        const std::string nearest =
            p.nearest_rival ? std::to_string(*p.nearest_rival) + " (" + printable(p.nearest_rival_name) + ")" : "none";
        // The widths 6, 22, 16 and 36 are those of the heading's columns, so a change to one needs
        // the same change in the other. The test finds your row by a 0 padded to six characters.
        out << "  " << padded(std::to_string(p.slot), 6) << padded(printable(p.name), 22)
            << padded(p.home_star.empty() ? std::string("none") : printable(p.home_star), 16) << padded(nearest, 36)
            << p.rivals_near << "\n";
    }
    const StartFacts& s = f.start;
    // Without a home there is nothing to measure from, so the lists below are left out and the
    // section ends here.
    if (s.home_star.empty()) {
        out << "  you have no home colony\n";
        return;
    }
    // Puts the count in the lead and the colon only before names, so an empty list reads "(0)".
    // The indent of 6 marks continuation lines for the tests, which take a shallower line as a new
    // entry.
    const auto counted = [](const std::string& lead, const std::vector<std::string>& names) {
        return lines_of(lead + " (" + std::to_string(names.size()) + ")" + (names.empty() ? "" : ": "),
                        with_count(names), 6);
    };
    out << counted("  stars near your home " + printable(s.home_star), s.stars_near);
    out << "    " << count_of(s.planets_near, "planet", "planets") << " at them and at your home star\n";
    out << counted("    artifacts at", s.artifacts_near);
    out << counted("    space monsters at", s.monsters_near);
}

// Writes the totals and a table by section, and with verbose one entry for each changed record.
void ledger_text(std::ostream& out, const SpoilerLog& log, bool verbose) {
    out << "\nBytes (" << with_commas(log.differing) << " differ; " << with_commas(log.ledger.accounted())
        << " accounted for below, " << with_commas(log.ledger.unexplained()) << " unexplained)\n";
    out << "  section           bytes  records\n";
    // The table passes section names through field_words, while the verbose records below print
    // them raw; the tests look for field names only above this part.
    for (const auto& s : log.ledger.by_section())
        out << "  " << padded(field_words(s.section), 16) << right_aligned(with_commas(s.bytes), 7)
            << right_aligned(std::to_string(s.records), 9) << "\n";
    if (!verbose) {
        out << "  (--verbose gives every record with its bytes and the change that explains them)\n";
        return;
    }
    // A record without a reason is listed all the same and says NOT EXPLAINED. The reason is made
    // printable before it is split, so the wrapping counts the characters really written.
    for (const auto& e : log.ledger.entries)
        out << lines_of("  " + e.section + " " + std::to_string(e.record) + ": " + std::to_string(e.bytes) + " bytes: ",
                        e.why.empty() ? std::vector<std::string>{"NOT EXPLAINED"} : split_items(printable(e.why)), 6);
}

}  // namespace

bool roll_makes_game(const RollLabel& roll, const SaveGame& before, const Catalogue& species, const SaveGame& after) {
    // A clock in the label wins over a seed, and a seed alone is turned into its clock. With
    // neither, seed 0 would be run, which is why the label must hold one of them.
    const std::int64_t clock = roll.clock ? *roll.clock : clock_for_seed(roll.seed.value_or(0));
    return roll_makes(label_args(roll), clock, {to_bytes(before), to_bytes(species), std::nullopt}, to_bytes(after));
}

SpoilerLog traced_spoiler_log(const SaveGame& before, const SaveGame& after, const Catalogue& species,
                              const TraceCatalogue& catalogue, GameFile before_file, GameFile after_file,
                              RollLabel roll) {
    // The settings tell the lock's size beside what the games show it took out.
    const int held = roll_facts(before, after, nullptr).technologies_removed;
    // before_file's hash is read here, so this must come before the files are moved into
    // spoiler_log. The letter sets are worked out only if trace_roll calls the function, which
    // refers to this call's arguments and must not outlive it.
    RollTrace trace = trace_roll(roll, to_bytes(before), before_file.sha256, to_bytes(after), catalogue, held,
                                 [&] { return letter_sets_to_try(before, after, &species); });
    // The bundled catalogue names the species a run imposed only when it is
    // the one the run read.
    const Catalogue* names = catalogue.bundled && !trace.seed ? nullptr : &species;
    // The roll is copied here, not moved, because it is read again below.
    SpoilerLog log = spoiler_log(before, after, names, std::move(before_file), std::move(after_file), roll);
    log.species = {std::string(species_file), catalogue.sha256};
    log.bundled_species = catalogue.bundled;
    log.trace = std::move(trace);
    // Letters alone are no complete roll to check, so the answer stays empty unless a seed or a
    // clock was told.
    if (roll.seed || roll.clock) log.roll_makes_this_game = log.trace.known == RollKnown::told;
    return log;
}

// Gathers all that can be read from the two games alone. The trace, the catalogue's file and the
// answer to the check keep their defaults, for traced_spoiler_log to fill in.
SpoilerLog spoiler_log(const SaveGame& before, const SaveGame& after, const Catalogue* species, GameFile before_file,
                       GameFile after_file, RollLabel roll) {
    SpoilerLog log;
    log.roll = std::move(roll);
    log.before = std::move(before_file);
    log.after = std::move(after_file);
    log.diff = diff_games(before, after, species);
    log.facts = roll_facts(before, after, species);
    // Needs the diff made above, since the ledger explains bytes by the changes found there.
    log.ledger = byte_ledger(log.diff, before, after);
    // Counted from the games and not from the ledger, so that the two sums printed side by side
    // can show a gap.
    log.differing = differing_bytes(before, after);
    return log;
}

// Works from the facts alone and needs no log. Lines made by wrap_text or lines_of end themselves;
// the others get their break here.
std::string summary_text(const RollFacts& f) {
    std::ostringstream out;
    out << "Summary\n";
    // The total is the players in play plus those who left, so 6 and 2 read "6 of 8".
    out << "  players in play: " << f.players.size() << " of " << f.players.size() + f.left.size() << "\n";
    for (const auto& p : f.players) {
        std::string line = "    slot " + std::to_string(p.slot) + "  " + padded(printable(p.name), 20) + " ";
        // Both forms are padded to the same 26, which keeps the homes in one column.
        line += p.imposed ? padded("imposed " + printable(p.species), 26) : padded("race " + printable(p.race), 26);
        line += " home " + (p.home_star.empty() ? std::string("none") : printable(p.home_star));
        if (p.slot == 0) line += " (you)";
        out << line << "\n";
        if (p.imposed && !p.standout.empty()) out << wrap_text("            ", join(p.standout), 12);
    }
    // The lines about you rest on slot 0 being first in the list; the test for an empty list must
    // come first, as front() needs an element.
    if (!f.players.empty() && f.players.front().slot == 0) {
        const PlayerFacts& you = f.players.front();
        out << wrap_text("  your race: ", race_text(you), 13);
        out << wrap_text(
            "  your start: ",
            (you.home_star.empty() ? std::string("no home") : printable(you.home_star)) + ", " + rival_text(you), 14);
        // stars_near leaves out the home star while planets_near counts its planets, so one is
        // added: four names read "5 stars".
        out << wrap_text(
            "    near it: ",
            count_of(f.start.planets_near, "planet", "planets") + " at " +
                count_of(static_cast<int>(f.start.stars_near.size()) + 1, "star", "stars") + "; " +
                count_of(static_cast<int>(f.start.artifacts_near.size()), "star", "stars") + " with artifacts; " +
                count_of(static_cast<int>(f.start.monsters_near.size()), "star", "stars") + " with space monsters",
            13);
    }
    std::vector<std::string> left;
    for (const auto& l : f.left) left.push_back(printable(l.name) + " (was slot " + std::to_string(l.from_slot) + ")");
    out << (left.empty() ? std::string("  left play: nobody\n") : lines_of("  left play: ", left, 13));
    out << wrap_text("  Orion: ", orion_text(f.orion), 9);
    // "none removed" is said only when both counts are zero; a single count above zero brings both
    // into the line.
    out << "  space monsters: "
        << (f.monsters_removed == 0 && f.monster_stars_cleared == 0
                ? std::string("none removed")
                : count_of(f.monsters_removed, "ship", "ships") + " removed, " +
                      count_of(f.monster_stars_cleared, "star", "stars") + " cleared")
        << "\n";
    const auto left_at = static_cast<int>(f.monster_stars_left.size());
    // Both forms lack a line break, since names_line adds none, so one is written after either.
    out << (left_at == 0 ? std::string("    left at no star")
                         : names_line("    left at " + count_of(left_at, "star", "stars") + ": ", f.monster_stars_left))
        << "\n";
    out << "  placed: " << placed_text(f) << "\n";
    if (f.artifact_stars > 0) {
        out << names_line("    artifacts newly at " + count_of(f.artifact_stars, "star", "stars") + ": ",
                          f.artifact_star_names)
            << "\n";
        // These stars are part of the count just above and not in addition to it, hence "of them".
        if (f.artifact_stars_alone > 0)
            out << "    " << count_of(f.artifact_stars_alone, "star", "stars")
                << " of them by the star's own draw: no planet there holds the artifacts\n";
    }
    out << "  planets shifted: size " << delta_text(f.deltas.size) << ", climate " << delta_text(f.deltas.climate)
        << ", minerals " << delta_text(f.deltas.mineral) << "\n";
    out << wrap_text("  technologies: ", technology_text(f), 16);
    return out.str();
}

std::string spoiler_summary_text(const SpoilerLog& log) {
    std::ostringstream out;
    header_text(out, log);
    // The blank line keeps header and summary apart; summary_text starts straight with its title.
    out << "\n" << summary_text(log.facts);
    return out.str();
}

// The order of the parts is relied on: the tests cut the text at the titles of the start section
// and of the byte ledger.
std::string spoiler_text(const SpoilerLog& log, bool verbose) {
    std::ostringstream out;
    out << spoiler_summary_text(log);
    start_text(out, log.facts);
    out << "\n" << diff_text(log.diff, verbose, log.facts.orion.planet_words());
    ledger_text(out, log, verbose);
    return out.str();
}

namespace {

// Keeps the order of the list, so the members come out as the facts give them.
Json named_json(const std::vector<NamedValue>& values) {
    Json::object_t j;
    j.reserve(values.size());
    for (const auto& [name, value] : values) j.emplace_back(name, value);
    return Json(std::move(j));
}

// Unlike the text, this gives names as they are in the game. The species is null unless it was
// imposed, and the rival's name is null together with the distance, so an empty string need not be
// read as "none".
Json player_json(const PlayerFacts& p) {
    return json_object(json_member("slot", p.slot), json_member("from_slot", p.from_slot), json_member("name", p.name),
                       json_member("race", p.race), json_member("imposed", p.imposed),
                       json_member("species", p.imposed ? Json(p.species) : Json(nullptr)),
                       json_member("standout", p.standout), json_member("traits", named_json(p.traits())),
                       json_member("bonuses", named_json(p.bonuses())), json_member("government", p.government),
                       json_member("home_star", p.home_star),
                       json_member("nearest_rival", p.nearest_rival ? Json(*p.nearest_rival) : Json(nullptr)),
                       json_member("nearest_rival_name", p.nearest_rival ? Json(p.nearest_rival_name) : Json(nullptr)),
                       json_member("rivals_near", p.rivals_near));
}

// Each item's JSON, in order.
template <class Item, class ItemJson>
Json array_json(const std::vector<Item>& items, const ItemJson& item_json) {
    // Starting from an array keeps an empty list an empty array and not null.
    Json::array_t array;
    array.reserve(items.size());
    for (const auto& item : items) array.push_back(item_json(item));
    return Json(std::move(array));
}

}  // namespace

Json facts_json(const RollFacts& f) {
    const auto left = [](const LeftPlayFacts& l) {
        return json_object(json_member("from_slot", l.from_slot), json_member("name", l.name),
                           json_member("home_star", l.home_star));
    };
    // Null stands where the summary prints "?", so an unknown delta cannot be taken for 0.
    const auto delta = [](std::optional<int> d) { return d ? Json(*d) : Json(nullptr); };
    const OrionFacts& o = f.orion;
    // Several counts stand beside the list they count, and the radius beside the lists of what is
    // near, so a reader needs no constant of the program. The tests compare those counts with the
    // sizes of the lists.
    return json_object(
        json_member("players", array_json(f.players, player_json)), json_member("left_play", array_json(f.left, left)),
        json_member("orion",
                    json_object(json_member("plan", o.plan()), json_member("planet", orion_planet_name(o.planet)),
                                json_member("renamed", o.renamed), json_member("name_after", o.name_after),
                                json_member("guardian_removed", o.guardian_removed))),
        json_member("monsters_removed", f.monsters_removed),
        json_member("monster_stars_cleared", f.monster_stars_cleared),
        json_member("artifacts_placed", f.artifacts_placed), json_member("artifact_stars", f.artifact_stars),
        json_member("gems_placed", f.gems_placed), json_member("gold_placed", f.gold_placed),
        json_member("planet_deltas", json_object(json_member("size", delta(f.deltas.size)),
                                                 json_member("climate", delta(f.deltas.climate)),
                                                 json_member("mineral", delta(f.deltas.mineral)))),
        json_member("technologies_removed", f.technologies_removed),
        json_member("monster_stars_cleared_at", f.cleared_stars),
        json_member("monster_stars_left", f.monster_stars_left),
        json_member("artifact_stars_at", f.artifact_star_names),
        json_member("artifact_stars_alone", f.artifact_stars_alone),
        json_member("applications_taken_out", f.applications_taken_out),
        json_member("applications_reset", f.applications_reset),
        json_member("start",
                    json_object(json_member("home_star", f.start.home_star), json_member("radius", near_radius),
                                json_member("stars_near", f.start.stars_near),
                                json_member("planets_near", f.start.planets_near),
                                json_member("artifacts_near", f.start.artifacts_near),
                                json_member("monsters_near", f.start.monsters_near))));
}

Json spoiler_json(const SpoilerLog& log) {
    // Made an array from the start, so that a ledger without entries gives an empty array. The
    // records are complete here whatever verbose would show in the text.
    Json records = Json::array();
    for (const auto& e : log.ledger.entries)
        records.push_back({{"section", e.section}, {"record", e.record}, {"bytes", e.bytes}, {"why", e.why}});
    Json sections = Json::array();
    for (const auto& s : log.ledger.by_section())
        sections.push_back({{"section", s.section}, {"bytes", s.bytes}, {"records", s.records}});
    // Carries the full hash, where the header of the text shows only its first digits.
    const auto file = [](const GameFile& g) { return Json{{"name", g.name}, {"sha256", g.sha256}}; };
    return {
        {"schema", "korvane-spoiler-log"},
        {"schema_version", spoiler_schema_version},
        {"korvane_version", KORVANE_VERSION},
        {"roll", roll_json(log)},
        {"before", file(log.before)},
        {"species",
         log.species.sha256.empty()
             ? Json(nullptr)
             : Json{{"name", log.species.name}, {"sha256", log.species.sha256}, {"bundled", log.bundled_species}}},
        {"after", file(log.after)},
        {"summary", facts_json(log.facts)},
        {"changes", diff_json(log.diff)},
        {"bytes",
         {{"differing", log.differing},
          {"accounted", log.ledger.accounted()},
          {"unexplained", log.ledger.unexplained()},
          {"by_section", sections},
          {"records", records}}},
    };
}

}  // namespace korvane::tools
