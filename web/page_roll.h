// One roll as the page shows it: the program's own run on files held in
// memory, the console as a terminal would have shown it, and, when the run
// completes, the summary of what changed and the galaxy before and after.
// The page and the native check program both go through here, so what the
// browser shows can be compared with what the native program makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/memory_run.h"

namespace korvane::web {

struct PageRoll {
    MemoryRunResult run;
    std::string summary;  // what the run changed; empty after a stop
    std::string map_svg;  // the galaxy before and after; empty after a stop
};

// Runs `korvane ARGS...` at calendar time `clock` on this save5.gam and
// species.new (the bundled catalogue when none is given).
PageRoll roll_for_page(const std::vector<std::string>& args, std::int64_t clock, const FileBytes& game,
                       const std::optional<FileBytes>& species);

// The console as a terminal shows it: printed texts as they are, each error
// report with its line end, and each wait answered with Enter, shown as
// "[Enter]" and the line end the terminal echoes.
std::string console_text(const std::vector<ConsoleEvent>& events);
inline constexpr std::string_view enter_mark = "[Enter]";

// The species.new packed from the bundled catalogue when the page was built.
const FileBytes& bundled_species();

}  // namespace korvane::web
