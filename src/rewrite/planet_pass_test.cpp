/*
 * Exercises the planet-and-star stage from its count checks to a full starting galaxy. The tests
 * fill a Galaxy fixture, copy it, edit the copy into the expected result, call run() and compare
 * records. Draws come from a ScriptedRandom, so the numbers taken are checked along with the
 * results; a rule that drew once too often would shift the draws after it. The order under test is
 * home lists and the terran planet, the first planet sweep, star draws, then the second sweep that
 * renumbers or drops colonies. Expected values therefore often combine several rules, such as a
 * re-roll followed by a delta.
 */
#include "rewrite/planet_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/planet_star_fixture.h"
#include "support/scripted_random.h"

namespace korvane {
namespace {

using test_support::first_changed_record;
using test_support::first_difference;
using test_support::Galaxy;
using test_support::ScriptedRandom;

// ---- Counts ------------------------------------------------------------------------

TEST(PlanetStageCounts, CountsPastTheTablesStopTheRunAndChangeNothing) {
    // The printed text doubles as the trace label, so a failing row is named by the message it
    // wanted.
    struct Case {
        std::int16_t planet_n, star_n;
        std::string printed;
    };
    // 361 and 73 are the first counts past the tables of 360 and 72. The second row breaks both
    // limits but wants only the planet text, so the planet count has to be checked first. In the
    // last row -4 planets is no reason to stop, and the star count of 500 is what ends the run.
    const std::vector<Case> cases = {
        {361, 3, " n_planets = 361 \n A saved game holds no more than 360 planets \n"},
        {32767, 100, " n_planets = 32767 \n A saved game holds no more than 360 planets \n"},
        {360, 73, " n_stars = 73 \n A saved game holds no more than 72 stars \n"},
        {-4, 500, " n_stars = 500 \n A saved game holds no more than 72 stars \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        Galaxy g;
        g.planet_n = c.planet_n;
        g.star_n = c.star_n;
        // Everything on, so any rule that ran would leave a mark or take a draw.
        g.state.settings.adjust_homes = true;
        g.state.settings.remove_monsters = g.state.settings.add_artifacts = g.state.settings.add_gems =
            g.state.settings.add_gold = true;
        g.state.settings.size_delta = g.state.settings.climate_delta = g.state.settings.mineral_delta = 1;
        g.state.settings.rename_orion = true;
        g.state.homes.terran_planet = 2;
        g.state.homes.large_planets.append(1);
        // Star 0 with a type-3 planet is what the Orion rule matches, so that rule too would leave
        // a mark here.
        g.planet[0].star_index = 0;
        g.planet[0].planet_type = 3;
        g.star[1].colonize_player = 2;
        // Copied after the setup is complete, so any later difference comes from the run.
        const Galaxy before = g;
        ScriptedRandom random{};

        const Outcome stop = g.run(random);

        // ASSERT rather than EXPECT, because the next lines dereference the optional and an empty
        // one must not get that far.
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(std::get<CheckStop>(*stop).printed, c.printed);
        EXPECT_TRUE(std::holds_alternative<CheckStop>(*stop));  // the run ends it with the fatal text
        // -1 means that no record differs; any other result is the place of a changed one.
        EXPECT_EQ(first_changed_record(g.planet, before.planet), -1);
        EXPECT_EQ(first_changed_record(g.star, before.star), -1);
        EXPECT_EQ(g.state.names_taken, 0);
        EXPECT_EQ(random.taken(), 0u);
    }
}

TEST(PlanetStageCounts, FullTablesAreVisitedToTheLastRecord) {
    Galaxy g;
    // 360 and 72 are the largest counts accepted, so the last records are 359 and 71. A limit that
    // was one too strict would stop the run, and a loop that ended one early would miss these
    // records.
    g.planet_n = 360;
    g.star_n = 72;
    g.state.settings.climate_delta = 1;
    g.star[71].colonize_player = 3;
    ScriptedRandom random{};

    EXPECT_FALSE(g.run(random).has_value());

    // The test sets no climate on this planet: 5 is the fixture's class 4 plus the delta of 1, and
    // the food is then that of class 5.
    EXPECT_EQ(g.planet[359].climate, 5);
    EXPECT_EQ(g.planet[359].food_per_farmer, 2);
    EXPECT_EQ(g.star[71].owner, 3);
    // One bit per player: player 3 gives 1 << 3 = 0x08.
    EXPECT_EQ(g.star[71].has_colony, 0x08);
    EXPECT_EQ(random.taken(), 0u);
}

TEST(PlanetStageCounts, NegativeOrZeroCountsLeaveEveryRecordAlone) {
    // -32768 is the lowest 16-bit value; it would become 32768 if a loop read the count as
    // unsigned. The three counts mean an empty galaxy, not a stop.
    for (const std::int16_t n : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}}) {
        SCOPED_TRACE(n);
        Galaxy g;
        g.planet_n = n;
        g.star_n = n;
        g.state.settings.adjust_homes = true;
        g.state.settings.remove_monsters = g.state.settings.add_artifacts = g.state.settings.add_gems =
            g.state.settings.add_gold = true;
        g.state.settings.climate_delta = 2;
        g.state.settings.rename_orion = true;
        // The lists and the terran planet name planets that are not in use.
        g.state.homes.terran_planet = 3;
        g.state.homes.artifact_planets.append(0);
        g.state.homes.rich_planets.append(1);
        g.star[0].colonize_player = 0;
        const Galaxy before = g;
        ScriptedRandom random{};

        EXPECT_FALSE(g.run(random).has_value());

        EXPECT_EQ(first_changed_record(g.planet, before.planet), -1);
        EXPECT_EQ(first_changed_record(g.star, before.star), -1);
        EXPECT_EQ(g.state.names_taken, 0);
        EXPECT_EQ(random.taken(), 0u);
    }
}

// ---- Home planet fitting and the terran planet --------------------------------------

TEST(PlanetStageHomeFitting, EachListSetsItsFieldInListOrder) {
    Galaxy g;
    g.planet_n = 5;
    // Planet 1 is in both gravity lists: the normal-gravity list comes last and wins.
    g.state.homes.artifact_planets.append(1);
    // Planet 1 stands in the artifact, large and both gravity lists, which shows that the lists
    // set separate fields and only the two gravity lists compete.
    g.state.homes.large_planets.append(1);
    g.state.homes.large_planets.append(2);
    g.state.homes.rich_planets.append(2);
    g.state.homes.low_g_planets.append(3);
    g.state.homes.low_g_planets.append(1);
    g.state.homes.normal_g_planets.append(1);
    // Numbers that are not planets in use are passed over.
    g.state.homes.large_planets.append(5);
    // 359 is a valid record of the table but lies past the count of 5, so the bound has to be the
    // count in use and not the table size. 5 is the first number past the count, while -1 and 1000
    // lie outside the table altogether.
    g.state.homes.large_planets.append(359);
    g.state.homes.large_planets.append(-1);
    g.state.homes.large_planets.append(1000);
    Galaxy expected = g;
    expected.planet[1].planet_special = 10;
    expected.planet[1].size = 3;
    // The low-gravity list gives 0 first, then the normal-gravity list overwrites it with 1. With
    // the two lists swapped this would end as 0.
    expected.planet[1].gravity_class = 1;
    expected.planet[2].size = 3;
    expected.planet[2].mineral_class = 3;
    expected.planet[3].gravity_class = 0;
    ScriptedRandom random{};

    EXPECT_FALSE(g.run(random).has_value());

    EXPECT_EQ(first_changed_record(g.planet, expected.planet), -1);
    EXPECT_EQ(random.taken(), 0u);
}

TEST(PlanetStageHomeFitting, EmptyListsAndNoTerranPlanetChangeNothing) {
    Galaxy g;
    g.planet_n = 4;
    g.planet[0].climate = 5;  // planet 0 would be the terran planet if 0 did not mean none
    g.planet[0].colony_index = 0;
    g.state.homes.rich_planets.count = -3;  // a count below zero holds no planets
    const Galaxy before = g;
    ScriptedRandom random{};

    EXPECT_FALSE(g.run(random).has_value());

    EXPECT_EQ(first_changed_record(g.planet, before.planet), -1);
    EXPECT_EQ(random.taken(), 0u);
}

TEST(PlanetStageTerran, TerranPlanetIsClass8AndMovesOnlyUpWithHomesOn) {
    struct Case {
        bool adjust_homes;
        std::int8_t climate_delta, climate, food;
    };
    // The sums are limited to 8..9: 8 + 3 = 11 is cut to 9, and 8 - 3 = 5 is raised to 8. With
    // homes off a colonised planet takes no delta, so the last row keeps the plain class 8 in
    // spite of its delta of 3.
    const std::vector<Case> cases = {
        {true, 1, 9, 3},  // made class 8 as the terran planet, then the home rule adds 1
        {true, 3, 9, 3},  {true, 0, 8, 2}, {true, -3, 8, 2},  // the home rule never goes below 8
        {false, 3, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "homes " << c.adjust_homes << " climate_delta " << int{c.climate_delta});
        Galaxy g;
        g.state.settings.adjust_homes = c.adjust_homes;
        g.state.settings.climate_delta = c.climate_delta;
        // Any number but 0 will do, since 0 stands for no terran planet.
        g.state.homes.terran_planet = 2;
        // As read the planet still has class 5; the home rule notes the 8 it was given.
        g.planet[2].colony_index = 2;
        // This is what proves the order. A home planet noted as class 5 stays 5 and gets food 3,
        // so if the home rule ran before the terran planet was set, or used the class as read,
        // these rows would not end at 8 or 9.
        g.planet[2].climate = 5;
        g.planet[2].food_per_farmer = 2;
        ScriptedRandom random{};

        EXPECT_FALSE(g.run(random).has_value());

        EXPECT_EQ(g.planet[2].climate, c.climate);
        EXPECT_EQ(g.planet[2].food_per_farmer, c.food);
        EXPECT_EQ(random.taken(), 0u);
    }
}

// ---- First planet sweep: deltas -------------------------------------------------------

struct DeltaCase {
    // Each value is followed by its delta, and the wanted results come after them. Food has only a
    // wanted value, because it is worked out from the final climate.
    std::int8_t size, size_delta, climate, climate_delta, mineral, mineral_delta;
    std::int8_t want_size, want_climate, want_food, want_mineral;
};

// The colony argument picks the rule under test: -1 makes a free planet, limited to the full class
// range, and 0 a home planet with its narrower limits.
void check_deltas(const std::vector<DeltaCase>& cases, std::int16_t colony) {
    for (const DeltaCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "size " << int{c.size} << "+" << int{c.size_delta} << " climate " << int{c.climate} << "+"
                     << int{c.climate_delta} << " mineral " << int{c.mineral} << "+" << int{c.mineral_delta});
        Galaxy g;
        g.planet_n = 1;
        // On for free planets as well, which shows that the home limits depend on the planet
        // having a colony and not on the setting alone.
        g.state.settings.adjust_homes = true;
        g.state.settings.size_delta = c.size_delta;
        g.state.settings.climate_delta = c.climate_delta;
        g.state.settings.mineral_delta = c.mineral_delta;
        g.planet[0].colony_index = colony;
        g.planet[0].planet_type = 1;  // an asteroid is shifted like any planet
        g.planet[0].size = c.size;
        g.planet[0].climate = c.climate;
        g.planet[0].food_per_farmer = 99;  // recomputed from the climate in every case
        g.planet[0].mineral_class = c.mineral;
        Galaxy expected = g;
        expected.planet[0].size = c.want_size;
        expected.planet[0].climate = c.want_climate;
        expected.planet[0].food_per_farmer = c.want_food;
        expected.planet[0].mineral_class = c.want_mineral;
        ScriptedRandom random{};

        EXPECT_FALSE(g.run(random).has_value());

        // Compares the whole record, so a rule that touched a field outside the four expected ones
        // would show here.
        EXPECT_EQ(first_difference(g.planet[0], expected.planet[0]), -1);
        EXPECT_EQ(random.taken(), 0u);
    }
}

TEST(PlanetStageFreePlanets, DeltasAreLimitedToTheClasses) {
    // Size and minerals are limited to 0..4 and climate to 0..9. In the last row 127 + 2 = 129 is
    // stored as -127 and 126 + 2 = 128 as -128, so both end at 0, while 120 + 3 = 123 still fits
    // and is cut to 9.
    check_deltas(
        {
            {0, -2, 0, -3, 0, -2, 0, 0, 0, 0},
            {4, 2, 9, 3, 4, 2, 4, 9, 3, 4},
            {2, 1, 6, 1, 1, 1, 3, 7, 1, 2},  // class 7 feeds less than class 6
            {3, -1, 8, -1, 3, -1, 2, 7, 1, 2},
            {1, 0, 5, 0, 2, 0, 1, 5, 2, 2},  // a free class-5 planet has the food of class 5
            // Sums are taken in 8 bits: 127 + 2 wraps below zero and is limited to 0.
            {127, 2, 120, 3, 126, 2, 0, 9, 3, 0},
        },
        -1);
}

TEST(PlanetStageHomePlanets, DeltasKeepHomePlanetsAtSize1AndClass8Or9) {
    // Only size and climate have a raised floor; minerals may still fall to 0, as the first row
    // shows. Climate 9 - 3 = 6 and 0 + 3 = 3 both end at 8. The class-5 rows use deltas of -3, 0
    // and 3 to show that the exception skips the shift entirely.
    check_deltas(
        {
            {0, -2, 9, -3, 0, -2, 1, 8, 2, 0},
            {1, -1, 0, 3, 1, 0, 1, 8, 2, 1},
            {4, 2, 8, 1, 4, 2, 4, 9, 3, 4},
            {2, 0, 2, 0, 2, 0, 2, 8, 2, 2},
            {3, 1, 9, 3, 3, 1, 4, 9, 3, 4},
            // Class 5 stays 5 but gets the food of class 9, whatever the delta.
            {2, 0, 5, -3, 2, 0, 2, 5, 3, 2},
            {2, 0, 5, 0, 2, 0, 2, 5, 3, 2},
            {2, 0, 5, 3, 2, 0, 2, 5, 3, 2},
        },
        0);
}

TEST(PlanetStageHomePlanets, HomePlanetsTakeNoDrawsAndWithHomesOffStayAsRead) {
    for (const bool homes : {false, true}) {
        SCOPED_TRACE(homes);
        Galaxy g;
        g.planet_n = 2;
        g.state.settings.adjust_homes = homes;
        g.state.settings.remove_monsters = g.state.settings.add_gems = g.state.settings.add_gold = true;
        g.state.settings.size_delta = g.state.settings.climate_delta = g.state.settings.mineral_delta = -1;
        g.star[1].system_special = 9;  // monsters, but only free planets are re-rolled
        for (int k = 0; k < 2; ++k) {
            g.planet[k].colony_index = static_cast<std::int16_t>(k);
            g.planet[k].climate = 6;
            // With homes off the 7 must survive, which proves that the food is not recomputed for
            // a colony that no rule changes.
            g.planet[k].food_per_farmer = 7;  // inconsistent on purpose
        }
        Galaxy expected = g;
        if (homes) {
            for (int k = 0; k < 2; ++k) {
                expected.planet[k].size = 1;
                // 6 - 1 = 5 is still raised to 8. The class-5 exception looks at the climate
                // before the delta, so a planet that only arrives at 5 does not get it.
                expected.planet[k].climate = 8;
                expected.planet[k].food_per_farmer = 2;
                expected.planet[k].mineral_class = 1;
            }
        }
        ScriptedRandom random{};

        EXPECT_FALSE(g.run(random).has_value());

        EXPECT_EQ(first_changed_record(g.planet, expected.planet), -1);
        EXPECT_EQ(random.taken(), 0u);
    }
}

// ---- First planet sweep: monsters, artifacts, gems, gold -----------------------------

TEST(PlanetStageMonsters, FreePlanetAtMonsterStarIsRerolledThenShifted) {
    Galaxy g;
    g.planet_n = 1;
    g.state.settings.remove_monsters = true;
    g.state.settings.size_delta = g.state.settings.climate_delta = g.state.settings.mineral_delta = 1;
    g.star[1].system_special = 9;
    g.planet[0].planet_special = 5;
    Galaxy expected = g;
    // The re-roll clears the special as well, so the 5 set above must not survive.
    expected.planet[0].planet_special = 0;
    expected.planet[0].climate = 8;  // drawn 7, then +1
    expected.planet[0].food_per_farmer = 2;
    expected.planet[0].size = 4;           // drawn 3, then +1
    expected.planet[0].mineral_class = 2;  // drawn 1, then +1
    // A re-roll takes three draws, and these give class 7, size 3 and minerals 1. The same three
    // numbers appear again for the fresh planet of a dropped colony and in the whole-stage script,
    // so a change to how they are read breaks all three tests.
    ScriptedRandom random{17, 13, 6};

    EXPECT_FALSE(g.run(random).has_value());

    EXPECT_EQ(first_difference(g.planet[0], expected.planet[0]), -1);
    // The mark has to last through the planet sweep, because every free planet of the star reads
    // it. Clearing it at the first planet would leave the others without their re-roll.
    EXPECT_EQ(g.star[1].system_special, 0);  // cleared later by the star rules
    EXPECT_EQ(random.taken(), 3u);
    // Together with the count of 3 this shows that the script was exactly long enough.
    EXPECT_EQ(random.left(), 0u);
}

TEST(PlanetStageMonsters, NoRerollWithoutBothMonstersAndTheSetting) {
    struct Case {
        const char* what;
        bool remove_monsters;
        std::int8_t star_special;
        std::int16_t colony;
        std::int8_t star_index;
    };
    // The three bad star indexes differ in kind: 72 is the first past the table, -1 lies before
    // it, and 5 is a real record that is not in use because the count is 3.
    const std::vector<Case> cases = {
        {"setting off", false, 9, -1, 1},         {"star without monsters", true, 0, -1, 1},
        {"colonised planet", true, 9, 0, 1},      {"star index past the table", true, 9, -1, 72},
        {"negative star index", true, 9, -1, -1}, {"star past the count", true, 9, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Galaxy g;
        g.planet_n = 1;
        g.star_n = 3;
        g.state.settings.remove_monsters = c.remove_monsters;
        g.state.settings.climate_delta = 1;
        // Marks the stars past the count too. Star 5 therefore does carry the monster mark, and
        // only the count check keeps its planet from being re-rolled.
        for (auto& s : g.star) s.system_special = c.star_special;
        g.planet[0].colony_index = c.colony;
        g.planet[0].star_index = c.star_index;
        g.planet[0].planet_special = 5;
        Galaxy expected = g;
        // A refused re-roll does not skip the rest of the sweep: the free planets still take the
        // delta, 4 + 1 = 5. The colonised one is expected to stay as it was.
        if (c.colony == -1) {
            expected.planet[0].climate = 5;
            expected.planet[0].food_per_farmer = 2;
        }
        ScriptedRandom random{};

        EXPECT_FALSE(g.run(random).has_value());

        EXPECT_EQ(first_difference(g.planet[0], expected.planet[0]), -1);
        EXPECT_EQ(first_difference(g.star[5], expected.star[5]), -1);
        EXPECT_EQ(random.taken(), 0u);
    }
}

TEST(PlanetStageArtifacts, AStarYieldsArtifactsToOnePlanetAndEveryFreePlanetDraws) {
    Galaxy g;
    g.planet_n = 5;
    g.star_n = 3;
    g.state.settings.add_artifacts = true;
    // Planets 0 and 1 share star 1; planet 2 has special gems; planet 3 sits
    // at a star with monsters (remove_monsters off); planet 4 is a home planet.
    g.planet[2].star_index = 2;
    g.planet[2].planet_special = 5;
    g.planet[3].star_index = 0;
    g.star[0].system_special = 9;
    g.planet[4].colony_index = 4;
    Galaxy expected = g;
    // Planet 0 wins first and its star takes the mark 10. Planet 1 also wins, with the 4, but
    // finds that mark and gets nothing. Planet 2 keeps its gems, and planet 3 is refused because
    // its star already holds 9.
    expected.planet[0].planet_special = 10;
    expected.star[1].system_special = 10;
    // Four planet draws, all winning (4 % 4 and 8 % 4 are 0 as well), then one
    // losing draw for each of the three stars.
    ScriptedRandom random{0, 4, 8, 0, 1, 1, 1};

    EXPECT_FALSE(g.run(random).has_value());

    EXPECT_EQ(first_changed_record(g.planet, expected.planet), -1);
    // Stars are checked by field and not by record, because the star rules also clear the visits
    // of stars in use.
    EXPECT_EQ(g.star[0].system_special, 9);
    EXPECT_EQ(g.star[1].system_special, 10);
    EXPECT_EQ(g.star[2].system_special, 0);
    // Four planet draws and three star draws. A planet that cannot receive artifacts must still
    // take its draw, or each later draw in the run would decide something else.
    EXPECT_EQ(random.taken(), 7u);
    EXPECT_EQ(random.left(), 0u);
}

TEST(PlanetStageArtifacts, APlanetOfNoStarInUseDrawsButGetsNone) {
    // 3 is the first star past the count and 71 the last record of the table; 72 is past the table
    // and -128 is the lowest value the field can hold.
    for (const std::int8_t star_index : {std::int8_t{3}, std::int8_t{71}, std::int8_t{72}, std::int8_t{-128}}) {
        SCOPED_TRACE(int{star_index});
        Galaxy g;
        g.planet_n = 1;
        g.star_n = 3;
        g.state.settings.add_artifacts = true;
        g.planet[0].star_index = star_index;
        const Galaxy before = g;
        // The planet draw of 0 wins, so only the star index stands between this planet and the
        // artifacts.
        ScriptedRandom random{0, 1, 1, 1};

        EXPECT_FALSE(g.run(random).has_value());

        EXPECT_EQ(first_changed_record(g.planet, before.planet), -1);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(g.star[k].system_special, 0);
        for (std::size_t k = 3; k < star_count; ++k) EXPECT_EQ(first_difference(g.star[k], before.star[k]), -1);
        EXPECT_EQ(random.taken(), 4u);
    }
}

TEST(PlanetStageSpecials, GemsThenGoldEachDrawnWhileTheirFlagIsOn) {
    struct Case {
        const char* what;
        bool add_artifacts, add_gems, add_gold;
        std::int8_t special_before;
        std::vector<int> script;  // planet draws, then one per star while add_artifacts is on
        std::int8_t special_after;
    };
    // Draws are taken in the order artifacts, gems, gold, and the first win keeps the special. In
    // {1, 0, 0, 1, 1} artifacts lose, gems win, the gold draw of 0 would win but finds 5 in place,
    // and the two stars then lose.
    const std::vector<Case> cases = {
        {"gems win, gold still drawn", false, true, true, 0, {0, 0}, 5},
        {"gems lose, gold wins", false, true, true, 0, {1, 4}, 4},
        {"both lose", false, true, true, 0, {3, 2}, 0},
        {"gold alone", false, false, true, 0, {0}, 4},
        {"artifacts first", true, true, true, 0, {0, 0, 0, 1, 1}, 10},
        {"artifacts lose, gems win", true, true, true, 0, {1, 0, 0, 1, 1}, 5},
        {"gold already there", false, true, false, 4, {0}, 4},
        {"another special blocks", true, true, true, 7, {0, 0, 0, 1, 1}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Galaxy g;
        g.planet_n = 1;
        // Two stars in use are the reason why the scripts with add_artifacts on end in two more
        // numbers.
        g.star_n = 2;
        g.state.settings.add_artifacts = c.add_artifacts;
        g.state.settings.add_gems = c.add_gems;
        g.state.settings.add_gold = c.add_gold;
        g.planet[0].planet_special = c.special_before;
        ScriptedRandom random(c.script);

        EXPECT_FALSE(g.run(random).has_value());

        EXPECT_EQ(g.planet[0].planet_special, c.special_after);
        EXPECT_EQ(g.star[1].system_special, c.special_after == 10 ? 10 : 0);
        // Compares with the script length, so a flag that is on must cost its draw even when the
        // special is already settled.
        EXPECT_EQ(random.taken(), c.script.size());
    }
}

// ---- First planet sweep: the Orion planet ---------------------------------------------

TEST(PlanetStageOrion, OrionPlanetIsResetWithOrionOffThenShiftedWhenFree) {
    Galaxy g;
    g.planet_n = 2;
    g.state.settings.plan_orion = false;
    g.state.settings.climate_delta = -1;
    g.state.settings.size_delta = -1;
    // Both type-3 planets of star 0 are matched.
    for (int k = 0; k < 2; ++k) {
        g.planet[k].star_index = 0;
        g.planet[k].planet_type = 3;
        g.planet[k].climate = 2;
        g.planet[k].size = 1;
        g.planet[k].mineral_class = 0;
        g.planet[k].planet_special = 5;
    }
    // The reset comes before the deltas. The other way round, the shift would be overwritten and
    // the planets would end at class 9 and size 4.
    Galaxy expected = g;
    for (int k = 0; k < 2; ++k) {
        expected.planet[k].climate = 8;  // 9 then -1
        expected.planet[k].food_per_farmer = 2;
        expected.planet[k].size = 3;  // 4 then -1
        expected.planet[k].mineral_class = 4;
        expected.planet[k].planet_special = 0;
    }
    ScriptedRandom random{};

    EXPECT_FALSE(g.run(random).has_value());

    EXPECT_EQ(first_changed_record(g.planet, expected.planet), -1);
    EXPECT_EQ(random.taken(), 0u);
}

TEST(PlanetStageOrion, OrionPlanetTakesThePlannedValues) {
    struct Case {
        const char* what;
        std::int8_t type, climate, size, mineral;
        std::int16_t colony;
        bool adjust_homes;
        std::int8_t climate_delta;
        std::int8_t want_climate, want_food;
    };
    // The two climates outside the classes use a colonised planet with homes off, so no delta rule
    // follows that would limit them. In the third row 4 - 3 = 1 is raised to the home floor of 8.
    const std::vector<Case> cases = {
        {"an asteroid still gets the climate, size and minerals", 1, 6, 2, 1, -1, false, 0, 6, 2},
        {"a drawn plan", 3, 0, 0, 3, -1, false, 0, 0, 0},
        {"a colonised Orion planet then follows the home rule", 3, 4, 2, 1, 0, true, -3, 8, 2},
        // A planned climate outside the classes is kept, fed as the nearest class.
        {"a climate above the classes", 3, 12, 2, 1, 0, false, 0, 12, 3},
        {"a climate below the classes", 3, -4, 2, 1, 0, false, 0, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Galaxy g;
        g.planet_n = 1;
        g.star_n = 0;  // the rule looks at the planet only
        g.state.settings.orion_type = c.type;
        g.state.settings.orion_climate = c.climate;
        g.state.settings.orion_size = c.size;
        g.state.settings.orion_mineral = c.mineral;
        g.state.settings.adjust_homes = c.adjust_homes;
        g.state.settings.climate_delta = c.climate_delta;
        g.planet[0].star_index = 0;
        g.planet[0].planet_type = 3;
        g.planet[0].colony_index = c.colony;
        // Set so that the clearing of the special is visible, whatever type the plan gives.
        g.planet[0].planet_special = 10;
        Galaxy expected = g;
        expected.planet[0].planet_type = c.type;
        expected.planet[0].climate = c.want_climate;
        expected.planet[0].food_per_farmer = c.want_food;
        expected.planet[0].size = c.size;
        expected.planet[0].mineral_class = c.mineral;
        expected.planet[0].planet_special = 0;
        ScriptedRandom random{};

        EXPECT_FALSE(g.run(random).has_value());

        EXPECT_EQ(first_difference(g.planet[0], expected.planet[0]), -1);
        EXPECT_EQ(random.taken(), 0u);
    }
}

TEST(PlanetStageOrion, OnlyType3PlanetsOfStar0AreMatched) {
    Galaxy g;
    g.planet_n = 3;
    // Planet 0 has the right star and the wrong type, planet 1 the reverse; a rule that tested
    // just one of the two would change one of them.
    g.planet[0].star_index = 0;
    g.planet[0].planet_type = 2;
    g.planet[1].star_index = 1;
    g.planet[1].planet_type = 3;
    g.planet[2].star_index = 0;
    g.planet[2].planet_type = 3;
    Galaxy expected = g;
    // The test leaves the Orion settings as the fixture has them, and the expected class, size and
    // minerals rest on those.
    expected.planet[2].climate = 9;
    expected.planet[2].food_per_farmer = 3;
    expected.planet[2].size = 4;
    expected.planet[2].mineral_class = 4;
    ScriptedRandom random{};

    EXPECT_FALSE(g.run(random).has_value());

    EXPECT_EQ(first_changed_record(g.planet, expected.planet), -1);
}

// ---- Second planet sweep ----------------------------------------------------------------

TEST(PlanetStageColonies, KeptColoniesGetTheirNewPositions) {
    Galaxy g;
    g.planet_n = 4;
    // Indexed by old position, giving the new one, with -1 for a dropped colony. The new positions
    // count up without gaps, so old 7, the fifth kept, becomes 4.
    g.state.homes.colony_index = {0, -1, -1, 1, -1, 2, 3, 4};
    // Old position 5 is the third colony kept.
    g.planet[0].colony_index = 5;
    g.planet[1].colony_index = 0;
    g.planet[3].colony_index = 7;
    Galaxy expected = g;
    expected.planet[0].colony_index = 2;
    expected.planet[1].colony_index = 0;
    expected.planet[3].colony_index = 4;
    ScriptedRandom random{};

    EXPECT_FALSE(g.run(random).has_value());

    EXPECT_EQ(first_changed_record(g.planet, expected.planet), -1);
    EXPECT_EQ(random.taken(), 0u);
}

TEST(PlanetStageColonies, DroppedColonyPlanetBecomesAsteroidSecondKindOrFreshPlanet) {
    struct Case {
        const char* what;
        std::vector<int> script;
        std::int8_t type, climate, food, size, mineral, special;
    };
    // The home rule first moves the planet to class 8, size 3, mineral 3.
    const std::vector<Case> cases = {
        {"asteroid", {0}, 1, 8, 2, 3, 3, 5},
        {"asteroid, any multiple of 3", {3}, 1, 8, 2, 3, 3, 5},
        {"second kind", {1, 3}, 2, 8, 2, 3, 3, 5},
        {"fresh planet", {2, 2, 17, 13, 6}, 5, 7, 1, 3, 1, 0},
        {"fresh barren planet", {1, 1, 20, 5, 10}, 5, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Galaxy g;
        g.planet_n = 1;
        g.state.settings.adjust_homes = true;
        g.state.settings.size_delta = 1;
        g.state.settings.mineral_delta = 1;
        g.state.homes.colony_index = {0, 1, 2, -1, 3, 4, 5, 6};
        g.planet[0].colony_index = 3;
        g.planet[0].planet_special = 5;
        Galaxy expected = g;
        expected.planet[0].colony_index = -1;
        expected.planet[0].planet_type = c.type;
        expected.planet[0].climate = c.climate;
        expected.planet[0].food_per_farmer = c.food;
        expected.planet[0].size = c.size;
        expected.planet[0].mineral_class = c.mineral;
        expected.planet[0].planet_special = c.special;
        ScriptedRandom random(c.script);

        EXPECT_FALSE(g.run(random).has_value());

        EXPECT_EQ(first_difference(g.planet[0], expected.planet[0]), -1);
        EXPECT_EQ(random.taken(), c.script.size());
    }
}

TEST(PlanetStageColonies, APositionOutsideTheHomeColoniesIsAColonyNotInTheOutput) {
    Galaxy g;
    g.planet_n = 4;
    g.state.settings.adjust_homes = true;
    // 8 is the first position past the eight home colonies. -5 shows that only -1 means a free
    // planet: another negative value still counts as a colony.
    const std::int16_t positions[] = {8, 12, -5, 300};
    for (int k = 0; k < 4; ++k) g.planet[k].colony_index = positions[k];
    Galaxy expected = g;
    for (int k = 0; k < 4; ++k) {
        // Colonised for the home rule, then dropped: one asteroid draw each.
        expected.planet[k].climate = 8;
        expected.planet[k].food_per_farmer = 2;
        expected.planet[k].colony_index = -1;
        expected.planet[k].planet_type = 1;
    }
    ScriptedRandom random{0, 0, 0, 0};

    EXPECT_FALSE(g.run(random).has_value());

    EXPECT_EQ(first_changed_record(g.planet, expected.planet), -1);
    EXPECT_EQ(random.taken(), 4u);
}

// ---- The whole stage ----------------------------------------------------------------------

// A galaxy at the start of a game: Orion (star 0) with its planet, one home
// star per player (star k + 1 for old slot k) with its home planet and a free
// planet, and a monster star with three free planets.
struct StartingGalaxy : Galaxy {
    static constexpr int orion_planet = 0;
    static constexpr int monster_star = 9;
    // Slots 0 to 7 give planets 1, 3, up to 15, and the free planet beside each home is the next
    // number. With Orion at 0 and the monster star's planets at 17 to 19 this fills exactly the 20
    // planets in use.
    static int home_planet(int k) { return 1 + 2 * k; }
    static int home_star(int k) { return 1 + k; }

    StartingGalaxy() {
        planet_n = 20;
        star_n = 10;
        planet[orion_planet].star_index = 0;
        planet[orion_planet].planet_type = 3;
        for (int k = 0; k < 8; ++k) {
            s_planet_data& home = planet[static_cast<std::size_t>(home_planet(k))];
            home.colony_index = static_cast<std::int16_t>(k);
            home.star_index = static_cast<std::int8_t>(home_star(k));
            // Slot 3 alone gets class 5, so that the class-5 home exception is met in the whole
            // run too.
            home.climate = static_cast<std::int8_t>(k == 3 ? 5 : 6);
            home.size = 3;
            planet[static_cast<std::size_t>(home_planet(k) + 1)].star_index = static_cast<std::int8_t>(home_star(k));
            s_star_data& s = star[static_cast<std::size_t>(home_star(k))];
            s.owner = static_cast<std::int8_t>(k);
            s.colonize_player = static_cast<std::int8_t>(k);
        }
        for (int p = 17; p < 20; ++p) planet[static_cast<std::size_t>(p)].star_index = monster_star;
        star[monster_star].system_special = 9;
    }
};

// Values for every draw: varied, with the dropped colonies' draws steered so
// that one planet of each outcome appears.
std::vector<int> whole_stage_script() {
    std::vector<int> v;
    std::uint32_t x = 12345;
    for (int i = 0; i < 80; ++i) {
        // A linear congruential generator with a fixed start, so every run gets the same numbers.
        // The arithmetic relies on unsigned 32-bit wrap-around, which is well defined.
        x = x * 1103515245u + 12345u;
        // Keeps 15 bits, so values are 0 to 32767 and no remainder taken from them is negative.
        v.push_back(static_cast<int>((x >> 16) & 0x7FFF));
    }
    const std::vector<int> dropped = {3, 4, 6, 2, 2, 17, 13, 6};  // asteroid; second kind; fresh planet
    // 43 is the number of draws taken before the first dropped colony. A change to the galaxy or
    // the settings that alters that number must move this offset as well, or the steered values
    // land on other draws.
    std::copy(dropped.begin(), dropped.end(), v.begin() + 43);
    return v;
}

TEST(PlanetStageWhole, PlayersMoveWithTheirColoniesAndStarsAndTheDrawsAddUp) {
    StartingGalaxy g;
    RunState& st = g.state;
    st.settings.adjust_homes = true;
    st.settings.remove_monsters = true;
    st.settings.add_artifacts = true;
    st.settings.add_gems = true;
    st.settings.size_delta = 1;
    st.settings.climate_delta = -1;
    st.settings.rename_orion = true;
    st.players_in_play = 5;
    // With five players in play, old slots 0, 1, 3, 5 and 7 stay as 0, 4, 1, 2 and 3. Old slots 2,
    // 4 and 6 map to 6, 7 and 5 and are dropped.
    st.slot_of_old = {0, 4, 6, 1, 7, 2, 5, 3};
    // 7 and 20 share no factor, so this is a shuffle of 0 to 19 without repeats, starting 3, 10,
    // 17.
    for (std::size_t i = 0; i < 20; ++i) st.name_order[i] = static_cast<std::int16_t>((i * 7 + 3) % 20);
    // What the colony pass gives for this slot order: kept colonies packed in order.
    std::int8_t kept = 0;
    // Positions follow the old order and not the new slot: old slot 1 becomes player 4 but its
    // colony takes position 1. The result is {0, 1, -1, 2, -1, 3, -1, 4}.
    for (std::size_t k = 0; k < 8; ++k)
        st.homes.colony_index[k] = st.slot_of_old[k] < st.players_in_play ? kept++ : std::int8_t{-1};
    const StartingGalaxy before = g;
    const std::vector<int> script = whole_stage_script();
    ScriptedRandom random(script);

    ASSERT_FALSE(g.run(random).has_value());

    // The draws the rules call for: each of the 12 free planets draws for
    // artifacts and gems, the 3 at the monster star are re-rolled first, each
    // of the 10 stars draws for its mark, then each dropped colony's planet
    // takes 1, 2 or 5 draws as its own draws decide.
    std::size_t predicted = 12 * 2 + 3 * 3 + 10;
    // Guards the offset used in whole_stage_script(); the expectations on dropped colonies mean
    // nothing if the two numbers part.
    ASSERT_EQ(predicted, 43u);
    std::vector<std::size_t> dropped_draws;
    for (std::size_t k = 0; k < 8; ++k) {
        if (st.homes.colony_index[k] != -1) continue;
        // Reads the script as the stage should: the second number counts only when the first is no
        // multiple of 3. The loop over old slots matches the order of the sweep because home
        // planet numbers rise with the slot.
        const std::size_t n = script[predicted] % 3 == 0 ? 1 : script[predicted + 1] % 3 == 0 ? 2 : 5;
        dropped_draws.push_back(n);
        predicted += n;
    }
    EXPECT_EQ(dropped_draws, (std::vector<std::size_t>{1, 2, 5}));
    EXPECT_EQ(random.taken(), predicted);

    // Colonies: every kept colony's planet points at its new position.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(::testing::Message() << "old slot " << k);
        const s_planet_data& home = g.planet[static_cast<std::size_t>(StartingGalaxy::home_planet(k))];
        EXPECT_EQ(home.colony_index, st.homes.colony_index[static_cast<std::size_t>(k)]);
    }

    // Stars: settled stars in play belong to exactly their new player; the
    // stars of dropped players are released and renamed in star order, after Orion.
    std::size_t next_name = 0;
    // Star 0 comes first in star order, so Orion takes the first name, number 3 in this shuffle.
    EXPECT_EQ(text_of(g.star[0].name), star_names[static_cast<std::size_t>(st.name_order[next_name++])]);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(::testing::Message() << "old slot " << k);
        const s_star_data& s = g.star[static_cast<std::size_t>(StartingGalaxy::home_star(k))];
        const int slot = st.slot_of_old[static_cast<std::size_t>(k)];
        if (slot < st.players_in_play) {
            // Old slot 1 is now player 4, so its star must show 1 << 4 = 0x10 alone, with no bit
            // left from the old numbering.
            const auto mask = static_cast<std::uint8_t>(1u << slot);
            EXPECT_EQ(s.owner, slot);
            EXPECT_EQ(s.colonize_player, slot);
            EXPECT_EQ(static_cast<std::uint8_t>(s.has_colony), mask);
            EXPECT_EQ(static_cast<std::uint8_t>(s.visited), mask);
            EXPECT_EQ(static_cast<std::uint8_t>(s.ignore_colony_ships), mask);
            EXPECT_EQ(text_of(s.name), test_support::old_star_name);
        } else {
            EXPECT_EQ(s.owner, -1);
            EXPECT_EQ(s.colonize_player, -1);
            EXPECT_EQ(s.has_colony, 0);
            EXPECT_EQ(s.visited, 0);
            EXPECT_EQ(s.ignore_colony_ships, 0);
            EXPECT_EQ(text_of(s.name), star_names[static_cast<std::size_t>(st.name_order[next_name++])]);
        }
    }
    EXPECT_EQ(st.names_taken, static_cast<std::int16_t>(next_name));
    // Orion and the stars of the three dropped players.
    EXPECT_EQ(next_name, 4u);

    // Unsettled stars only lose their visits; monsters are gone everywhere.
    for (const int k : {0, StartingGalaxy::monster_star}) {
        EXPECT_EQ(g.star[static_cast<std::size_t>(k)].visited, 0);
        EXPECT_EQ(g.star[static_cast<std::size_t>(k)].owner, -1);
        EXPECT_EQ(g.star[static_cast<std::size_t>(k)].has_colony, before.star[static_cast<std::size_t>(k)].has_colony);
    }
    // Tested as not 9 rather than as 0, since a star may have gained the artifact mark 10.
    for (int k = 0; k < g.star_n; ++k) EXPECT_NE(g.star[static_cast<std::size_t>(k)].system_special, 9);

    // Every planet in use ends within its classes, fed as its climate says
    // (a class-5 home planet has the food of class 9).
    for (int p = 0; p < g.planet_n; ++p) {
        SCOPED_TRACE(::testing::Message() << "planet " << p);
        const s_planet_data& pl = g.planet[static_cast<std::size_t>(p)];
        EXPECT_GE(pl.size, 0);
        EXPECT_LE(pl.size, 4);
        EXPECT_GE(pl.mineral_class, 0);
        EXPECT_LE(pl.mineral_class, 4);
        // ASSERT, because the climate indexes food_table below and must be in range first.
        ASSERT_GE(pl.climate, 0);
        ASSERT_LE(pl.climate, 9);
        const bool kept_class5_home = p == StartingGalaxy::home_planet(3) && pl.climate == 5;
        EXPECT_EQ(pl.food_per_farmer, kept_class5_home ? 3 : food_table[static_cast<std::size_t>(pl.climate)]);
    }
    // Old slot 3 stays in play, so its planet is not rebuilt by the second sweep. Without this
    // line the loop above would also accept a home planet that had wrongly moved to another class.
    EXPECT_EQ(g.planet[static_cast<std::size_t>(StartingGalaxy::home_planet(3))].climate, 5);

    // Records past the counts are never touched.
    for (std::size_t p = 20; p < planet_count; ++p) EXPECT_EQ(first_difference(g.planet[p], before.planet[p]), -1);
    for (std::size_t k = 10; k < star_count; ++k) EXPECT_EQ(first_difference(g.star[k], before.star[k]), -1);
}

}  // namespace
}  // namespace korvane
