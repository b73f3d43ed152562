/*
 * Answers the page's requests by calling the program's run, log, map, query and roll code, and
 * packs the results into plain structs. A single roll and its report keep no state between them:
 * the report works anew from the bytes before and after and the same arguments and clock. The full
 * set of rolls does keep state: RollsInProgress holds the parsed inputs and the rows so far,
 * advance must be called until done, and select then reads the rows. When the seeds were shared
 * out, merge_rows joins the selections using seeds and sort keys alone. Refusals come back as
 * error text or an empty optional.
 */
#include "page_roll.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "hash/game_hash.h"
#include "log/spoiler_log.h"
#include "map/map.h"
#include "roll/rolls.h"
#include "roll/rolls_query.h"
#include "savegame/save_game.h"
#include "seeds/repeat.h"
#include "seeds/roll_code.h"
#include "seeds/seed.h"
#include "species/species.h"
#include "words/game_text.h"

namespace korvane::web {
namespace {

// How the console shows a wait that was answered.
constexpr std::string_view enter_mark = "[Enter]";

// The games are large (208,000 bytes each): they live on the heap.
std::unique_ptr<SaveGame> game_of(const FileBytes& bytes) {
    auto game = game_from_bytes(bytes);
    // Bytes that do not load give a null pointer, which report_for_page tests before it uses
    // either game.
    return game ? std::make_unique<SaveGame>(*game) : nullptr;
}

}  // namespace

PageRoll roll_for_page(const std::vector<std::string>& args, std::int64_t clock, const FileBytes& game,
                       const std::optional<FileBytes>& species) {
    const int seed = tools::seed_of_clock(clock);
    // The run and the repeat command must come from the same clock: the run takes it directly, the
    // command through the seed worked out above.
    PageRoll roll{run_in_memory(args, clock, {game, species ? *species : bundled_species(), std::nullopt}),
                  seed,
                  tools::repeat_command(args, seed),
                  {}};
    if (roll.run.trouble) roll.advice = advice_for(*roll.run.trouble, Reader::page);
    return roll;
}

std::optional<PageReport> report_for_page(const ReportGame& before, const ReportGame& after,
                                          const std::optional<FileBytes>& species, const std::vector<std::string>& args,
                                          std::int64_t clock, const std::optional<std::string>& species_sha256) {
    const auto first = game_of(*before.bytes), second = game_of(*after.bytes);
    if (!first || !second) return std::nullopt;
    // Both arms are lvalues of the same type, so this binds without a copy; it stays good as long
    // as the caller's catalogue or the bundled one does.
    const FileBytes& species_bytes = species ? *species : bundled_species();
    const auto catalogue = catalogue_from_bytes(species_bytes);
    // A catalogue that does not load does not stop the report: the map gets a null pointer and the
    // log below is made without a trace.
    const Catalogue* imposed = catalogue ? &*catalogue : nullptr;
    const tools::RollLabel roll{tools::letters_read(args), tools::seed_of_clock(clock), clock};
    // The roll is the page's own: told, and checked by running it again.
    const std::string species_digest =
        species ? species_sha256.value_or("") : species_sha256.value_or(std::string(bundled_species_sha256()));
    // The digest is empty for a chosen catalogue without one. An absent digest means the bundled
    // hash when no catalogue was chosen, but an empty one stays empty, since value_or replaces
    // nothing else. The last field compares contents, so a chosen file identical to the bundled
    // catalogue counts as bundled.
    const tools::TraceCatalogue traced{species_bytes, species_digest, species_bytes == bundled_species()};
    const tools::GameFile before_file{before.name, before.sha256}, after_file{after.name, after.sha256};
    const tools::SpoilerLog log =
        catalogue ? tools::traced_spoiler_log(*first, *second, *catalogue, traced, before_file, after_file, roll)
                  : tools::spoiler_log(*first, *second, nullptr, before_file, after_file, roll);
    // The map's title block tells the roll; its code needs the catalogue's hash, which a browser without a
    // digest cannot give.
    const tools::MapRoll told{tools::seed_of_clock(clock), args, species_digest};
    return PageReport{tools::spoiler_summary_text(log), tools::spoiler_text(log, false),
                      tools::galaxy_svg(*first, *second, {"before: " + before.name, "after: " + after.name}, imposed,
                                        {tools::map_about(tools::MapGame{before.name, before.sha256},
                                                          {after.name, after.sha256}, told)}),
                      log.trace.code};
}

std::optional<tools::RollQuery> page_query(const std::vector<std::string>& where, const std::string& sort,
                                           std::size_t limit, std::string* error) {
    // The page's limit of 0 becomes no limit here, while 5 is passed on as 5.
    auto reading =
        tools::read_roll_query(where, sort, limit > 0 ? std::optional<std::size_t>(limit) : std::nullopt, Reader::page);
    if (!reading.query) {
        *error = std::move(reading.error);
        return std::nullopt;
    }
    // The page names games by the browser's digest, which the runs in here
    // cannot reach: a row's hash is the tools'.
    if (tools::reads_hashes(*reading.query)) {
        *error = "the page has no hashes of its rows to look them up by; korvane-tools rolls --where hash=DIGITS does";
        return std::nullopt;
    }
    // The query is a member of a local, which a plain return would copy, so the move is spelled
    // out.
    return std::move(reading.query);
}

// What every roll reads: the files, and the game and catalogue as the
// tools compare them. A game that does not load stops every run.
struct RollsInProgress::Inputs {
    // The game and catalogue are parsed once in the constructor and reused by each explore_roll
    // call.
    MemoryFiles files;
    std::optional<SaveGame> before;
    std::optional<Catalogue> species;
};

RollsInProgress::RollsInProgress(std::vector<std::string> args, const FileBytes& game,
                                 const std::optional<FileBytes>& species, std::vector<int> seeds)
    : args_(std::move(args)),
      seeds_(std::move(seeds)),
      inputs_(std::make_unique<Inputs>(Inputs{{game, species ? *species : bundled_species(), std::nullopt}, {}, {}})) {
    inputs_->before = game_from_bytes(game);
    inputs_->species = catalogue_from_bytes(*inputs_->files.species);
    rows_.reserve(seeds_.size());
    // Without a game every run stops at once: they are made in one piece.
    if (!inputs_->before)
        for (auto& row : tools::explore_rolls(args_, inputs_->files))
            if (std::binary_search(seeds_.begin(), seeds_.end(), row.seed)) rows_.push_back(std::move(row));
}

// Defined here because unique_ptr needs the complete Inputs to delete it, and the header only
// declares it.
RollsInProgress::~RollsInProgress() = default;

std::vector<int> RollsInProgress::every_seed() {
    std::vector<int> seeds;
    for (int seed = tools::lowest_seed; seed <= tools::highest_seed; ++seed) seeds.push_back(seed);
    return seeds;
}

std::size_t RollsInProgress::advance(std::size_t count) {
    const Catalogue* species = inputs_->species ? &*inputs_->species : nullptr;
    // The number of rows is also the index of the next seed, so rows_[i] belongs to seeds_[i]. The
    // game is dereferenced untested: when it did not load, the constructor must already have
    // filled rows_, so that done() holds and this loop never runs.
    for (std::size_t i = 0; i < count && !done(); ++i)
        rows_.push_back(tools::explore_roll(args_, seeds_[rows_.size()], inputs_->files, *inputs_->before, species));
    // The total, not this call's share: with 10 seeds and a count of 4, successive calls give 4,
    // 8, 10 and 10.
    return rows_.size();
}

PageRolls RollsInProgress::select(const tools::RollQuery& query) {
    // These point into rows_, which must stay unchanged while they are in use; the keys and JSON
    // returned do not depend on it.
    const auto shown = tools::select_rows(rows_, query);
    std::vector<tools::Cell> keys;
    if (query.sort) {
        const tools::RowOrder order(*query.sort);
        for (const tools::RollRow* row : shown) keys.push_back(tools::cell(*row, order.column()));
    }
    return {
        {}, tools::rolls_json(shown, roll_count, args_), tools::count_line(shown.size(), roll_count), std::move(keys)};
}

MergedRows merge_rows(const std::vector<SharedRows>& shares, const tools::RollQuery& query) {
    struct Candidate {
        int seed;
        // Points into the caller's shares; null when the query has no sort.
        const tools::Cell* key;
        std::pair<std::size_t, std::size_t> place;
    };
    std::vector<Candidate> candidates;
    for (std::size_t share = 0; share < shares.size(); ++share) {
        const auto& [seeds, keys] = shares[share];
        if (query.sort && keys.size() != seeds.size()) return {"a share's rows and keys differ", {}, {}};
        for (std::size_t i = 0; i < seeds.size(); ++i)
            candidates.push_back({seeds[i], query.sort ? &keys[i] : nullptr, {share, i}});
    }
    // Seed order first, whatever order the shares came in. With seeds 3 and 9 in share 0 and 5 in
    // share 1, the places become {0,0}, {1,0}, {0,1}.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.seed < b.seed; });
    if (query.sort) {
        const tools::RowOrder order(*query.sort);
        // Must be stable: rows with equal keys keep the seed order made above, so 3 stays before
        // 5.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const auto& a, const auto& b) { return order.before(*a.key, *b.key); });
    }
    // Cut after sorting, since each share may bring up to the limit: two shares at limit 10 can
    // give 20 candidates.
    if (query.limit && candidates.size() > *query.limit) candidates.resize(*query.limit);
    MergedRows merged{{}, {}, tools::count_line(candidates.size(), roll_count)};
    for (const auto& candidate : candidates) merged.rows.push_back(candidate.place);
    return merged;
}

std::string code_for_page(int seed, const std::vector<std::string>& args, const std::string& game_sha256,
                          const std::optional<std::string>& species_sha256) {
    return tools::roll_code(seed, args, game_sha256, species_sha256.value_or(std::string(bundled_species_sha256())));
}

PageCode open_code_for_page(const std::string& text, const std::string& game_sha256,
                            const std::optional<std::string>& species_sha256) {
    const auto read = tools::read_roll_code(text);
    if (!read.code) return {read.error, 0, 0, {}};
    const std::string species = species_sha256.value_or(std::string(bundled_species_sha256()));
    if (const auto mismatch = tools::roll_code_mismatch(*read.code, game_sha256, species)) return {*mismatch, 0, 0, {}};
    // A code carries a seed and no clock, so this clock gives the same seed but need not be the
    // one the roll was first made at.
    return {{}, read.code->seed, tools::clock_for_seed(read.code->seed), read.code->letters};
}

std::string console_text(const std::vector<ConsoleEvent>& events) {
    std::string text;
    // A printed "Name? " followed by a wait becomes "Name? [Enter]" and a line end; printed text
    // gets no line end of its own here.
    for (const auto& e : events) switch (e.kind) {
            case ConsoleEvent::Kind::printed:
                text += e.text;
                break;
            case ConsoleEvent::Kind::reported:
                text += e.text + "\n";
                break;
            case ConsoleEvent::Kind::waited:
                text += std::string(enter_mark) + "\n";
                break;
        }
    return text;
}

}  // namespace korvane::web
