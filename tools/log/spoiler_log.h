// The spoiler log: what a roll made of a saved game, for a player. A header
// (the program's version, the roll when it is known, the games' hashes), a
// summary that fits one screen, then the changes section by section, every
// changed byte accounted for. The same as JSON, complete and versioned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "readings/byte_ledger.h"
#include "readings/changes.h"
#include "readings/roll_facts.h"
#include "seeds/roll_trace.h"
#include "words/json.h"

namespace korvane::tools {

// The version of the JSON schema of the spoiler log (docs/spoiler-log.md).
inline constexpr int spoiler_schema_version = 3;

// The roll told, run again in memory on the before game and the catalogue:
// true when it makes exactly the after game. The letters are split at blanks
// into arguments. REQUIRES: a seed or a clock in the label.
bool roll_makes_game(const RollLabel& roll, const SaveGame& before, const Catalogue& species, const SaveGame& after);

struct GameFile {
    std::string name;
    std::string sha256;  // of its 208,000 bytes
};

struct SpoilerLog {
    RollLabel roll;
    GameFile before, after;
    GameFile species;  // the catalogue the roll is traced on (no name: none)
    bool bundled_species = false;
    RollTrace trace;
    GameDiff diff;
    RollFacts facts;
    ByteLedger ledger;
    int differing = 0;                         // bytes that differ, counted over the whole file
    std::optional<bool> roll_makes_this_game;  // the roll told, run again, gives the after game (when checked)
};

SpoilerLog spoiler_log(const SaveGame& before, const SaveGame& after, const Catalogue* species, GameFile before_file,
                       GameFile after_file, RollLabel roll = {});

// The log of a roll with the roll traced on the catalogue: told and checked,
// or looked for among the seeds (trace_roll). Both front doors make their
// log here.
SpoilerLog traced_spoiler_log(const SaveGame& before, const SaveGame& after, const Catalogue& species,
                              const TraceCatalogue& catalogue, GameFile before_file, GameFile after_file,
                              RollLabel roll);

// The summary alone, without the log's header.
std::string summary_text(const RollFacts& facts);
// The log's header and summary, one screen.
std::string spoiler_summary_text(const SpoilerLog& log);
// The whole log; with `verbose` every planet, leader and changed record too.
std::string spoiler_text(const SpoilerLog& log, bool verbose);
Json spoiler_json(const SpoilerLog& log);
Json facts_json(const RollFacts& facts);

}  // namespace korvane::tools
