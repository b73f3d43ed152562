// How a spoiler log knows the roll that made its game: told by the player
// and checked by running it again, found among the 1,999 seeds, or not
// known; and, once it is known, its code, what it set in words, and the one
// command that makes it again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/memory_run.h"
#include "words/json.h"

namespace korvane::tools {

// The roll that made the game, when the player says so.
struct RollLabel {
    std::optional<std::string> letters;  // korvane's command line, as one text
    std::optional<int> seed;
    std::optional<std::int64_t> clock;
};

// korvane's arguments in the letters of a label: its text split at blanks.
std::vector<std::string> label_args(const RollLabel& roll);

// Whether korvane with these arguments at `clock`, run in memory on the
// files, makes exactly `after`.
bool roll_makes(const std::vector<std::string>& args, std::int64_t clock, const MemoryFiles& files,
                const FileBytes& after);

enum class RollKnown { told, found, unknown };
// "told", "found", "unknown".
std::string_view known_name(RollKnown known);

// The catalogue a roll is traced on: the one the player gave, or the
// bundled one.
struct TraceCatalogue {
    FileBytes bytes;     // the 1,420 bytes a run reads
    std::string sha256;  // of them, in hexadecimal
    bool bundled = false;
};

struct RollTrace {
    RollKnown known = RollKnown::unknown;
    std::vector<std::string> args;  // the letters told (none when none were), as korvane's arguments
    std::optional<int> seed;        // when known
    std::optional<std::int64_t> clock;
    std::optional<int> told_seed;  // a seed told that does not make the game
    std::string unknown_why;       // when the seeds were not tried, why not
    // With no letters told: how many letter sets the games point to were
    // tried after the set with none, and whether one of them made the game.
    int letter_sets_tried = 0;
    bool letters_read_from_games = false;
    std::string code;                   // the roll code, when known
    std::vector<std::string> settings;  // what the roll set, in words, when known
    Json settings_json;                 // the same as values; null when not known
    std::string command;                // the one command that makes the roll again, when known
};

// A roll told (a seed or a clock) is checked by running it again on the
// before game and the catalogue; one not told, or told wrongly, is looked
// for among the 1,999 seeds under the letters told (none by default): the
// first seed from -999 that makes exactly the after game; with no letters
// told, then under each of `letter_sets` (those the two games point to:
// readings/roll_letters.h), until one makes it. The seeds are not
// tried for a pair of games no run makes: the same game twice, or games
// whose trailers differ. The applications the games show taken out by the
// lock, when given, are told beside the lock's size in the settings.
// The letter sets to try after the one with no letters, asked for only when
// that one makes nothing.
using LetterSets = std::function<std::vector<std::vector<std::string>>()>;
RollTrace trace_roll(const RollLabel& told, const FileBytes& before, std::string_view before_sha256,
                     const FileBytes& after, const TraceCatalogue& species,
                     std::optional<int> applications_held = std::nullopt, const LetterSets& letter_sets = {});

// The settings a run at `clock` with these arguments draws and sets, in
// words and as values; nothing when the run stops before it has them (the
// catalogue does not load).
struct RollSettings {
    std::vector<std::string> words;
    Json values;
};
std::optional<RollSettings> roll_settings(const std::vector<std::string>& args, std::int64_t clock,
                                          const FileBytes& species,
                                          std::optional<int> applications_held = std::nullopt);

}  // namespace korvane::tools
