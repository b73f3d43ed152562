/*
 * Finds the arguments and seed that turn one game into another, by running korvane in memory and
 * comparing the output byte for byte. trace_roll tries what the label tells first, then every seed
 * with the label's letters, and then, if the label tells no letters, the caller's letter sets.
 * Each stage fills the same RollTrace, and a later stage runs only when the earlier ones made no
 * match. Once a seed is known, the trace gains a command that repeats the roll, and roll_settings
 * rebuilds the run's state from the same arguments and clock to describe it in words and in JSON.
 */
#include "seeds/roll_trace.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/memory_disk.h"
#include "run/startup.h"
#include "savegame/layout.h"
#include "seeds/repeat.h"
#include "seeds/roll_code.h"
#include "seeds/seed.h"
#include "species/species.h"
#include "state/random.h"
#include "state/run_state.h"
#include "words/game_text.h"
#include "words/printable.h"

namespace korvane::tools {
namespace {

// Why no seed need be tried: the second game is the first unchanged, or it
// has a trailer other than the first game's, which every run that completes
// copies through as it is.
std::optional<std::string_view> not_a_roll(const FileBytes& before, const FileBytes& after) {
    if (before == after) return "the second game is the first, unchanged";
    // This has to come before the trailer is compared, since the iterators below would run past
    // the end of a shorter file.
    if (before.size() < save_file_size || after.size() < save_file_size) return "the games are not whole";
    const auto at = static_cast<std::ptrdiff_t>(trailer_offset);
    if (!std::equal(before.begin() + at, before.begin() + at + static_cast<std::ptrdiff_t>(trailer_record_size),
                    after.begin() + at))
        return "no run makes it from the first game: its trailer is another";
    return std::nullopt;
}

// Tries seeds upward and stops at the first match, so the lowest wins if several make the same
// game. A failed search costs a full run for each seed, 1999 of them from -999 to 999, which is
// why not_a_roll is asked first.
std::optional<int> first_seed_making(const std::vector<std::string>& args, const MemoryFiles& files,
                                     const FileBytes& after) {
    for (int seed = lowest_seed; seed <= highest_seed; ++seed)
        if (roll_makes(args, clock_for_seed(seed), files, after)) return seed;
    return std::nullopt;
}

// A digest the caller has: a browser without one hands over a word instead.
bool is_sha256(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Zero gets no sign: 2 gives "+2", 0 gives "0" and -1 gives "-1".
std::string signed_number(int n) { return (n > 0 ? "+" : "") + std::to_string(n); }

std::string on_off(bool on, std::string_view yes, std::string_view no) { return std::string(on ? yes : no); }

// Short, for the log's header to keep to its screen: the summary follows.
// The Orion plan drawn, and what it gives the planet: the rule of every run
// resets it when no plan gives other values.
std::string orion_words(const Settings& s) {
    // A default Settings holds the values of the plain reset, so a difference from it shows that a
    // plan gave the planet others.
    const Settings rule;
    std::vector<std::string> plan;
    if (s.rename_orion) plan.emplace_back("star renamed, Guardian removed");
    // One differing value is enough, and then all three are told. An asteroid takes precedence
    // over them below, so its climate, size and minerals are not mentioned.
    const bool other_values = s.orion_climate != rule.orion_climate || s.orion_size != rule.orion_size ||
                              s.orion_mineral != rule.orion_mineral;
    if (s.orion_type == asteroid_type)
        plan.emplace_back("planet made an asteroid");
    else if (other_values)
        plan.push_back("new planet: climate " + std::to_string(s.orion_climate) + ", size " +
                       std::to_string(s.orion_size) + ", minerals " + std::to_string(s.orion_mineral) + ", no special");
    const std::string reset = "planet reset to " + std::string(orion_rule_words);
    if (plan.empty()) return "no Orion plan: its " + reset;
    // A plan that only renames the star still leaves the planet to the reset, so the reset is told
    // beside it.
    if (s.orion_type != asteroid_type && !other_values) plan.push_back(reset);
    return "Orion plan: " + join(plan);
}

// Gives a phrase for a choice whether it is on or off, in a fixed order, so a reader can tell
// "kept" from "not mentioned". The all_features_off flag has no phrase here; settings_values
// carries it.
std::vector<std::string> settings_words(const RunState& state, int applications_out,
                                        std::optional<int> applications_held) {
    const Settings& s = state.settings;
    std::vector<std::string> words = {
        "size " + signed_number(s.size_delta) + ", climate " + signed_number(s.climate_delta) + ", minerals " +
            signed_number(s.mineral_delta),
        on_off(s.adjust_homes, "homes fitted", "homes kept"),
        on_off(s.remove_monsters, "monsters removed", "monsters kept"),
    };
    std::vector<std::string> added;
    if (s.add_artifacts) added.emplace_back("artifacts");
    if (s.add_gold) added.emplace_back("gold");
    if (s.add_gems) added.emplace_back("gems");
    // With artifacts and gems chosen this reads "artifacts and gems added".
    words.push_back(added.empty() ? std::string("nothing added") : join(added, " and ") + " added");
    words.push_back(orion_words(s));
    words.push_back(on_off(s.redraw_relations, "relations redrawn", "relations kept"));
    // The number held is told only when the caller knows it: 12 locked and 3 held give "tech lock:
    // 12 applications locked, 3 of them held and taken out". The text is dropped when the lock is
    // off.
    std::string lock = "tech lock: " + count_of(applications_out, "application", "applications") + " locked";
    if (applications_held) lock += ", " + std::to_string(*applications_held) + " of them held and taken out";
    words.push_back(s.apply_tech_lock ? lock : "tech lock off");
    words.push_back(s.reduce_players ? std::to_string(state.players_in_play) + " of 8 players, new slots"
                                     : "all 8 players in their slots");
    std::vector<std::string> imposed;
    // A slot without an imposed species gives a null pointer and is passed over, so the slot
    // number is told with each name.
    for (int slot = 0; slot < static_cast<int>(player_count); ++slot)
        if (const s_species* species = imposed_species(state, slot))
            imposed.push_back(printable(text(species->name)) + " (slot " + std::to_string(slot) + ")");
    words.push_back(imposed.empty() ? std::string("no species imposed") : "imposed " + join(imposed));
    words.push_back(on_off(s.reroll_leaders, "leaders re-rolled", "leaders kept"));
    words.push_back(on_off(s.remove_xenon_raids,
                           "xenon raids switched off (the game's xenon flag and application 52 cleared)",
                           "xenon raids as the game has them"));
    return words;
}

// Null means the number is not known, which a reader must be able to tell from a known 0.
Json held_json(const std::optional<int>& held) {
    Json out = nullptr;
    if (held.has_value()) out = held.value();
    return out;
}

// The same state as settings_words, but as raw values under fixed keys for programs to read. Here
// the species name skips printable, and the entry adds its catalogue index, which the words leave
// out.
Json settings_values(const RunState& state, int applications_out, std::optional<int> applications_held) {
    const Settings& s = state.settings;
    Json imposed = Json::array();
    for (int slot = 0; slot < static_cast<int>(player_count); ++slot)
        if (const s_species* species = imposed_species(state, slot))
            imposed.push_back({{"slot", slot},
                               {"catalogue_index", state.species_of_slot[static_cast<std::size_t>(slot)]},
                               {"species", text(species->name)}});
    return {
        {"size_delta", s.size_delta},
        {"climate_delta", s.climate_delta},
        {"mineral_delta", s.mineral_delta},
        {"adjust_homes", s.adjust_homes},
        {"remove_monsters", s.remove_monsters},
        {"add_artifacts", s.add_artifacts},
        {"add_gold", s.add_gold},
        {"add_gems", s.add_gems},
        {"orion",
         {{"plan_drawn", s.plan_orion},
          {"rename", s.rename_orion},
          {"asteroid", s.orion_type == asteroid_type},
          {"climate", s.orion_climate},
          {"size", s.orion_size},
          {"mineral_class", s.orion_mineral}}},
        {"redraw_relations", s.redraw_relations},
        {"apply_tech_lock", s.apply_tech_lock},
        {"applications_taken_out", applications_out},
        {"applications_locked", applications_out},
        {"applications_held", held_json(applications_held)},
        {"reduce_players", s.reduce_players},
        {"players_in_play", state.players_in_play},
        {"species_imposed", imposed},
        {"reroll_leaders", s.reroll_leaders},
        {"remove_xenon_raids", s.remove_xenon_raids},
        {"all_features_off", s.all_features_off},
    };
}

// Sets seed and clock together: trace_roll tests only the seed before it dereferences the clock,
// so one must not be set without the other.
void found_at(RollTrace& trace, int seed) {
    trace.known = RollKnown::found;
    trace.seed = seed;
    trace.clock = clock_for_seed(seed);
}

// Each letter set over every seed, until one makes the game.
void try_letter_sets(RollTrace& trace, const MemoryFiles& files, const FileBytes& after,
                     const LetterSets& letter_sets) {
    // The caller may pass an empty function to rule this search out; calling it would throw.
    if (!letter_sets) return;
    // All seeds are tried for one set before the next set begins, so the order of the sets decides
    // which match is reported. The cost is the number of sets times the number of seeds.
    for (auto& letters : letter_sets()) {
        // Counted before the search, so the number includes the set that matches.
        ++trace.letter_sets_tried;
        if (const auto seed = first_seed_making(letters, files, after)) {
            // The arguments change only on a match; after a fruitless search the trace keeps those
            // it had.
            trace.args = std::move(letters);
            trace.letters_read_from_games = true;
            found_at(trace, *seed);
            return;
        }
    }
}

}  // namespace

// A run that ends without output makes no game and counts as no match. The told roll and both
// searches rest on this one comparison of every byte.
bool roll_makes(const std::vector<std::string>& args, std::int64_t clock, const MemoryFiles& files,
                const FileBytes& after) {
    const auto result = run_in_memory(args, clock, files);
    return result.output && *result.output == after;
}

// Splits at blanks, so "D Z S-" gives three arguments. A label without letters gives none, the
// same as one with empty letters; trace_roll looks at the label itself to tell the two apart.
std::vector<std::string> label_args(const RollLabel& roll) {
    std::vector<std::string> args;
    std::istringstream words(roll.letters.value_or(""));
    for (std::string word; words >> word;) args.push_back(word);
    return args;
}

std::string_view known_name(RollKnown known) {
    switch (known) {
        case RollKnown::told:
            return "told";
        case RollKnown::found:
            return "found";
        // Leaves the switch for the shared return below, which also gives every path a value.
        case RollKnown::unknown:
            break;
    }
    return "unknown";
}

// Rebuilds only the state a run starts from, without rolling the game: the disk here holds the
// species file and no save. The arguments, clock and species file must be those of the roll, or
// the settings described would belong to another one. Gives nothing when the state can't be built.
std::optional<RollSettings> roll_settings(const std::vector<std::string>& args, std::int64_t clock,
                                          const FileBytes& species, std::optional<int> applications_held) {
    MemoryDisk disk;
    disk.files[std::string(species_file)] = species;
    // Seeded from the clock, before the state is built, so that the settings drawn repeat from one
    // call to the next.
    Random random(seed_from_time(clock));
    RunState state;
    if (build_run_state(state, random, args, disk)) return std::nullopt;
    // A zero in the tech table counts as one locked application. With the lock off the count is 0
    // whatever the table holds.
    const int applications_out =
        state.settings.apply_tech_lock ? static_cast<int>(std::count(state.tech.begin(), state.tech.end(), 0)) : 0;
    // With the lock off the caller's number is dropped too, so neither the words nor the JSON tell
    // of held applications.
    const std::optional<int> held = state.settings.apply_tech_lock ? applications_held : std::nullopt;
    return RollSettings{settings_words(state, applications_out, held), settings_values(state, applications_out, held)};
}

// A result without a seed is a normal outcome, not an error: the trace then still tells the
// arguments tried, a told seed that failed and, where one was found, the reason.
RollTrace trace_roll(const RollLabel& told, const FileBytes& before, std::string_view before_sha256,
                     const FileBytes& after, const TraceCatalogue& species, std::optional<int> applications_held,
                     const LetterSets& letter_sets) {
    RollTrace trace;
    trace.args = label_args(told);
    const MemoryFiles files{before, species.bytes, std::nullopt};
    if (told.seed || told.clock) {
        // The clock wins when the label has both; a seed alone is turned into a clock that gives
        // it.
        const std::int64_t clock = told.clock ? *told.clock : clock_for_seed(*told.seed);
        if (roll_makes(trace.args, clock, files, after)) {
            trace.known = RollKnown::told;
            trace.seed = seed_of_clock(clock);
            trace.clock = clock;
        } else {
            // A told seed that does not make the game is kept for the caller, and the search below
            // still runs.
            trace.told_seed = seed_of_clock(clock);
        }
    }
    // The order goes from cheap to dear: a comparison of bytes, one pass over the seeds, then one
    // pass for each letter set. Letters the label tells are taken as given, even when empty, so
    // other sets are tried only when it has none.
    if (trace.known != RollKnown::told) {
        if (const auto why = not_a_roll(before, after))
            trace.unknown_why = *why;
        else if (const auto seed = first_seed_making(trace.args, files, after))
            found_at(trace, *seed);
        else if (!told.letters)
            try_letter_sets(trace, files, after, letter_sets);
    }
    if (!trace.seed) return trace;
    // A code keeps the first digits of both digests, so a word in place of either would give a
    // code that read_roll_code refuses. The plain command needs no hashes.
    if (is_sha256(species.sha256) && is_sha256(before_sha256)) {
        trace.code = roll_code(*trace.seed, trace.args, before_sha256, species.sha256);
        trace.command = "korvane-tools roll --code " + trace.code;
    } else {
        trace.command = repeat_command(trace.args, *trace.seed);
    }
    // If the settings can't be rebuilt, the seed and command found above still stand and only the
    // description is left out.
    if (auto settings = roll_settings(trace.args, *trace.clock, species.bytes, applications_held)) {
        trace.settings = std::move(settings->words);
        trace.settings_json = std::move(settings->values);
    }
    return trace;
}

}  // namespace korvane::tools
