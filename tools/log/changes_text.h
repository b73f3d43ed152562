// The words of a change between two games: its JSON and its text, the
// spoiler log's sections of changes.
#pragma once

#include <string>

#include "readings/changes.h"
#include "words/json.h"

namespace korvane::tools {

Json diff_json(const GameDiff& diff);
// The changes section by section; with `verbose` every planet, star and leader.
std::string diff_text(const GameDiff& diff, bool verbose = false);

}  // namespace korvane::tools
