// The program as a process: the real console and the files of a directory
// wired to one run. The shipped main gives it the wall clock; a test build
// gives it a fixed one, so that runs can be repeated on every platform and
// compared; `korvane-tools roll` gives it the clock of the roll it repeats.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace korvane {

using Clock = std::int64_t (*)();

// Runs korvane's run on the real console and the files of `disk`, writing
// `output` there when it is given (see run); returns the exit status. The
// process must be readied first (prepare_process).
int run_on_real_console(std::vector<std::string> args, Disk& disk, std::function<std::int64_t()> clock,
                        std::optional<std::string_view> output = std::nullopt);

// Readies the process, then runs the program on its own arguments in the
// current directory; returns the exit status.
int run_process(int argc, char** argv, Clock clock);

}  // namespace korvane
