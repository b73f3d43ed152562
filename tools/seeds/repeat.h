// The words that repeat a roll: its letters as korvane read them, and the
// shell command that makes it again.
#pragma once

#include <string>
#include <vector>

#include "run/repeat.h"

namespace korvane::tools {

// The letters as korvane read them, as a roll's spoiler log tells them: one
// word each (upper case, a step's sign after its letter), nothing a blank
// could split.
std::string letters_read(const std::vector<std::string>& letters);

// The shell command that repeats a roll: the same letters and seed; korvane
// names it too, at its last wait.
using korvane::repeat_command;

// The shell command that runs korvane with these arguments, each word as
// korvane gets it: "korvane d z".
std::string korvane_command(const std::vector<std::string>& letters);

}  // namespace korvane::tools
