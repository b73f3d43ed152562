// Every byte that differs between two saved games, accounted for by section
// and record, each record with the change that explains it: what the diff
// found, or what every run overwrites (the empty colony positions, the ship
// positions a removal leaves behind, the previous owners of ships).
#pragma once

#include <string>
#include <vector>

#include "readings/changes.h"
#include "savegame/save_game.h"

namespace korvane::tools {

struct LedgerEntry {
    std::string section;  // the section's name in the file's section table: "header", "colonies", "planet_n", ...
    int record = 0;       // position in the section (0 for the header, the counts and the trailer)
    int bytes = 0;        // bytes of the record that differ
    std::string why;      // the change that explains them; empty when nothing does
};

struct SectionTotal {
    std::string section;
    int bytes = 0;
    int records = 0;
};

struct ByteLedger {
    std::vector<LedgerEntry> entries;              // the records with differing bytes, in file order
    int accounted() const;                         // their bytes, added up
    int unexplained() const;                       // bytes of records nothing explains
    std::vector<SectionTotal> by_section() const;  // every section of the file, in order
};

ByteLedger byte_ledger(const GameDiff& diff, const SaveGame& before, const SaveGame& after);

// The bytes that differ between the two images, counted over the whole file.
int differing_bytes(const SaveGame& before, const SaveGame& after);

}  // namespace korvane::tools
