// `roll`: the run korvane does, at a clock that is told, so that a roll can
// be repeated and shared. It is the program's own run, on the console and in
// the directory of the command's disk; only the clock is fixed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/files.h"
#include "platform/console.h"
#include "seeds/roll_code.h"

namespace korvane::tools {

struct RollOptions {
    std::vector<std::string> letters;  // the command line of korvane
    std::optional<std::int64_t> clock;
    std::optional<int> seed;       // a clock that gives it is used
    std::filesystem::path dir;     // the directory of the run; empty for the current one
    std::string output;            // the file to write instead of save6.gam, in that directory
    std::optional<RollCode> code;  // the roll it pins: its seed and letters, on the files it was made from
    std::string log;               // the spoiler log to write beside the game, in that directory; empty for none
};

// Runs korvane's run in the directory of `files`' disk at the chosen clock
// (`now` when none is chosen), showing it on `console`, then tells on
// standard output how to repeat it and, when it wrote the game, the roll's
// code and the game's short hash. A roll code is checked against the
// directory's save5.gam and species.new first: a file it was not made from
// stops the roll before anything is written. Returns the run's exit status.
// On the system's disk the process must be readied first (prepare_process),
// as korvane-tools' main does.
int run_roll(const RollOptions& options, const std::function<std::int64_t()>& now, CommandFiles& files,
             Console& console);

}  // namespace korvane::tools
