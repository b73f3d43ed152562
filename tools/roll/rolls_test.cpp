/*
 * Checks the table of rolls from the making of its rows to the text, CSV and JSON written from
 * them. Some tests run generated games over all 1,999 seeds or the first few, compare several
 * thread counts with a single thread, and compare rows written as they are made with rows made
 * first and written afterwards. Others take a few rows made by hand and check how a query is read,
 * refused and applied. The tests of failures and of pacing share a namer that counts through two
 * globals, so each sets the count to zero before its run, and the failing game is put back to 0
 * after use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "files/files.h"
#include "hash/game_hash.h"
#include "roll/rolls_query.h"
#include "sample/generate.h"
#include "seeds/seed.h"

namespace korvane::tools {
namespace {

// Holds a run's files in memory: a generated game, the bundled catalogue and no third file. The
// result is an ordinary value, so a test can take a file away before the run, as the next test but
// one does.
MemoryFiles sample_files(std::uint32_t game) {
    return {to_bytes(make_sample_game(game)), to_bytes(bundled_catalogue()), std::nullopt};
}

TEST(Rolls, EverySeedOnceEachTheRunOfItsClock) {
    const MemoryFiles files = sample_files(4);
    // With no work given, the call must still make the row of every seed. The size, the 1,999
    // distinct seeds and the two ends checked below together leave no room for a seed left out or
    // made twice.
    auto rows = explore_rolls({"z"}, files);
    ASSERT_EQ(rows.size(), 1999u);
    std::set<int> seeds;
    for (const auto& row : rows) {
        seeds.insert(row.seed);
        // The clock shown in a row must lead back to the row's seed, or a player who runs the tool
        // at that clock would get another game.
        EXPECT_EQ(seed_of_clock(row.clock), row.seed);
        EXPECT_EQ(row.ending, "complete");
        // This must stop the test rather than only fail it, because the second loop reads the
        // facts of every row without asking again.
        ASSERT_TRUE(row.facts.has_value());
    }
    EXPECT_EQ(seeds.size(), 1999u);
    EXPECT_EQ(*seeds.begin(), lowest_seed);
    EXPECT_EQ(*seeds.rbegin(), highest_seed);
    // The rolls differ: the space has more than a handful of galaxies in it.
    std::set<std::string> plans;
    std::set<std::size_t> players;
    for (const auto& row : rows) {
        plans.insert(row.facts->orion.plan());
        players.insert(row.facts->players.size());
    }
    EXPECT_GE(plans.size(), 3u);
    // Equality with the whole set asks for two things: each count from 2 to 8 turns up in some
    // roll, and no roll has fewer or more players.
    EXPECT_EQ(players, (std::set<std::size_t>{2, 3, 4, 5, 6, 7, 8}));
}

TEST(Rolls, AStoppedRunIsARowThatSaysWhy) {
    MemoryFiles files = sample_files(4);
    // Without the species file no run can finish. The rolls must still give one row a seed, with
    // the reason in the ending, instead of throwing or returning a shorter table.
    files.species.reset();
    auto rows = explore_rolls({}, files);
    ASSERT_EQ(rows.size(), 1999u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.ending, "stopped: Cannot open species file.");
        EXPECT_FALSE(row.facts.has_value());
        // A cell without a number is how a stopped run differs from one that counted 0. The filter
        // and order cases below rely on it: such a row passes no numeric condition and sorts last.
        EXPECT_FALSE(cell(row, "players").number.has_value());
    }
}

std::string json_as_made(const std::vector<std::string>& letters, const MemoryFiles& files, const RollsWork& work,
                         int indent = -1) {
    // Gathers the pieces in the order they are handed over, so the text is right only if the
    // writer calls back in document order and has made its last call before it returns.
    std::string text;
    write_rolls_json_as_made(letters, files, work, indent, [&](std::string_view piece) { text += piece; });
    return text;
}

// The rolls spread over threads land in their seeds' places: any number of
// threads gives the rows of one, facts and hashes alike, and each hash is
// that of the game the seed's run writes. With "l" the games share half
// their bytes, which each worker hashes once.
TEST(Rolls, ThreadsGiveTheRowsOfOneWithEachGamesHash) {
    const MemoryFiles files = sample_files(6);
    // The pointers lead into the vector passed in, which must therefore outlive them and must not
    // grow while they are in use.
    const auto all = [](std::vector<RollRow>& rows) {
        std::vector<RollRow*> out;
        for (auto& row : rows) out.push_back(&row);
        return out;
    };
    struct Case {
        std::vector<std::string> letters;
        std::vector<unsigned> threads;
    };
    for (const Case& c : {Case{{"za"}, {2u, 5u, 64u}}, Case{{"l"}, {5u}}}) {
        SCOPED_TRACE(join(c.letters, " "));
        // One thread gives the reference. The comparison is made on the JSON because it carries
        // every column, the hash included, so one differing cell in any row shows up.
        auto alone = explore_rolls(c.letters, files, {1, hashing_namer});
        const std::string expected = rolls_json(all(alone), alone.size(), c.letters);
        for (const unsigned threads : c.threads) {
            auto spread = explore_rolls(c.letters, files, {threads, hashing_namer});
            EXPECT_EQ(rolls_json(all(spread), spread.size(), c.letters), expected) << threads << " threads";
            // The same rows by the other route: here they are written while the workers still make
            // them, and the text must not depend on which worker finishes first.
            EXPECT_EQ(json_as_made(c.letters, files, {threads, hashing_namer}), expected) << threads << " threads";
        }
        for (const int seed : {lowest_seed, lowest_seed + 1, -500, -1, 0, 1, 2, 333, 998, highest_seed}) {
            // Rows stand in seed order without gaps, so a seed's place is its distance from the
            // lowest: lowest_seed is at 0, lowest_seed + 1 at 1.
            const RollRow& row = alone[static_cast<std::size_t>(seed - lowest_seed)];
            // Runs the seed's game once more on its own, from the row's clock, so that the hash is
            // checked against a game that no worker of the table had a hand in.
            const auto game = run_in_memory(c.letters, row.clock, files).output;
            ASSERT_TRUE(game.has_value());
            EXPECT_EQ(row.hash, short_hash(*game)) << seed;
        }
    }
    // Without a namer (the page) the rows carry no hash.
    EXPECT_EQ(explore_rolls({"za"}, files, {2, nullptr})[0].hash, "");
}

// A small fixture of rows, made by hand, for the filters and the orders.
std::vector<RollRow> fixture() {
    // Makes a complete row from the few values that the cases ask about; whatever is not passed
    // keeps its default until it is set by hand further down.
    const auto row = [](int seed, int players, int imposed, OrionPlanet planet, bool renamed, int monsters) {
        RollRow r;
        r.seed = seed;
        r.clock = clock_for_seed(seed);
        r.ending = "complete";
        RollFacts f;
        for (int s = 0; s < players; ++s) {
            PlayerFacts p;
            p.slot = s;
            // Slot 0 is never imposed; the imposed ones are the slots after it. With 8 players and
            // 3 imposed, slots 1, 2 and 3 become "Species 1" to "Species 3", and slots 0 and 4 to
            // 7 have no species.
            p.imposed = s >= 1 && s <= imposed;
            p.species = p.imposed ? "Species " + std::to_string(s) : "";
            f.players.push_back(p);
        }
        f.orion.planet = planet;
        f.orion.renamed = renamed;
        f.monsters_removed = monsters;
        r.facts = f;
        return r;
    };
    std::vector<RollRow> rows = {
        row(-7, 8, 3, OrionPlanet::kept, false, 0), row(-3, 6, 1, OrionPlanet::asteroid, true, 4),
        row(0, 2, 1, OrionPlanet::kept, false, 4),  row(5, 7, 3, OrionPlanet::rerolled, false, 0),
        row(12, 6, 3, OrionPlanet::kept, false, 2),
    };
    // The first two hashes share the digits b5dd and part at the fifth, so four digits pick both
    // rows and six pick one. The rows after the third keep an empty hash, which must not match a
    // prefix and must sort last.
    rows[0].hash = "b5dd76d09191";
    rows[1].hash = "b5dd00000000";
    rows[2].hash = "0123456789ab";
    // Slot 1 of this row is imposed, which matters: the standout text leaves out players who are
    // not.
    rows[0].facts->players[1].standout = {"telepathic", "farming +2"};
    rows[0].facts->artifacts_placed = 3;
    rows[3].facts->technologies_removed = 58;
    // The one row without facts. Cases that end in seed 40 show where such a row goes: it passes
    // "ending!=complete" and "orion!=none", fails "players>=6", and comes last in either
    // direction.
    RollRow stopped;
    stopped.seed = 40;
    stopped.clock = 40;
    stopped.ending = "stopped: Cannot open species file.";
    rows.push_back(stopped);
    return rows;
}

TEST(Rolls, FiltersAndOrdersSelectTheirRows) {
    struct Case {
        std::vector<std::string> where;
        std::optional<std::string> sort;
        std::optional<std::size_t> limit;
        // The seeds expected in the order of the result, so a case checks the selection and the
        // order at once.
        std::vector<int> seeds;
    };
    // Several cases pin a rule. Rows with equal cells stay in seed order: "-monsters" with limit 2
    // gives -3 before 0, both with 4 monsters. The limit comes after the filter and the order:
    // "imposed=3" leaves -7, 5 and 12, "-seed" puts 12 first, and limit 1 keeps it. A whole hash
    // of 64 digits matches a row that holds only its first 12, whatever the other 52 are. A kept
    // Orion planet answers to "orion=none".
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt, {-7, -3, 0, 5, 12, 40}},
        {{"players>=6"}, std::nullopt, std::nullopt, {-7, -3, 5, 12}},
        {{"imposed=3"}, std::nullopt, std::nullopt, {-7, 5, 12}},
        {{"orion=none"}, std::nullopt, std::nullopt, {-7, 0, 12}},
        {{"players>=6", "imposed=3", "orion=none"}, std::nullopt, std::nullopt, {-7, 12}},
        {{"orion!=none"}, std::nullopt, std::nullopt, {-3, 5, 40}},
        {{"orion=renamed+asteroid"}, std::nullopt, std::nullopt, {-3}},
        {{"monsters>0", "players<7"}, std::nullopt, std::nullopt, {-3, 0, 12}},
        {{"ending!=complete"}, std::nullopt, std::nullopt, {40}},
        {{"seed<=0"}, std::nullopt, std::nullopt, {-7, -3, 0}},
        {{}, "players", std::nullopt, {0, -3, 12, 5, -7, 40}},
        {{}, "-players", std::nullopt, {-7, 5, -3, 12, 0, 40}},
        {{}, "-monsters", 2, {-3, 0}},
        {{"imposed=3"}, "-seed", 1, {12}},
        {{}, "orion", std::nullopt, {5, -7, 0, 12, -3, 40}},
        {{"players>8"}, std::nullopt, std::nullopt, {}},
        {{"hash=b5dd76d09191"}, std::nullopt, std::nullopt, {-7}},
        {{"hash=b5dd"}, std::nullopt, std::nullopt, {-7, -3}},
        {{"hash=B5DD76"}, std::nullopt, std::nullopt, {-7}},
        {{"hash=b5dd76d09191" + std::string(52, 'f')}, std::nullopt, std::nullopt, {-7}},
        {{"hash!=b5dd"}, std::nullopt, std::nullopt, {0, 5, 12, 40}},
        {{"seed=-7", "hash!=b5dd76d09191"}, std::nullopt, std::nullopt, {}},
        {{"species~species 2"}, std::nullopt, std::nullopt, {-7, 5, 12}},
        {{"species~ES 1@"}, std::nullopt, std::nullopt, {-7, -3, 0, 5, 12}},
        {{"standout~TELEPATHIC"}, std::nullopt, std::nullopt, {-7}},
        {{"art>0"}, std::nullopt, std::nullopt, {-7}},
        {{"tech=58"}, std::nullopt, std::nullopt, {5}},
        {{}, "-tech", 1, {5}},
        {{}, "hash", 3, {0, -3, -7}},
    };
    for (const auto& c : cases) {
        // Selection returns pointers into these rows, so each case gets a fresh set, and it lives
        // until the seeds have been read.
        auto rows = fixture();
        RollQuery query;
        for (const auto& w : c.where) {
            std::string error;
            const auto condition = parse_condition(w, &error);
            ASSERT_TRUE(condition.has_value()) << w << ": " << error;
            query.where.push_back(*condition);
        }
        if (c.sort) {
            std::string error;
            // The parsed order is stored, not the typed one, since parsing turns a heading such as
            // "tech" into its column's name.
            query.sort = parse_sort(*c.sort, &error);
            ASSERT_TRUE(query.sort.has_value()) << *c.sort << ": " << error;
        }
        query.limit = c.limit;
        std::vector<int> seeds;
        for (const RollRow* r : select_rows(rows, query)) seeds.push_back(r->seed);
        EXPECT_EQ(seeds, c.seeds) << ::testing::PrintToString(c.where) << " sort " << c.sort.value_or("-");
    }
}

TEST(Rolls, ConditionsThatMeanNothingAreRefusedWithTheReason) {
    struct Case {
        std::string text, reason;
    };
    // Each case breaks one rule. "hash=b5d" is one digit short of least_hash_digits, while
    // "hash=b5dz" is long enough but has a character that is no hexadecimal digit. "artifact" is
    // refused although the heading "art" and the column "artifacts" are taken: a name that is
    // merely close does not count.
    const Case cases[] = {
        {"players", "is not COLUMN=VALUE"},
        {"=6", "is not COLUMN=VALUE"},
        {"colour=red", "'colour' is not a column"},
        {"players>=many", "is a number"},
        {"imposed!3", "'!' must be '!='"},
        {"hash=", "'hash=' has no value"},
        {"species=", "'species=' has no value"},
        {"hash=b5d", "at least 4 hexadecimal digits"},
        {"hash=b5dz", "at least 4 hexadecimal digits"},
        {"hash~b5dd", "'hash' takes = and !="},
        {"hash>b5dd", "'hash' takes = and !="},
        {"species<Drift", "'species' is a text"},
        {"players~3", "'players' is a number: it takes"},
        {"artifact=1", "'artifact' is not a column"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_condition(c.text, &error).has_value()) << c.text;
        // Only a part of the message is compared, so the words around it may change without
        // touching this table.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

// A player reads the column names off the table: every heading is one.
TEST(Rolls, EveryHeadingOfTheTableNamesAColumn) {
    auto rows = fixture();
    const std::string text = rolls_text(select_rows(rows, {}), rows.size());
    // The headings are split at white space, so a heading must stay a single word; one of two
    // words would be looked up as two columns.
    std::istringstream heading(text.substr(0, text.find('\n')));
    int headings = 0;
    for (std::string word; heading >> word; ++headings) {
        std::string error;
        EXPECT_TRUE(parse_sort(word, &error).has_value()) << word << ": " << error;
        // The condition may be refused for its value, as "1" is too short for a hash, but not for
        // an unknown column.
        EXPECT_TRUE(parse_condition(word + "=1", &error) || error.find("not a column") == std::string::npos)
            << word << ": " << error;
    }
    // Without this a table whose first line is empty would pass, as the loop would have nothing to
    // check.
    EXPECT_GE(headings, 10);
    std::string error;
    EXPECT_FALSE(parse_sort("-colour", &error).has_value());
    // The message names the column without the minus sign, which belongs to the order and not to
    // the name.
    EXPECT_EQ(error, "'colour' is not a column (rolls --help lists them)");
}

// Both front doors read the query here: its parts refused with the option named.
TEST(Rolls, AQueryIsReadWholeOrRefusedByItsPart) {
    const auto good = read_roll_query({"players>=6", "art>0"}, "-tech", 5);
    ASSERT_TRUE(good.query) << good.error;
    // The query holds full column names: "art" is stored as "artifacts", and "-tech" below as
    // "-technologies" with its sign kept.
    EXPECT_EQ(good.query->where[1].column, "artifacts");
    EXPECT_EQ(good.query->sort, "-technologies");
    EXPECT_EQ(good.query->limit, 5u);
    EXPECT_FALSE(reads_hashes(*good.query));
    // Either a condition or an order on the hash is enough to need the hashes; the query above has
    // neither.
    EXPECT_TRUE(reads_hashes(*read_roll_query({"hash=b5dd"}, "", {}).query));
    EXPECT_TRUE(reads_hashes(*read_roll_query({}, "-hash", {}).query));
    // The first condition is good and the second is not: the error speaks of the second alone,
    // behind the option it came from.
    EXPECT_EQ(read_roll_query({"players>=6", "hash="}, "", {}).error, "--where 'hash=' has no value");
    EXPECT_EQ(read_roll_query({}, "colour", {}).error, "--sort 'colour' is not a column (rolls --help lists them)");
}

TEST(Rolls, JsonParsesAndCarriesEveryColumn) {
    auto rows = fixture();
    const auto shown = select_rows(rows, {});
    // The total is passed in and is not the number of rows given: 1,999 rolls stand behind the 6
    // rows shown, and the document must report both.
    const Json j = Json::parse(rolls_json(shown, 1999, {"z", "a"}));
    EXPECT_EQ(j["schema"], "korvane-rolls");
    EXPECT_EQ(j["schema_version"], rolls_schema_version);
    EXPECT_EQ(j["total"], 1999);
    EXPECT_EQ(j["shown"], rows.size());
    EXPECT_EQ(j["letters"], Json::array({"z", "a"}));
    ASSERT_EQ(j["rows"].size(), rows.size());
    for (const auto& row : j["rows"])
        for (const auto& column : roll_columns()) EXPECT_TRUE(row.contains(std::string(column.name))) << column.name;
    EXPECT_EQ(j["rows"][0]["players"], 8);
    EXPECT_EQ(j["rows"][0]["species"], "Species 1@1 Species 2@2 Species 3@3");
    EXPECT_EQ(j["rows"][1]["orion"], "renamed+asteroid");
    // A number that a stopped run does not have is written as null, so a reader of the JSON cannot
    // take it for 0.
    EXPECT_TRUE(j["rows"][5]["players"].is_null());
    EXPECT_EQ(j["rows"][5]["ending"], "stopped: Cannot open species file.");
    const std::string csv = rolls_csv(shown);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "seed,clock,ending,players,slots,imposed,species,standout,orion,monsters,artifacts,gems,gold,"
              "technologies,nearest_rival,rivals_near,hash");
    // One line feed for the heading and one for each row, so the last row must end its line too.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<long>(rows.size() + 1));
}

// The JSON is written a few rows at a time, on threads: the pieces make the
// text Json::dump gives of the whole document, in either layout, with no
// rows, with one and with rows a thread's batch cannot hold.
TEST(Rolls, JsonWrittenInPiecesIsTheWholeDocumentsText) {
    auto rows = fixture();
    std::vector<RollRow> many;
    // Nine copies of 6 rows make 54, just over the 48 that the check below asks for.
    for (int copy = 0; copy < 9; ++copy) many.insert(many.end(), rows.begin(), rows.end());
    const auto all = select_rows(many, {});
    ASSERT_GT(all.size(), 48u);
    const std::vector<std::vector<RollRow*>> shown = {{}, {all[5]}, all};
    // In Json::dump, -1 puts everything on one line, 0 breaks lines without indenting them, and 2
    // indents by two spaces.
    for (const int indent : {-1, 0, 2}) {
        for (const auto& these : shown) {
            SCOPED_TRACE(testing::Message() << "indent " << indent << ", " << these.size() << " rows");
            const std::string alone = rolls_json(these, 1999, {"z"}, {indent, 1});
            // Parsing the text and dumping it again gives the library's own layout, so the
            // hand-written pieces must match it to the last space and comma.
            EXPECT_EQ(alone, Json::parse(alone).dump(indent));
            std::vector<std::string> pieces;
            write_rolls_json(these, 1999, {"z"}, {indent, 3},
                             [&](std::string_view piece) { pieces.emplace_back(piece); });
            std::string joined;
            for (const auto& piece : pieces) joined += piece;
            EXPECT_EQ(joined, alone);
            if (these.size() == all.size()) {
                // Makes sure that the long document really came in parts; a writer that joined
                // everything first would pass the comparison above.
                EXPECT_GT(pieces.size(), 3u);
            }
        }
    }
}

// A namer that counts the games it names, all workers together, and fails
// (as a roll that cannot be made would) at the game given.
std::atomic<int> games_named{0};
// The number of the game to fail at, counted from 1. As the count is raised before it is compared,
// 0 matches no game and turns the failure off.
int failing_game = 0;
class CountingNamer final : public GameNamer {
public:
    std::string name(std::span<const std::byte> game) override {
        // The counter is atomic and takes each value once, so exactly one call fails however many
        // workers share it. Which roll that is depends on the threads.
        if (++games_named == failing_game) throw std::runtime_error("no name");
        return hashes_->name(game);
    }

private:
    // The name itself comes from a real namer, one for each counting namer, so the rows get their
    // usual hashes and only the count is shared.
    std::unique_ptr<GameNamer> hashes_ = hashing_namer();
};
std::unique_ptr<GameNamer> counting_namer() { return std::make_unique<CountingNamer>(); }

// The first 40 rolls, and none, written as made: the document of those rows
// out of all 1,999, in either layout.
TEST(Rolls, JsonOfTheFirstRowsAsMadeIsThatOfTheirRows) {
    const MemoryFiles files = sample_files(6);
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{40}}) {
        auto rows = explore_rolls({"z"}, files, {3, hashing_namer, count});
        std::vector<RollRow*> shown;
        for (auto& row : rows) shown.push_back(&row);
        for (const int indent : {-1, 2}) {
            // The total stays roll_count even when 0, 1 or 40 rows are made: the work's count
            // limits the rows and not the size of the space that the document reports.
            EXPECT_EQ(json_as_made({"z"}, files, {3, hashing_namer, count}, indent),
                      rolls_json(shown, roll_count, {"z"}, {indent, 1}))
                << count << " rows, indent " << indent;
        }
    }
}

// A write that fails (a reader gone), or a row that cannot be made, stops
// the rows' makers and is thrown: nothing after it is written, what was
// written is the start of the document, and no maker is left waiting.
TEST(Rolls, AFailureWhileTheJsonIsWrittenStopsItsMakersAndIsThrown) {
    auto rows = fixture();
    std::vector<RollRow> many;
    for (int copy = 0; copy < 40; ++copy) many.insert(many.end(), rows.begin(), rows.end());
    const auto all = select_rows(many, {});
    const MemoryFiles files = sample_files(6);
    // The undisturbed document of the same 60 rolls, against which the part written before a
    // failure is compared.
    const std::string whole = json_as_made({"z"}, files, {4, hashing_namer, 60}, 2);
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        int pieces = 0;
        // Throws at the fifth piece. A count still at 5 afterwards proves that the writer did not
        // call again once it had failed. The count is a plain int, so this relies on pieces being
        // written one at a time.
        const auto write = [&](std::string_view) {
            if (++pieces == 5) throw std::runtime_error("gone");
        };
        EXPECT_THROW(write_rolls_json(all, 1999, {}, {2, threads}, write), std::runtime_error);
        EXPECT_EQ(pieces, 5);
        pieces = 0;
        EXPECT_THROW(write_rolls_json_as_made({"z"}, files, {threads, hashing_namer, 60}, 2, write),
                     std::runtime_error);
        EXPECT_EQ(pieces, 5);
        // The twentieth roll cannot be named.
        games_named = 0;
        failing_game = 20;
        std::string written;
        EXPECT_THROW(write_rolls_json_as_made({"z"}, files, {threads, counting_namer, 60}, 2,
                                              [&](std::string_view piece) { written += piece; }),
                     std::runtime_error);
        failing_game = 0;
        EXPECT_LT(written.size(), whole.size());
        // What came out must be an exact start of the whole. A row written out of turn or a
        // closing bracket added after the failure would break this.
        EXPECT_EQ(written, whole.substr(0, written.size()));
    }
}

// A slow reader of the JSON holds back its makers: no more rows are made
// than a few a thread ahead of the last row written. While the first row's
// write is held, the other workers make the rows up to that bound, and no
// more.
TEST(Rolls, RowsAreMadeNoFurtherAheadOfTheWriterThanAFewAThread) {
    const MemoryFiles files = sample_files(6);
    constexpr unsigned threads = 3;
    // The rows must outnumber the bound on rows ahead, or the makers would stop for want of work
    // and not because they were held back.
    constexpr std::size_t count = 150;
    constexpr int most_ahead = static_cast<int>(rows_ahead_a_thread * threads);
    games_named = 0;
    std::size_t pieces = 0;
    int furthest_ahead = 0, made_while_held = 0;
    write_rolls_json_as_made({"z"}, files, {threads, counting_namer, count}, 2, [&](std::string_view) {
        // The document's start, then a row a piece: the rows written so far.
        const auto rows_written = static_cast<int>(pieces > 0 ? pieces - 1 : 0);
        // The second call brings the first row, so no row counts as written yet. Holding it here
        // keeps the writer still while the other workers go on.
        if (pieces == 1) {
            // The deadline turns makers that stop short of the bound into a failed check instead
            // of an endless wait.
            const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (games_named < most_ahead && std::chrono::steady_clock::now() < given_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Once the bound is reached, a short pause gives a worker that ignores it time to name
            // one game more, which the count taken next would show.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            made_while_held = games_named;
        }
        furthest_ahead = std::max(furthest_ahead, games_named - rows_written);
        ++pieces;
    });
    EXPECT_EQ(games_named, static_cast<int>(count));
    // Equality checks both sides: the makers do use the room they have, and they stop at its end.
    EXPECT_EQ(made_while_held, most_ahead);
    EXPECT_LE(furthest_ahead, most_ahead);
}

// A roll's SHA-256 costs more than the roll: the rolls a query does not
// show are neither hashed nor, when nothing picks or orders them, run.
TEST(Rolls, AQueryNeedsMadeAndNamedOnlyWhatItShowsOrReads) {
    struct Case {
        std::vector<std::string> where;
        std::string sort;
        std::optional<std::size_t> limit;
        std::size_t count;
        bool name_as_made;
        bool shown_as_made;
    };
    // A limit above the number of rolls is cut to 1999. With "-monsters" and limit 10 every game
    // is rolled, but only the ten picked need a name, so naming waits. Without a limit all are
    // shown and are named at once, though not in the order made. "seed" counts as an order like
    // the others, and an order on the hash needs every name before it can pick.
    const Case cases[] = {
        {{}, "", {}, 1999, true, true},
        {{}, "", 10, 10, true, true},
        {{}, "", 0, 0, true, true},
        {{}, "", 5000, 1999, true, true},
        {{}, "-monsters", {}, 1999, true, false},
        {{}, "-monsters", 10, 1999, false, false},
        {{}, "seed", {}, 1999, true, false},
        {{"players>=6"}, "", {}, 1999, false, false},
        {{"players>=6"}, "", 10, 1999, false, false},
        {{}, "hash", 10, 1999, true, false},
        {{"hash=b5dd"}, "", 3, 1999, true, false},
    };
    for (const auto& c : cases) {
        const auto needed = rolls_needed(*read_roll_query(c.where, c.sort, c.limit).query);
        SCOPED_TRACE(testing::Message() << join(c.where, " ") << " sort " << c.sort << " limit "
                                        << c.limit.value_or(9999));
        EXPECT_EQ(needed.count, c.count);
        EXPECT_EQ(needed.name_as_made, c.name_as_made);
        EXPECT_EQ(needed.shown_as_made, c.shown_as_made);
    }
}

// Rows rolled without their hashes and named afterwards carry the hashes
// of the rows named as they were made; the rows not named carry none.
TEST(Rolls, RowsNamedAfterwardsCarryTheHashesOfRowsNamedAsMade) {
    const MemoryFiles files = sample_files(6);
    auto named = explore_rolls({"l"}, files, {2, hashing_namer, 40});
    auto bare = explore_rolls({"l"}, files, {2, nullptr, 40});
    ASSERT_EQ(bare.size(), 40u);
    // The first row, one inside and the last of the 40, so that a shift by one place would show at
    // either end.
    const std::vector<std::size_t> picked = {0, 17, 39};
    std::vector<RollRow*> rows;
    for (const auto i : picked) rows.push_back(&bare[i]);
    name_rows(rows, {"l"}, files, {3, hashing_namer});
    for (std::size_t i = 0; i < bare.size(); ++i) {
        // Guards the comparison below: if naming gave nothing in both runs, empty would equal
        // empty and the test would prove nothing.
        ASSERT_FALSE(named[i].hash.empty());
        const bool was_picked = std::find(picked.begin(), picked.end(), i) != picked.end();
        EXPECT_EQ(bare[i].hash, was_picked ? named[i].hash : "") << i;
    }
}

}  // namespace
}  // namespace korvane::tools
