// The page shares the rolls out among workers: each makes the rows of some
// seeds and selects from them, and merge_rows picks the rows shown from
// theirs. Those must be the rows a selection from all the seeds gives, for
// every order, cut and number of shares.
#include "page_roll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "sample/generate.h"
#include "savegame/save_game.h"
#include "words/json.h"

namespace korvane::web {
namespace {

const std::vector<std::string> letters = {"d"};

// Every eleventh seed: enough rows for ties and for rows without a value.
std::vector<int> some_seeds() {
    std::vector<int> seeds;
    for (int seed = tools::lowest_seed; seed <= tools::highest_seed; seed += 11) seeds.push_back(seed);
    return seeds;
}

std::unique_ptr<RollsInProgress> made(const FileBytes& game, std::vector<int> seeds) {
    auto rolls = std::make_unique<RollsInProgress>(letters, game, std::nullopt, std::move(seeds));
    while (!rolls->done()) rolls->advance(50);
    return rolls;
}

tools::RollQuery query_of(const std::vector<std::string>& where, const std::string& sort, std::size_t limit) {
    std::string error;
    auto query = page_query(where, sort, limit, &error);
    EXPECT_TRUE(query) << error;
    return *query;
}

struct Case {
    std::vector<std::string> where;
    std::string sort;
    std::size_t limit;
};

TEST(MergeRows, TheSharesGiveTheRowsOfAll) {
    const FileBytes game = to_bytes(make_sample_game(3));
    const std::vector<int> seeds = some_seeds();
    auto all = made(game, seeds);
    const std::vector<Case> cases = {
        {{}, "", 0},                        // every row, in seed order
        {{}, "", 12},                       // the first seeds
        {{}, "-imposed", 9},                // a number downwards, many ties
        {{}, "orion", 11},                  // a text, many ties
        {{}, "nearest_rival", 0},           // rows without a value come last
        {{"players>=7"}, "-artifacts", 5},  // fewer rows than shares
        {{"players>=99"}, "gold", 5},       // no row at all
    };
    for (const std::size_t count : {1u, 3u, 16u}) {
        std::vector<std::unique_ptr<RollsInProgress>> shares;
        const std::size_t size = (seeds.size() + count - 1) / count;
        for (std::size_t i = 0; i < count; ++i)
            shares.push_back(made(game, {seeds.begin() + std::min(seeds.size(), i * size),
                                         seeds.begin() + std::min(seeds.size(), (i + 1) * size)}));
        for (const auto& [where, sort, limit] : cases) {
            SCOPED_TRACE(std::to_string(count) + " shares, sort '" + sort + "', limit " + std::to_string(limit));
            const auto query = query_of(where, sort, limit);
            const PageRolls expected = all->select(query);
            std::vector<tools::Json> tables;
            std::vector<SharedRows> selected;
            for (auto& share : shares) {
                const PageRolls rows = share->select(query);
                tables.push_back(tools::Json::parse(rows.json));
                SharedRows shared{{}, rows.keys};
                for (const auto& row : tables.back()["rows"]) shared.seeds.push_back(row["seed"].get<int>());
                selected.push_back(std::move(shared));
            }
            const MergedRows merged = merge_rows(selected, query);
            ASSERT_EQ(merged.error, "");
            tools::Json rows = tools::Json::array();
            for (const auto& [share, row] : merged.rows) rows.push_back(tables[share]["rows"][row]);
            EXPECT_EQ(rows, tools::Json::parse(expected.json)["rows"]);
            EXPECT_EQ(merged.count, expected.count);
        }
    }
}

TEST(MergeRows, RefusesSharesWhoseKeysDoNotMatchTheirRows) {
    const auto query = query_of({}, "gold", 0);
    const MergedRows merged = merge_rows({{{-3, 4}, {{"1", 1}}}}, query);
    EXPECT_NE(merged.error, "");
    EXPECT_TRUE(merged.rows.empty());
}

// A stop a player can mend gets Korvane's advice for the page: what to choose
// on the page, not a command or a directory. A roll that makes a game gets none.
TEST(PageRoll, AStopSaysWhatToDoOnThePage) {
    const FileBytes whole = to_bytes(make_sample_game(3));
    SaveGame later = make_sample_game(3);
    later.header.random_seed = later.header.start_of_game_seed + 1;
    const FileBytes played = to_bytes(later);
    const FileBytes short_game(whole.begin(), whole.begin() + 5000);
    FileBytes short_catalogue = bundled_species();
    short_catalogue.resize(1000);
    struct Case {
        const char* what;
        const FileBytes& game;
        std::optional<FileBytes> species;
        std::string says;  // a word of what the player is to do
    };
    const Case cases[] = {
        {"a game saved after its first turn", played, std::nullopt, "start a new game"},
        {"a short saved game", short_game, std::nullopt, "choose the save5.gam"},
        {"a short catalogue", whole, short_catalogue, "use the catalogue that comes with Korvane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PageRoll roll = roll_for_page({}, 1234, c.game, c.species);
        EXPECT_FALSE(roll.made());
        EXPECT_NE(roll.advice.find(c.says), std::string::npos) << roll.advice;
        for (const char* console_word : {"korvane-tools", "--", "directory", "here", "Enter", "Ctrl"})
            EXPECT_EQ(roll.advice.find(console_word), std::string::npos) << console_word << " in " << roll.advice;
    }
    EXPECT_EQ(roll_for_page({}, 1234, whole, std::nullopt).advice, "");
}

// A condition on no column: the page's words name its own list of columns, and no option.
TEST(PageRoll, AnUnknownColumnIsToldInThePagesWords) {
    std::string error;
    EXPECT_FALSE(page_query({"colour=red"}, "", 0, &error));
    EXPECT_EQ(error, "'colour' is not a column (Sort by lists them)");
    EXPECT_FALSE(page_query({}, "-colour", 0, &error));
    EXPECT_EQ(error, "'colour' is not a column (Sort by lists them)");
}

}  // namespace
}  // namespace korvane::web
