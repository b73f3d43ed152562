/*
 * Makes sample games in memory, traces the rolls that made them and checks that each roll named
 * really makes the game again. The helper made() supplies the before game, the catalogue and the
 * after game of one run; the tests hand these to trace_roll, and expect_code_makes_it reads the
 * code of a successful trace back and runs it. The last test needs no trace: it compares the
 * values of roll_settings with the lines the run prints for the same letters and clock.
 */
#include "seeds/roll_trace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/files.h"
#include "run/driver.h"
#include "sample/generate.h"
#include "seeds/roll_code.h"
#include "seeds/seed.h"

namespace korvane::tools {
namespace {

// Sixty-four characters, the length of a SHA-256 in hexadecimal, but not computed from any bytes.
// The tests pass them through unchanged.
const std::string game_sha(64, 'a');
const std::string species_sha(64, 'c');

struct Made {
    FileBytes before, species, after;
};

// A run that gives no output fails the test here, with its transcript, but EXPECT does not stop
// it: `after` is then left empty and the caller goes on.
Made made(std::uint32_t game, std::int64_t clock, const std::vector<std::string>& letters) {
    Made m{to_bytes(make_sample_game(game)), to_bytes(bundled_catalogue()), {}};
    const auto result = run_in_memory(letters, clock, {m.before, m.species, std::nullopt});
    EXPECT_TRUE(result.output.has_value()) << result.transcript;
    m.after = result.output.value_or(FileBytes{});
    return m;
}

TraceCatalogue catalogue(const Made& m) { return {m.species, species_sha, false}; }

// Whatever the trace names, its code's seed and letters make the game.
void expect_code_makes_it(const RollTrace& t, const Made& m) {
    // ASSERT returns from this helper alone, so a code that does not read back skips the checks
    // below while the calling test continues.
    const auto code = read_roll_code(t.code).code;
    ASSERT_TRUE(code) << t.code;
    EXPECT_EQ(code->seed, *t.seed);
    // The clock comes from the seed in the code and may differ from the one the game was made at.
    // The games still match, as a run draws from the seed.
    const auto again = run_in_memory(code->letters, clock_for_seed(code->seed), {m.before, m.species, std::nullopt});
    EXPECT_EQ(again.output, m.after) << t.code;
    EXPECT_EQ(t.command, "korvane-tools roll --code " + t.code);
}

TEST(RollTrace, ARollNotToldIsFoundAmongTheSeeds) {
    struct Case {
        std::uint32_t game;
        std::int64_t clock;
        std::vector<std::string> letters;
    };
    // The clocks give the seeds -816, 999 and -1, so both signs and the top of the range are
    // searched for.
    const Case cases[] = {{3, 1766577600, {}}, {5, 999, {"z", "a"}}, {8, 0xFFFF, {"-s", "c+"}}};
    for (const auto& c : cases) {
        const Made m = made(c.game, c.clock, c.letters);
        std::string letters;
        // Each word is followed by a blank, so the text also ends in one; comparing t.args with
        // c.letters below shows that the split makes no extra word of it.
        for (const auto& w : c.letters) letters += w + " ";
        const RollTrace t =
            trace_roll({letters, std::nullopt, std::nullopt}, m.before, game_sha, m.after, catalogue(m));
        EXPECT_EQ(t.known, RollKnown::found) << c.game;
        ASSERT_TRUE(t.seed.has_value());
        // Not an equality: two seeds may make the same game, and the search stops at the lowest
        // one that does.
        EXPECT_LE(*t.seed, seed_of_clock(c.clock)) << "the first seed that makes it";
        EXPECT_EQ(t.clock, clock_for_seed(*t.seed));
        EXPECT_FALSE(t.told_seed.has_value());
        EXPECT_EQ(t.args, c.letters);
        expect_code_makes_it(t, m);
    }
}

TEST(RollTrace, ARollToldIsCheckedAndAWrongOneLookedFor) {
    const std::int64_t clock = 1766577600;
    const Made m = made(4, clock, {"z"});
    // The low half of the clock is 54720, or -10816 as a signed number, so the seed is -816.
    const int seed = seed_of_clock(clock);

    const RollTrace told = trace_roll({"z", std::nullopt, clock}, m.before, game_sha, m.after, catalogue(m));
    EXPECT_EQ(told.known, RollKnown::told);
    EXPECT_EQ(told.seed, seed);
    EXPECT_EQ(told.clock, clock) << "the clock told, not the first that gives the seed";
    expect_code_makes_it(told, m);

    // Seed -815 is told in place of -816. The trace keeps the wrong seed in told_seed and then
    // searches under the same letters.
    const RollTrace wrong = trace_roll({"z", seed + 1, std::nullopt}, m.before, game_sha, m.after, catalogue(m));
    EXPECT_EQ(wrong.told_seed, seed + 1);
    EXPECT_EQ(wrong.known, RollKnown::found);
    expect_code_makes_it(wrong, m);

    // Every feature off cannot make a game whose monsters are gone.
    const RollTrace none = trace_roll({"l", std::nullopt, std::nullopt}, m.before, game_sha, m.after, catalogue(m));
    EXPECT_EQ(none.known, RollKnown::unknown);
    EXPECT_FALSE(none.seed.has_value());
    EXPECT_TRUE(none.code.empty());
    EXPECT_TRUE(none.command.empty());
    EXPECT_TRUE(none.settings.empty());
    EXPECT_TRUE(none.settings_json.is_null());

    // A game whose trailer is not the first game's: no run copies it so.
    FileBytes retouched = m.after;
    // One flipped bit in the last byte is enough to make the trailer differ from the first game's.
    retouched.back() ^= std::byte{1};
    const RollTrace foreign =
        trace_roll({"z", std::nullopt, std::nullopt}, m.before, game_sha, retouched, catalogue(m));
    EXPECT_EQ(foreign.known, RollKnown::unknown);
    EXPECT_EQ(foreign.unknown_why, "no run makes it from the first game: its trailer is another");
    // The before game stands on both sides and nothing is told, so the answer comes from comparing
    // the two games.
    const RollTrace same = trace_roll({}, m.before, game_sha, m.before, catalogue(m));
    EXPECT_EQ(same.known, RollKnown::unknown);
    EXPECT_EQ(same.unknown_why, "the second game is the first, unchanged");
    EXPECT_TRUE(none.unknown_why.empty()) << "the seeds were tried";

    // Another catalogue, every species renamed: the game does not come from it.
    FileBytes other = m.species;
    // A record is 71 bytes, and twenty of them make the 1,420 of a catalogue; the first byte of
    // each is overwritten.
    for (std::size_t record = 0; record < 20; ++record) other[record * 71] = std::byte{'Q'};
    const RollTrace elsewhere =
        trace_roll({"z", std::nullopt, clock}, m.before, game_sha, m.after, {other, species_sha, false});
    EXPECT_EQ(elsewhere.known, RollKnown::unknown);
    // A clock was told here, not a seed, yet told_seed is filled: it holds the seed that clock
    // gives.
    EXPECT_EQ(elsewhere.told_seed, seed);
}

// The settings the log tells are the ones the run itself prints for D.
TEST(RollTrace, TheSettingsToldAreTheRunsOwn) {
    // Three sets of letters at four clocks make twelve runs; the clocks give the seeds 1, 242, -1
    // and -816.
    const FileBytes species = to_bytes(bundled_catalogue());
    const FileBytes game = to_bytes(make_sample_game(6));
    for (const auto& letters : std::vector<std::vector<std::string>>{{"d"}, {"d", "z", "-s"}, {"d", "l", "o"}})
        for (const std::int64_t clock : {1, 4242, 0xFFFF, 1766577600}) {
            const auto settings = roll_settings(letters, clock, species);
            ASSERT_TRUE(settings);
            const Json& v = settings->values;
            std::string printed = run_in_memory(letters, clock, {game, species, std::nullopt}).out;
            // The texts looked for run to the end of their line, so a delta of 1 is not found in a
            // line that says 10.
            const auto line = [&](const std::string& text) { return printed.find(text) != std::string::npos; };
            EXPECT_TRUE(line(" size delta is " + std::to_string(v["size_delta"].get<int>()) + ". \n")) << printed;
            EXPECT_TRUE(line(" climate delta is " + std::to_string(v["climate_delta"].get<int>()) + ". \n"));
            EXPECT_TRUE(line(" mineral delta is " + std::to_string(v["mineral_delta"].get<int>()) + ". \n"));
            // Comparing the two sides for equality also checks that the line is absent when the
            // value is false.
            EXPECT_EQ(line(" will modify species homeworlds. \n"), v["adjust_homes"].get<bool>());
            EXPECT_EQ(line(" increase in artifacts. \n"), v["add_artifacts"].get<bool>());
            EXPECT_EQ(line(" increase in gems. \n"), v["add_gems"].get<bool>());
            EXPECT_EQ(line(" increase in gold. \n"), v["add_gold"].get<bool>());
            EXPECT_EQ(line(" space monsters will be removed. \n"), v["remove_monsters"].get<bool>());
            // This line depends on two values: the run prints it when the rename is set and the
            // plan was drawn as well.
            EXPECT_EQ(line(" orion will be renamed \n"), v["orion"]["rename"].get<bool>() && v["orion"]["plan_drawn"]);
            if (v["reduce_players"].get<bool>()) {
                EXPECT_TRUE(line(" # species is " + std::to_string(v["players_in_play"].get<int>()) + ". \n"));
            }
            // There are eleven entries whatever the letters and the seed, so a setting that is off
            // has its words too.
            EXPECT_EQ(settings->words.size(), 11u);
        }
    EXPECT_FALSE(roll_settings({}, 1, FileBytes(10)).has_value()) << "a catalogue that does not load";
}

}  // namespace
}  // namespace korvane::tools
