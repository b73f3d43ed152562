// A complete run on files held in memory: the front doors that have no
// directory of their own (the browser page, the tools that explore rolls)
// and the tests run exactly the program's run through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/transcript_console.h"
#include "run/advice.h"

namespace korvane {

using FileBytes = std::vector<std::byte>;

// The files of the working directory before the run; a file left empty
// (nullopt) is missing.
struct MemoryFiles {
    std::optional<FileBytes> game;     // save5.gam
    std::optional<FileBytes> species;  // species.new
    std::optional<FileBytes> output;   // save6.gam, when one is there already
};

// What the run showed and left behind. Every wait is answered at once.
struct MemoryRunResult {
    int status = 0;
    std::string transcript;  // standard output and error reports in order, "[wait]" at each wait
    std::string out;         // standard output alone
    std::string err;         // standard error alone
    int waits = 0;
    std::vector<ConsoleEvent> events;  // the same, piece by piece
    std::optional<FileBytes> output;   // save6.gam after the run
    std::optional<Trouble> trouble;    // what a stop a player can mend shows (run/advice.h)
};

// Runs the program with these arguments (after the program name) at the
// calendar time `clock`, in seconds.
MemoryRunResult run_in_memory(const std::vector<std::string>& args, std::int64_t clock, const MemoryFiles& files);

}  // namespace korvane
