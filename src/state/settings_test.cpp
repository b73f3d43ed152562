#include "state/settings.h"

#include <gtest/gtest.h>

#include "state/run_state.h"
#include "support/scripted_random.h"

namespace korvane {
namespace {

using testing::ScriptedRandom;

Settings after_letters(std::vector<std::string> args, Settings s = {}) {
    apply_letters(s, args);
    return s;
}

TEST(SettingDraws, NineDrawsInTheirOrder) {
    // homes, monst, raid, artif, gold, gem, size, climate, mineral
    ScriptedRandom r{1, 0, 3, 1, 2, 10, 0, 9, 4};
    Settings s;
    draw_settings(s, r);
    EXPECT_EQ(r.left(), 0u);
    EXPECT_EQ(s.homes, 1);
    EXPECT_EQ(s.monst, 0);
    EXPECT_EQ(s.raid_on_ants, 1);
    EXPECT_EQ(s.artif, 1);
    EXPECT_EQ(s.gold, 0);
    EXPECT_EQ(s.gem, 1);
    EXPECT_EQ(s.size_d, -2);
    EXPECT_EQ(s.climate_d, 3);
    EXPECT_EQ(s.mineral_d, 0);
}

TEST(SettingDraws, DeltaTables) {
    const int size[] = {-2, -1, -1, 0, 0, 0, 0, 1, 1, 2};
    const int climate[] = {-3, -2, -1, -1, 0, 0, 1, 1, 2, 3};
    for (int v = 0; v < 10; ++v) {
        ScriptedRandom r{0, 0, 1, 5, 5, 5, v, v, v};
        Settings s;
        draw_settings(s, r);
        EXPECT_EQ(s.size_d, size[v]) << v;
        EXPECT_EQ(s.climate_d, climate[v]) << v;
        EXPECT_EQ(s.mineral_d, size[v]) << v;
        EXPECT_EQ(s.raid_on_ants, 0);
        EXPECT_EQ(s.artif + s.gold + s.gem, 0);
    }
}

TEST(Letters, LockSwitchesEveryFeatureOff) {
    Settings drawn;
    drawn.monst = drawn.artif = drawn.gem = drawn.gold = drawn.raid_on_ants = 1;
    drawn.size_d = 2;
    drawn.climate_d = -3;
    drawn.mineral_d = 1;
    const Settings s = after_letters({"l"}, drawn);
    EXPECT_EQ(s.lock, 1);
    EXPECT_EQ(s.spec_lock, 1);
    EXPECT_EQ(s.tech_lock, 1);
    for (std::int8_t flag : {s.leaders, s.homes, s.orion, s.play, s.artif, s.gem, s.gold, s.raid_on_ants, s.relations,
                             s.monst, s.size_d, s.climate_d, s.mineral_d})
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(s.buggin, 0);
}

TEST(Letters, Cases) {
    struct Case {
        std::vector<std::string> args;
        std::int8_t Settings::*field;
        int expected;
    };
    const Case cases[] = {
        {{}, &Settings::play, 1},
        {{"p"}, &Settings::play, 0},
        {{"PP"}, &Settings::play, 0},  // once per argument
        {{"P", "P"}, &Settings::play, 1},
        {{"L", "P"}, &Settings::play, 1},  // L comes first, whatever the order
        {{"P", "L"}, &Settings::play, 1},
        {{"N"}, &Settings::spec_lock, 1},
        {{"LN"}, &Settings::spec_lock, 0},
        {{"R"}, &Settings::relations, 0},
        {{"t"}, &Settings::tech_lock, 1},
        {{"LT"}, &Settings::tech_lock, 0},
        {{"z"}, &Settings::monst, 1},
        {{"LZ"}, &Settings::monst, 1},
        {{"a"}, &Settings::artif, 1},
        {{"LH"}, &Settings::homes, 1},
        {{"LO"}, &Settings::orion, 1},
        {{"d"}, &Settings::buggin, 1},
        {{"LD"}, &Settings::buggin, 1},
        {{"S"}, &Settings::size_d, 0},
        {{"-S"}, &Settings::size_d, -1},
        {{"S+-"}, &Settings::size_d, 1},
        {{"S", "S+"}, &Settings::size_d, 1},
        {{"S+", "S"}, &Settings::size_d, 0},
        {{"SCM-"}, &Settings::size_d, -1},
        {{"SCM-"}, &Settings::climate_d, -1},
        {{"SCM-"}, &Settings::mineral_d, -1},
        {{"c+"}, &Settings::climate_d, 1},
        {{"m", "x"}, &Settings::mineral_d, 0},
        {{"xyz?"}, &Settings::monst, 1},  // Z counts; X, Y, ? are ignored
        {{"123"}, &Settings::play, 1},
    };
    for (const auto& c : cases) {
        Settings drawn;
        drawn.size_d = drawn.climate_d = drawn.mineral_d = 2;
        const Settings s = after_letters(c.args, drawn);
        std::string shown;
        for (const auto& a : c.args) shown += "'" + a + "' ";
        EXPECT_EQ(s.*c.field, c.expected) << shown;
    }
}

TEST(Letters, ArgumentsAreUpperCasedInPlace) {
    Settings s;
    std::vector<std::string> args = {"dz-s"};
    apply_letters(s, args);
    EXPECT_EQ(args[0], "DZ-S");
}

RunState drawn_state() {
    RunState state;
    state.n_play = 3;
    state.lookup = {0, 4, 2, 7, 1, 3, 6, 5};
    state.rev_lookup = {0, 4, 2, 5, 1, 7, 6, 3};
    state.spec_lookup = {-1, 12, -1, -1, -1, -1, -1, -1};
    return state;
}

TEST(Consequences, SpecLockAndPlay) {
    RunState state = drawn_state();
    state.settings.spec_lock = 1;
    state.settings.play = 0;
    state.settings.orion = 0;
    ScriptedRandom none{};
    apply_consequences(state, none);
    EXPECT_EQ(none.taken(), 0u);
    for (std::int8_t s : state.spec_lookup) EXPECT_EQ(s, no_species);
    EXPECT_EQ(state.n_play, 8);
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(state.lookup[static_cast<std::size_t>(s)], s);
        EXPECT_EQ(state.rev_lookup[static_cast<std::size_t>(s)], s);
    }
}

TEST(Consequences, PlayOnKeepsTheDrawnPermutation) {
    RunState state = drawn_state();
    state.settings.orion = 0;
    ScriptedRandom none{};
    apply_consequences(state, none);
    EXPECT_EQ(state.n_play, 3);
    EXPECT_EQ(state.lookup, drawn_state().lookup);
    EXPECT_EQ(state.spec_lookup[1], 12);
}

TEST(Consequences, OrionPlan) {
    struct Case {
        std::vector<int> draws;
        int rename_o, type, climate, size, mineral;
    };
    const Case cases[] = {
        {{0}, 0, 3, 9, 4, 4},                // k 0: nothing more
        {{1, 0}, 0, 1, 9, 4, 4},             // k 1, tails: an asteroid
        {{2, 0}, 1, 1, 9, 4, 4},             // k 2: renamed as well
        {{4, 1, 17, 13, 9}, 0, 3, 7, 3, 4},  // k 1, heads: climate, size, mineral drawn
        {{5, 3, 10, 5, 3}, 1, 3, 0, 0, 3},
    };
    for (const auto& c : cases) {
        RunState state = drawn_state();
        ScriptedRandom r(c.draws);
        apply_consequences(state, r);
        EXPECT_EQ(r.left(), 0u);
        const Settings& s = state.settings;
        EXPECT_EQ(s.rename_o, c.rename_o);
        EXPECT_EQ(s.new_o_type, c.type);
        EXPECT_EQ(s.new_o_climate, c.climate);
        EXPECT_EQ(s.new_o_size, c.size);
        EXPECT_EQ(s.new_o_mineral, c.mineral);
    }
}

TEST(Summary, EveryLineInOrder) {
    RunState state = drawn_state();
    Settings& s = state.settings;
    s.size_d = -1;
    s.climate_d = 3;
    s.mineral_d = 0;
    s.homes = s.artif = s.gem = s.gold = s.monst = 1;
    s.rename_o = 1;
    s.new_o_type = 1;
    EXPECT_EQ(settings_summary(state),
              " size delta is -1. \n"
              " climate delta is 3. \n"
              " mineral delta is 0. \n"
              " will modify species homeworlds. \n"
              " increase in artifacts. \n"
              " increase in gems. \n"
              " increase in gold. \n"
              " space monsters will be removed. \n"
              " # species is 3. \n"
              " might modify orion. \n"
              " orion will be renamed \n"
              " Orion is now an asteroid \n");
}

TEST(Summary, NoSpeciesLineWithoutPlayNoOrionLinesWithoutOrion) {
    RunState state = drawn_state();
    Settings& s = state.settings;
    s.homes = s.play = s.orion = 0;
    s.rename_o = 1;
    s.new_o_type = 1;
    EXPECT_EQ(settings_summary(state), " size delta is 0. \n climate delta is 0. \n mineral delta is 0. \n");
}

}  // namespace
}  // namespace korvane
