/*
 * Checks apply_consequences and settings_summary against a state whose permutations differ from
 * the defaults, so that a reset and a value left alone can be told apart. Random values come from
 * a script, which fixes both the outcome and the number of draws. Settings that a test does not
 * assign keep their defaults, and several expectations rest on those.
 */
#include "state/run_state.h"

#include <gtest/gtest.h>

#include "support/scripted_random.h"

namespace korvane {
namespace {

using test_support::ScriptedRandom;

// The slot tables are true inverses: old slot 3 goes to 7, and old_of_slot[7] is 3. Species 12
// sits on new slot 1, which is in play with three players.
RunState drawn_state() {
    RunState state;
    state.players_in_play = 3;
    state.slot_of_old = {0, 4, 2, 7, 1, 3, 6, 5};
    state.old_of_slot = {0, 4, 2, 5, 1, 7, 6, 3};
    state.species_of_slot = {-1, 12, -1, -1, -1, -1, -1, -1};
    return state;
}

TEST(Consequences, NoSpeciesAndNoReduction) {
    RunState state = drawn_state();
    state.settings.impose_species = false;
    state.settings.reduce_players = false;
    state.settings.plan_orion = false;
    ScriptedRandom none{};
    apply_consequences(state, none);
    // The resets must not consume random values, or the draws that follow in a run would change.
    EXPECT_EQ(none.taken(), 0u);
    for (std::int8_t s : state.species_of_slot) EXPECT_EQ(s, no_species);
    EXPECT_EQ(state.players_in_play, 8);
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(state.slot_of_old[static_cast<std::size_t>(s)], s);
        EXPECT_EQ(state.old_of_slot[static_cast<std::size_t>(s)], s);
    }
}

// Needs impose_species and reduce_players to be true by default; otherwise the tables would be
// reset and the checks below would fail.
TEST(Consequences, PlayOnKeepsTheDrawnPermutation) {
    RunState state = drawn_state();
    state.settings.plan_orion = false;
    ScriptedRandom none{};
    apply_consequences(state, none);
    EXPECT_EQ(state.players_in_play, 3);
    EXPECT_EQ(state.slot_of_old, drawn_state().slot_of_old);
    EXPECT_EQ(state.species_of_slot[1], 12);
}

TEST(Consequences, OrionPlan) {
    struct Case {
        std::vector<int> draws;
        bool rename_orion;
        int type, climate, size, mineral;
    };
    // The script holds raw values that draw(n) reduces. In the fourth row 4 % 3 gives k 1 and 1 %
    // 2 gives heads, then 17, 13 and 9 become 7, 3 and 4. The 9, 4, 4 of the first three rows are
    // the Settings defaults, untouched because nothing was drawn for them.
    const Case cases[] = {
        {{0}, false, 3, 9, 4, 4},                // k 0: nothing more
        {{1, 0}, false, 1, 9, 4, 4},             // k 1, tails: an asteroid
        {{2, 0}, true, 1, 9, 4, 4},              // k 2: renamed as well
        {{4, 1, 17, 13, 9}, false, 3, 7, 3, 4},  // k 1, heads: climate, size, mineral drawn
        {{5, 3, 10, 5, 3}, true, 3, 0, 0, 3},
    };
    for (const auto& c : cases) {
        RunState state = drawn_state();
        ScriptedRandom r(c.draws);
        apply_consequences(state, r);
        // A script value left over would mean that a draw was skipped.
        EXPECT_EQ(r.left(), 0u);
        const Settings& s = state.settings;
        EXPECT_EQ(s.rename_orion, c.rename_orion);
        EXPECT_EQ(s.orion_type, c.type);
        EXPECT_EQ(s.orion_climate, c.climate);
        EXPECT_EQ(s.orion_size, c.size);
        EXPECT_EQ(s.orion_mineral, c.mineral);
    }
}

TEST(Summary, EveryLineInOrder) {
    RunState state = drawn_state();
    Settings& s = state.settings;
    s.size_delta = -1;
    s.climate_delta = 3;
    s.mineral_delta = 0;
    // The player count and Orion lines expected below also need reduce_players and plan_orion,
    // which are left at their defaults.
    s.adjust_homes = s.add_artifacts = s.add_gems = s.add_gold = s.remove_monsters = true;
    s.rename_orion = true;
    s.orion_type = 1;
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
    s.adjust_homes = s.reduce_players = s.plan_orion = false;
    // Both Orion details are set on purpose: with plan_orion off, neither may be printed.
    s.rename_orion = true;
    s.orion_type = 1;
    EXPECT_EQ(settings_summary(state), " size delta is 0. \n climate delta is 0. \n mineral delta is 0. \n");
}

}  // namespace
}  // namespace korvane
