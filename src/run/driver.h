// The run driver: one invocation, one complete run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/disk.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

inline constexpr std::string_view input_file = "save5.gam";
inline constexpr std::string_view output_file = "save6.gam";
// The last text of a complete run; it carries the project's version.
extern const std::string_view banner;

// What the outside world provides to a run.
struct Environment {
    Console& console;
    Disk& disk;                           // the files of the working directory
    std::function<std::int64_t()> clock;  // calendar time in seconds
};

// Exit status of a run.
inline constexpr int exit_complete = 0;
inline constexpr int exit_stopped = 1;

// One complete run; returns the exit status. The rewritten game goes to
// `output` (save6.gam; a front door may name another file of the directory,
// with the same all-or-nothing guarantees).
int run(std::vector<std::string> args, Environment& env, std::string_view output = output_file);

}  // namespace korvane
