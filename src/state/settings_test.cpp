/*
 * Checks the setting draws and the command-line letters against expected values. The draw tests
 * feed a fixed list of numbers to draw_settings, so each setting can be tied to the draw that
 * decides it. The letter tests start from settings of their own choosing and go through
 * apply_letters, which shows what the letters change. The last test looks at the result of
 * read_letters by itself, before it touches any settings.
 */
#include "state/settings.h"

#include <gtest/gtest.h>

#include "support/scripted_random.h"

namespace korvane {
namespace {

using test_support::ScriptedRandom;

// Takes the arguments by value because apply_letters upper-cases them in place; the case tables
// keep their spelling, and failure messages show it. Without a second argument the letters act on
// the struct's defaults, not on drawn settings.
Settings after_letters(std::vector<std::string> args, Settings s = {}) {
    apply_letters(s, args);
    return s;
}

TEST(SettingDraws, NineDrawsInTheirOrder) {
    // homes, remove_monsters, raid, add_artifacts, gold, gem, size, climate, mineral
    ScriptedRandom r{1, 0, 3, 1, 2, 10, 0, 9, 4};
    Settings s;
    draw_settings(s, r);
    // Nothing left over means that all nine scripted values were used.
    EXPECT_EQ(r.left(), 0u);
    EXPECT_TRUE(s.adjust_homes);
    EXPECT_FALSE(s.remove_monsters);
    EXPECT_TRUE(s.remove_xenon_raids);
    EXPECT_TRUE(s.add_artifacts);
    EXPECT_FALSE(s.add_gold);
    EXPECT_TRUE(s.add_gems);
    EXPECT_EQ(s.size_delta, -2);
    EXPECT_EQ(s.climate_delta, 3);
    EXPECT_EQ(s.mineral_delta, 0);
}

// Each of the ten draw values picks one entry of a table. For example, 3 gives size 0, climate -1
// and mineral 0, since mineral shares the size table.
TEST(SettingDraws, DeltaTables) {
    const int size[] = {-2, -1, -1, 0, 0, 0, 0, 1, 1, 2};
    const int climate[] = {-3, -2, -1, -1, 0, 0, 1, 1, 2, 3};
    for (int v = 0; v < 10; ++v) {
        // The first six values only fill the draws before the deltas, so v lands on the last
        // three.
        ScriptedRandom r{0, 0, 1, 5, 5, 5, v, v, v};
        Settings s;
        draw_settings(s, r);
        EXPECT_EQ(s.size_delta, size[v]) << v;
        EXPECT_EQ(s.climate_delta, climate[v]) << v;
        EXPECT_EQ(s.mineral_delta, size[v]) << v;
        EXPECT_FALSE(s.remove_xenon_raids);
        EXPECT_FALSE(s.add_artifacts || s.add_gold || s.add_gems);
    }
}

TEST(Letters, LockSwitchesEveryFeatureOff) {
    Settings drawn;
    // These flags and the deltas are off by default, so they are set first; otherwise the test
    // would pass even if L left them alone.
    drawn.remove_monsters = drawn.add_artifacts = drawn.add_gems = drawn.add_gold = drawn.remove_xenon_raids = true;
    drawn.size_delta = 2;
    drawn.climate_delta = -3;
    drawn.mineral_delta = 1;
    const Settings s = after_letters({"l"}, drawn);
    EXPECT_TRUE(s.all_features_off);
    EXPECT_FALSE(s.impose_species);
    EXPECT_FALSE(s.apply_tech_lock);
    for (bool flag : {s.reroll_leaders, s.adjust_homes, s.plan_orion, s.reduce_players, s.add_artifacts, s.add_gems,
                      s.add_gold, s.remove_xenon_raids, s.redraw_relations, s.remove_monsters})
        EXPECT_FALSE(flag);
    for (int delta : {s.size_delta, s.climate_delta, s.mineral_delta}) EXPECT_EQ(delta, 0);
    EXPECT_FALSE(s.print_settings);
}

// The quotes keep {"PP"} and {"P", "P"} apart in a failure message, and make an empty argument
// visible.
std::string shown(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += "'" + a + "' ";
    return out;
}

TEST(Letters, FlagCases) {
    struct Case {
        std::vector<std::string> args;
        // A pointer to member lets one table check a different flag in each row.
        bool Settings::*field;
        bool expected;
    };
    // The rows start from the defaults. P alone turns reduce_players from true to false; with L,
    // the flag is first cleared and P then switches it back to true.
    const Case cases[] = {
        {{}, &Settings::reduce_players, true},
        {{"p"}, &Settings::reduce_players, false},
        {{"PP"}, &Settings::reduce_players, false},  // once per argument
        {{"P", "P"}, &Settings::reduce_players, true},
        {{"L", "P"}, &Settings::reduce_players, true},  // L comes first, whatever the order
        {{"P", "L"}, &Settings::reduce_players, true},
        {{}, &Settings::impose_species, true},
        {{"N"}, &Settings::impose_species, false},
        {{"LN"}, &Settings::impose_species, true},
        {{"R"}, &Settings::redraw_relations, false},
        {{}, &Settings::apply_tech_lock, true},
        {{"t"}, &Settings::apply_tech_lock, false},
        {{"LT"}, &Settings::apply_tech_lock, true},
        {{"z"}, &Settings::remove_monsters, true},
        {{"LZ"}, &Settings::remove_monsters, true},
        {{"a"}, &Settings::add_artifacts, true},
        {{"LH"}, &Settings::adjust_homes, true},
        {{"LO"}, &Settings::plan_orion, true},
        {{"d"}, &Settings::print_settings, true},
        {{"LD"}, &Settings::print_settings, true},
        {{"xyz?"}, &Settings::remove_monsters, true},  // Z counts; X, Y, ? are ignored
        {{"123"}, &Settings::reduce_players, true},
    };
    for (const auto& c : cases) EXPECT_EQ(after_letters(c.args).*c.field, c.expected) << shown(c.args);
}

TEST(Letters, DeltaCases) {
    struct Case {
        std::vector<std::string> args;
        std::int8_t Settings::*field;
        int expected;
    };
    // A later argument replaces the delta and does not add to it: "S+" then "S" ends at 0. With
    // both signs in one argument the plus wins, and signs count for every delta letter beside
    // them.
    const Case cases[] = {
        {{"S"}, &Settings::size_delta, 0},        {{"-S"}, &Settings::size_delta, -1},
        {{"S+-"}, &Settings::size_delta, 1},      {{"S", "S+"}, &Settings::size_delta, 1},
        {{"S+", "S"}, &Settings::size_delta, 0},  {{"SCM-"}, &Settings::size_delta, -1},
        {{"SCM-"}, &Settings::climate_delta, -1}, {{"SCM-"}, &Settings::mineral_delta, -1},
        {{"c+"}, &Settings::climate_delta, 1},    {{"m", "x"}, &Settings::mineral_delta, 0},
        {{"xyz?"}, &Settings::size_delta, 2},
    };
    for (const auto& c : cases) {
        Settings drawn;
        // The letters can set only -1, 0 or 1, so a 2 in the result proves the delta was left
        // untouched.
        drawn.size_delta = drawn.climate_delta = drawn.mineral_delta = 2;
        EXPECT_EQ(after_letters(c.args, drawn).*c.field, c.expected) << shown(c.args);
    }
}

TEST(Letters, ArgumentsAreUpperCasedInPlace) {
    Settings s;
    std::vector<std::string> args = {"dz-s"};
    apply_letters(s, args);
    EXPECT_EQ(args[0], "DZ-S");
}

TEST(Letters, ReadingTellsWhatCountsAndWhatMeansNothing) {
    using Deltas = std::array<std::optional<std::int8_t>, 3>;  // S, C, M
    struct Case {
        std::vector<std::string> args;
        // Table order, not the order given: "m" before "c-" reads as "CM".
        std::string counted;
        // An empty entry means the letter was absent, which differs from 0, a letter given without
        // a sign.
        Deltas deltas;
        // One entry for each argument, empty when all its characters mean something.
        std::vector<std::string> ignored;
    };
    const Case cases[] = {
        {{}, "", {}, {}},
        {{"dz"}, "DZ", {}, {""}},
        {{"DZ"}, "DZ", {}, {""}},
        {{"d", "d"}, "D", {}, {"", ""}},  // a letter that sets counts however often it is given
        {{"nn"}, "N", {}, {""}},          // once per argument
        {{"n", "N"}, "", {}, {"", ""}},   // twice: switched over and back
        {{"zs-"}, "ZS", {-1, std::nullopt, std::nullopt}, {""}},
        {{"scm+"}, "SCM", {1, 1, 1}, {""}},
        {{"s+", "s"}, "S", {0, std::nullopt, std::nullopt}, {"", ""}},  // the last argument with S sets it
        {{"m", "c-"}, "CM", {std::nullopt, -1, 0}, {"", ""}},
        {{"q"}, "", {}, {"q"}},
        {{"d-q", "+x"}, "D", {}, {"-q", "+x"}},  // the signs mean something only beside S, C or M
        {{"l", "p", "?\xc3\xa9"}, "LP", {}, {"", "", "?\xc3\xa9"}},
    };
    for (const auto& c : cases) {
        const LetterReading read = read_letters(c.args);
        EXPECT_EQ(read.counted, c.counted) << shown(c.args);
        EXPECT_EQ(read.deltas, c.deltas) << shown(c.args);
        EXPECT_EQ(read.ignored, c.ignored) << shown(c.args);
    }
}

}  // namespace
}  // namespace korvane
