// `rolls`: every galaxy one saved game, one catalogue and one set of letters
// can become. The seed comes from the clock as a value from -999 to 999, so
// there are exactly 1,999 rolls; each is run in memory and told by the same
// facts as the spoiler log's summary, as a row that can be filtered and sorted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "readings/roll_facts.h"
#include "run/memory_run.h"
#include "seeds/seed.h"
#include "words/json.h"

namespace korvane::tools {

inline constexpr int rolls_schema_version = 2;
// One roll a seed.
inline constexpr std::size_t roll_count = highest_seed - lowest_seed + 1;

struct RollRow {
    int seed = 0;
    std::int64_t clock = 0;          // the clock `roll --seed` uses for it
    std::string ending;              // "complete", or the first words of the stop
    std::optional<RollFacts> facts;  // when complete
    std::string hash;                // the short SHA-256 of its save6.gam, when the rolls name their games
};

// Names the games one worker's rolls write, one after another: each worker
// has its own, which may keep what it learnt from the games before.
class GameNamer {
public:
    virtual ~GameNamer() = default;
    virtual std::string name(std::span<const std::byte> game) = 0;
};
// Makes a worker's namer.
using GameNamers = std::unique_ptr<GameNamer> (*)();

// The short SHA-256 of each game (game_hash.h's short digits), the start the
// games share hashed once per worker. The page, which has no SHA-256 of its
// own, names no game.
std::unique_ptr<GameNamer> hashing_namer();

// How the rolls are run: on how many threads, whether their games are named,
// and how many of them, from the lowest seed. The rows are the same, byte for
// byte, for any number of threads.
struct RollsWork {
    unsigned threads = 1;
    GameNamers namers = nullptr;
    std::size_t count = roll_count;
};

// Each roll in memory allocates and frees a few buffers the size of a saved
// game. The C library would hand such blocks back to the system at every
// free and fault them in again at the next roll, which costs more than the
// rolls: after this call they stay in the heap from one roll to the next.
// explore_rolls makes it; a program that runs many rolls otherwise may too.
void keep_freed_memory();

// The processors this process may run on (its affinity), at least 1.
unsigned usable_processors();

// One roll, run in memory on the files; its hash from the game it wrote,
// when `name_game` is given.
RollRow explore_roll(const std::vector<std::string>& letters, int seed, const MemoryFiles& files,
                     const SaveGame& before, const Catalogue* species, GameNamer* name_game = nullptr);

// All of them (or the first work.count), seed -999 first, each run once.
std::vector<RollRow> explore_rolls(const std::vector<std::string>& letters, const MemoryFiles& files,
                                   const RollsWork& work = {});

// Names the games of complete rows that were rolled without a namer, each
// roll run again for its game, on the work's threads with its namers.
void name_rows(const std::vector<RollRow*>& rows, const std::vector<std::string>& letters, const MemoryFiles& files,
               const RollsWork& work);

// ---- Columns, filters and order ----------------------------------------------

// A cell: a number for the numeric columns of a complete roll, a text otherwise.
struct Cell {
    std::string text;
    std::optional<long long> number;
};

struct Column {
    std::string_view name;
    std::string_view about;
    bool numeric;
};

// seed, clock, ending, players, slots, imposed, species, standout, orion,
// monsters, artifacts, gems, gold, technologies, nearest_rival, rivals_near, hash.
const std::vector<Column>& roll_columns();
Cell cell(const RollRow& row, std::string_view column);

std::string rolls_text(const std::vector<RollRow*>& rows, std::size_t total);
std::string rolls_csv(const std::vector<RollRow*>& rows);

// A row of the JSON: every column, and the summary of a complete roll.
Json row_json(const RollRow& row);

// How many rows' texts a thread may make ahead of the last one written: enough
// that the others seldom wait while the system holds up the thread making the
// row the output waits for (on a busy machine, several milliseconds), few
// enough that a slow reader of the output holds no more than these in memory.
inline constexpr std::size_t rows_ahead_a_thread = 32;

// How the JSON of the rows is laid out: indented as Json::dump(indent) lays
// it out (-1: on one line), each row's text made on `threads` threads.
struct JsonLayout {
    int indent = -1;
    unsigned threads = 1;
};
// The rows as JSON, the same text as Json::dump gives of the whole document,
// handed to `write` a piece at a time, each row's as soon as it and the rows
// before it are made: no more than rows_ahead_a_thread rows a thread are
// made ahead of the last written.
void write_rolls_json(const std::vector<RollRow*>& rows, std::size_t total, const std::vector<std::string>& letters,
                      const JsonLayout& layout, const std::function<void(std::string_view)>& write);
// The JSON of the rows of the first work.count seeds, each roll run and its
// row's text made on the work's threads, in one go: the same text as
// write_rolls_json gives of explore_rolls' rows, which are never all held.
void write_rolls_json_as_made(const std::vector<std::string>& letters, const MemoryFiles& files, const RollsWork& work,
                              int indent, const std::function<void(std::string_view)>& write);
// The same, whole.
std::string rolls_json(const std::vector<RollRow*>& rows, std::size_t total, const std::vector<std::string>& letters,
                       const JsonLayout& layout = {});
// "12 of 1,999 rolls" and what selected them.
std::string count_line(std::size_t shown, std::size_t total);

}  // namespace korvane::tools
