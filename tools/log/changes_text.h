// The words of a change between two games: its JSON and its text, the
// spoiler log's sections of changes.
#pragma once

#include <string>
#include <string_view>

#include "readings/changes.h"
#include "words/json.h"

namespace korvane::tools {

Json diff_json(const GameDiff& diff);
// The changes section by section; with `verbose` every planet, star and leader.
// `orion_why`, when given, says what became of Orion's planet in the words
// of the summary that tells the same fact.
std::string diff_text(const GameDiff& diff, bool verbose = false, std::string_view orion_why = {});

}  // namespace korvane::tools
