// The run driver: one invocation, one complete run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/directory_names.h"
#include "platform/disk.h"
#include "run/advice.h"
#include "run/game_files.h"
#include "run/stop_texts.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

// The last text of a complete run; it carries the project's version.
extern const std::string_view banner;

// What the outside world provides to a run.
struct Environment {
    Console& console;
    Disk& disk;                           // the files of the working directory
    std::function<std::int64_t()> clock;  // calendar time in seconds
    // Told the trouble a stop shows, when one does: for a front door that
    // gives the advice in its own place (the page).
    std::optional<Trouble>* trouble = nullptr;
};

// Exit status of a run.
inline constexpr int exit_complete = 0;
inline constexpr int exit_stopped = 1;

// The files a run in a directory reads and writes, as the directory spells
// them: the entry found for each name; with none, the name in capitals
// beside a SAVE5.GAM, as the game would write it, else in small letters.
// Where a name has several spellings, it is given as asked, and `several`
// holds the run's refusal of the first such name.
struct RunNames {
    std::string species, game, output;
    std::optional<std::string> several;
};
RunNames run_names(DirectoryNames& names);

// One complete run; returns the exit status. The run reads species.new and
// save5.gam, and writes save6.gam, as the directory spells them
// (platform/directory_names.h). A front door may name another file of the
// directory as the `output`, written exactly so, with the same
// all-or-nothing guarantees.
int run(std::vector<std::string> args, Environment& env, std::optional<std::string_view> output = std::nullopt);

}  // namespace korvane
