// What the run says when it stops: the report of a failed call, the line
// that says which file let it down, and the fatal text, each shown once
// here for every stop of every layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/outcome.h"

namespace korvane {

inline constexpr std::string_view fatal_text = " Fatal error. Cannot proceed \n";
inline constexpr std::string_view fatal_text_no_newline = " Fatal error. Cannot proceed ";

// The last text of a run whose output is in place when the directory's
// flush fails: the game is written, its durability in doubt.
std::string written_not_durable(std::string_view output);

// Shows a stop: the failed call's report on standard error, the stop's
// texts, then its last text through msg. `output` is the name the output
// has.
void show(Console& console, const Stop& stop, std::string_view output);

}  // namespace korvane
