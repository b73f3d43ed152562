// One roll as the page shows it, in two steps. The roll: the program's own
// run on files held in memory, the console as a terminal would have shown it,
// and the tools' command that makes the same galaxy. The report, once the
// run has made a game: the spoiler log and the galaxy before and after. The
// report names both games by their SHA-256, which the caller gives (the
// browser has its own digest). The page and the native check program both
// go through here, so what the browser shows can be held to what the native
// tools make.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roll/rolls_query.h"
#include "run/memory_run.h"
#include "seeds/seed.h"

namespace korvane::web {

struct PageRoll {
    MemoryRunResult run;
    int seed = 0;        // the seed the clock gives
    std::string repeat;  // the tools' command that makes the same galaxy
    std::string advice;  // what the player can do about a stop, on the page; empty for none
    bool made() const { return run.status == 0 && run.output.has_value(); }
};

// Runs `korvane ARGS...` at calendar time `clock` on this save5.gam and
// species.new (the bundled catalogue when none is given).
PageRoll roll_for_page(const std::vector<std::string>& args, std::int64_t clock, const FileBytes& game,
                       const std::optional<FileBytes>& species);

// What the page tells about a game a roll made.
struct PageReport {
    std::string summary;  // the spoiler log's header and summary, one screen
    std::string log;      // the whole spoiler log
    std::string map_svg;  // the galaxy before and after
    std::string code;     // the roll's code, when the catalogue's hash is known
};

struct ReportGame {
    std::string name;    // the file's name
    std::string sha256;  // of its first 208,000 bytes, in lower-case hexadecimal
    const FileBytes* bytes;
};

// The report of the roll `args` at `clock` that made `after` from `before`;
// nothing when either is not a whole saved game. `species_sha256`: of the
// catalogue's first 1,420 bytes, nothing for the bundled catalogue, empty
// when the browser gave no digest (the map then tells no roll code).
std::optional<PageReport> report_for_page(const ReportGame& before, const ReportGame& after,
                                          const std::optional<FileBytes>& species, const std::vector<std::string>& args,
                                          std::int64_t clock, const std::optional<std::string>& species_sha256);

// The rows of every roll the page shows.
struct PageRolls {
    std::string error;              // why the query was refused; nothing else is set then
    std::string json;               // the rows shown
    std::string count;              // "12 of 1,999 rolls"
    std::vector<tools::Cell> keys;  // each row's cell in the column sorted by; none without a sort
};

using tools::roll_count;

// The query: `where`, conditions such as "players>=6", all to hold; `sort`,
// a column, "-column" from the highest, empty for seed order; `limit`, 0 for
// all. Nothing when it is refused, with the reason in `error`.
std::optional<tools::RollQuery> page_query(const std::vector<std::string>& where, const std::string& sort,
                                           std::size_t limit, std::string* error);

// Every roll the game can make with these letters, as `korvane-tools rolls`
// tells them, made a few at a time so that the page can show how far it has
// come between the pieces; then the rows a query selects, in the tools'
// JSON. The rows carry no hash: a hash costs a second run, and the page
// makes one for the roll the player picks.
//
// The rolls of some seeds only may be made: the page shares the seeds out
// among workers, and then merges the rows each one's query selected
// (merge_rows). A row is the same wherever it is made, so the query selects
// the same rows from those as from all 1,999: a row among the first `limit`
// of all is among the first `limit` of its share. The count and the JSON
// tell the rows out of all 1,999 either way.
class RollsInProgress {
public:
    // `seeds`: in ascending order, each from lowest_seed to highest_seed.
    RollsInProgress(std::vector<std::string> args, const FileBytes& game, const std::optional<FileBytes>& species,
                    std::vector<int> seeds = every_seed());
    RollsInProgress(const RollsInProgress&) = delete;
    RollsInProgress& operator=(const RollsInProgress&) = delete;
    ~RollsInProgress();

    // Makes the next `count` rolls, fewer at the end; gives how many are made.
    std::size_t advance(std::size_t count);
    std::size_t made() const { return rows_.size(); }
    std::size_t to_make() const { return seeds_.size(); }
    bool done() const { return made() == to_make(); }
    // The rows the query selects. REQUIRES: done().
    PageRolls select(const tools::RollQuery& query);

    static std::vector<int> every_seed();

private:
    struct Inputs;
    std::vector<std::string> args_;
    std::vector<int> seeds_;
    std::unique_ptr<Inputs> inputs_;
    std::vector<tools::RollRow> rows_;
};

// The rows the query selects from all 1,999, from the rows it selected from
// each share of the seeds (RollsInProgress::select): which of the shares'
// rows are shown, in the query's order (seed order among equals) and cut to
// its limit, and their count. The shares' seeds do not overlap; a share's
// rows are told by their seeds and, when the query sorts, their keys.
struct SharedRows {
    std::vector<int> seeds;
    std::vector<tools::Cell> keys;
};
struct MergedRows {
    std::string error;                                      // a share's keys do not match its rows
    std::vector<std::pair<std::size_t, std::size_t>> rows;  // {share, row of the share}
    std::string count;                                      // "12 of 1,999 rolls"
};
MergedRows merge_rows(const std::vector<SharedRows>& shares, const tools::RollQuery& query);

// The roll code of a roll the page made or opens. The hashes are the SHA-256
// of the game's first 208,000 bytes and of the catalogue's first 1,420, in
// hexadecimal; no catalogue hash stands for the bundled catalogue.
std::string code_for_page(int seed, const std::vector<std::string>& args, const std::string& game_sha256,
                          const std::optional<std::string>& species_sha256);

// A roll code pasted or taken from the address, on the files chosen: the
// roll to make, or why not (not a code, a newer format, another file).
struct PageCode {
    std::string error;  // nothing else is set when there is one
    int seed = 0;
    std::int64_t clock = 0;            // the clock that gives the seed
    std::vector<std::string> letters;  // korvane's arguments
};
PageCode open_code_for_page(const std::string& text, const std::string& game_sha256,
                            const std::optional<std::string>& species_sha256);

// The console as a terminal shows it: printed texts as they are, each error
// report with its line end, and each wait answered with Enter, shown as
// "[Enter]" and the line end the terminal echoes.
std::string console_text(const std::vector<ConsoleEvent>& events);

// The species.new packed from the bundled catalogue when the page was built,
// and its SHA-256 in lower-case hexadecimal.
const FileBytes& bundled_species();
std::string_view bundled_species_sha256();

}  // namespace korvane::web
