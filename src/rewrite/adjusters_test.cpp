/*
 * Drives make_impossible, make_repulsive and make_mutate with scripted draws and compares the
 * player record with one changed by hand. Rows of a case table go through check_case, which starts
 * from base_race, applies the row's setup, copies the race as the expectation and then runs the
 * adjuster. Separate tests cover what a row cannot express: draws that pick different cases in
 * turn, a return before any draw, which of profile and mirror a condition reads, and sums at the
 * ends of the signed byte. Draw numbers are positions in the tables of adjusters.cpp, so
 * reordering or resizing a table there means renumbering here.
 */
#include "rewrite/adjusters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "savegame/record.h"
#include "support/record_bytes.h"
#include "support/scripted_random.h"

namespace korvane {
namespace {

using test_support::ScriptedRandom;

// A record whose every byte differs from its neighbours, with a race profile
// of zeros (no trait, no bonus, government 0) and a mirror that differs from
// the profile, so any stray write shows up.
s_player base_race() {
    s_player p;
    auto image = image_of(p);
    // The cast keeps the low eight bits: byte 0 is 11, byte 1 is 48, and byte 7 is 270 - 256 = 14.
    // The step of 37 keeps adjacent bytes unequal, so a write shifted by one byte is visible.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::byte>(i * 37 + 11);
    // Has to follow the fill, which would otherwise leave arbitrary traits and bonuses. With
    // zeros, charismatic does not stop make_repulsive, and many cases hold with an empty setup.
    p.profile = s_race_profile{};
    ProfileBytes mirror{};
    // Entry k holds 40 + k, so each entry has its own value and none is zero; a condition that
    // read the mirror for a missing trait would fail on it.
    for (std::size_t k = 0; k < profile_byte_count; ++k) mirror[k] = static_cast<std::int8_t>(40 + k);
    p.evolutionary_upgrade = profile_of(mirror);
    return p;
}

using test_support::differences;

void expect_record(const s_player& actual, const s_player& expected) {
    // An empty string means that no byte differs. The whole record is compared, so a change
    // outside the adjusted field fails the test too.
    EXPECT_EQ(differences(actual, expected), "") << "bytes that differ at these offsets";
}

// The draws of n tries that all pick case `draw` modulo `n`, each a different
// raw value, so a wrong modulus picks another case.
std::vector<int> repeated(int draw, int n, int tries) {
    std::vector<int> v;
    // Adding a multiple of n keeps the remainder. For draw 2 and n 5 the values are 17, 52, 87 and
    // so on, all 2 modulo 5; taken modulo 6, the first would pick case 5 instead.
    for (int t = 0; t < tries; ++t) v.push_back(draw + n * (t * 7 + 3));
    return v;
}

// One case of an adjuster's table: the race before, and the change the case
// makes (nullptr when the race fails the case's condition).
struct Case {
    // Shown by SCOPED_TRACE when a check fails, since all rows of a table share the same source
    // lines.
    const char* what;
    // Position in the adjuster's table, from 0 to n - 1; repeated() turns it into larger raw
    // values.
    int draw;
    // Called without a null test, so a row that needs no preparation passes an empty lambda.
    void (*setup)(s_player&);
    // Writes the final value as a literal rather than repeating the sum, so a wrong amount in the
    // adjuster's table cannot hide here.
    void (*change)(s_player&);
};

// What the table runner needs to know of an adjuster.
struct Adjuster {
    // Called through this pointer, so one runner serves all three adjusters.
    void (*adjust)(s_player&, Random&);
    int n;                               // the modulus of its draws
    void (*fallback)(s_player&);         // after ten failed tries; nullptr for none
    void (*with_every_case)(s_player&);  // also done by each successful case; nullptr for none
};

// Runs one case: a race that meets the condition takes one draw and gets the
// change; a race that does not takes ten draws of the same case and gets the
// fallback.
// `before`, when given, is applied to the race ahead of the case's setup.
void check_case(const Case& c, const Adjuster& a, void (*before)(s_player&) = nullptr) {
    SCOPED_TRACE(c.what);
    s_player race = base_race();
    // Runs first, so the case's own setup wins if both touch the same field.
    if (before != nullptr) before(race);
    c.setup(race);
    // Copied after the setup and before the adjuster runs, so the two records can differ only by
    // what the adjuster does.
    s_player expected = race;
    // The 10 repeats max_tries, which is local to adjusters.cpp; the two have to change together.
    // A failing row draws the same case each time, so it uses up all the tries.
    const int tries = c.change != nullptr ? 1 : 10;
    if (c.change != nullptr) {
        c.change(expected);
        // Only on the success path: the fallback, or ten failures without one, must not bring the
        // extra change.
        if (a.with_every_case != nullptr) a.with_every_case(expected);
    } else if (a.fallback != nullptr) {
        a.fallback(expected);
    }

    std::vector<int> script = repeated(c.draw, a.n, tries);
    script.push_back(0);  // one spare value that must stay unused
    ScriptedRandom random(script);
    a.adjust(race, random);
    EXPECT_EQ(random.taken(), static_cast<std::uint64_t>(tries));
    // Together with the count above, this shows that drawing stopped at once: after the first
    // success, or after the tenth failure.
    EXPECT_EQ(random.left(), 1u);
    expect_record(race, expected);
}

// ---- make_impossible ------------------------------------------------------

TEST(MakeImpossible, EachCaseRaisesItsBonusOnlyFromTheAllowedValues) {
    // Failing rows include values between accepted ones, such as pop growth 25 and spying 5: the
    // conditions test for exact values, not for a range, and these rows would catch a range test.
    const Case cases[] = {
        {"production -1 to 0", 0, [](s_player& p) { p.profile.production_bonus = -1; },
         [](s_player& p) { p.profile.production_bonus = 0; }},
        {"production 0 to 1", 0, [](s_player& p) { p.profile.production_bonus = 0; },
         [](s_player& p) { p.profile.production_bonus = 1; }},
        {"production 1 to 2", 0, [](s_player& p) { p.profile.production_bonus = 1; },
         [](s_player& p) { p.profile.production_bonus = 2; }},
        {"production 2 stays", 0, [](s_player& p) { p.profile.production_bonus = 2; }, nullptr},
        {"production -2 stays", 0, [](s_player& p) { p.profile.production_bonus = -2; }, nullptr},
        {"research -1 to 0", 1, [](s_player& p) { p.profile.research_bonus = -1; },
         [](s_player& p) { p.profile.research_bonus = 0; }},
        {"research 0 to 1", 1, [](s_player&) {}, [](s_player& p) { p.profile.research_bonus = 1; }},
        {"research 1 to 2", 1, [](s_player& p) { p.profile.research_bonus = 1; },
         [](s_player& p) { p.profile.research_bonus = 2; }},
        {"research 2 stays", 1, [](s_player& p) { p.profile.research_bonus = 2; }, nullptr},
        {"research -2 stays", 1, [](s_player& p) { p.profile.research_bonus = -2; }, nullptr},
        {"pop growth 0 to 50", 2, [](s_player&) {}, [](s_player& p) { p.profile.pop_growth_bonus = 50; }},
        {"pop growth 50 to 100", 2, [](s_player& p) { p.profile.pop_growth_bonus = 50; },
         [](s_player& p) { p.profile.pop_growth_bonus = 100; }},
        {"pop growth 100 stays", 2, [](s_player& p) { p.profile.pop_growth_bonus = 100; }, nullptr},
        {"pop growth 25 stays", 2, [](s_player& p) { p.profile.pop_growth_bonus = 25; }, nullptr},
        {"ship defense 0 to 25", 3, [](s_player&) {}, [](s_player& p) { p.profile.ship_defense = 25; }},
        {"ship defense 25 stays", 3, [](s_player& p) { p.profile.ship_defense = 25; }, nullptr},
        {"ship defense -1 stays", 3, [](s_player& p) { p.profile.ship_defense = -1; }, nullptr},
        {"spying -10 to 0", 4, [](s_player& p) { p.profile.spying_bonus = -10; },
         [](s_player& p) { p.profile.spying_bonus = 0; }},
        {"spying 0 to 10", 4, [](s_player&) {}, [](s_player& p) { p.profile.spying_bonus = 10; }},
        {"spying 10 to 20", 4, [](s_player& p) { p.profile.spying_bonus = 10; },
         [](s_player& p) { p.profile.spying_bonus = 20; }},
        {"spying 20 stays", 4, [](s_player& p) { p.profile.spying_bonus = 20; }, nullptr},
        {"spying -20 stays", 4, [](s_player& p) { p.profile.spying_bonus = -20; }, nullptr},
        {"spying 5 stays", 4, [](s_player& p) { p.profile.spying_bonus = 5; }, nullptr},
    };
    // The base profile has lucky at 0, so the fallback is visible in each failing row, and a
    // successful row would reveal a lucky that was set by mistake.
    const Adjuster impossible{make_impossible, 5, [](s_player& p) { p.profile.lucky = 1; }, nullptr};
    for (const Case& c : cases) check_case(c, impossible);
}

// Each bonus is one step past the last value its case accepts, for example production 2 where -1,
// 0 and 1 are accepted.
TEST(MakeImpossible, RaceWithEveryBonusAtItsTopTakesTenDrawsAndBecomesLucky) {
    s_player race = base_race();
    race.profile.production_bonus = 2;
    race.profile.research_bonus = 2;
    race.profile.pop_growth_bonus = 100;
    race.profile.ship_defense = 25;
    race.profile.spying_bonus = 20;
    s_player expected = race;
    expected.profile.lucky = 1;

    // Modulo 5 the first ten values run through the table twice, so every case is tried and fails;
    // the final 3 is the spare.
    ScriptedRandom random{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3};
    make_impossible(race, random);
    EXPECT_EQ(random.taken(), 10u);
    EXPECT_EQ(random.left(), 1u);
    expect_record(race, expected);
}

// Draws 0 and 3 fail on production 2 and defense 25, 5 is case 0 again and fails too, and 4 raises
// spying from 0 to 10. The trailing 1 would have raised research, had drawing gone on.
TEST(MakeImpossible, FailedTriesAreFollowedUntilOneCaseHolds) {
    s_player race = base_race();
    race.profile.production_bonus = 2;
    race.profile.ship_defense = 25;
    s_player expected = race;
    expected.profile.spying_bonus = 10;  // only the fourth draw's case holds

    ScriptedRandom random{0, 3, 5, 4, 1};
    make_impossible(race, random);
    EXPECT_EQ(random.taken(), 4u);
    expect_record(race, expected);
}

// ---- make_repulsive -------------------------------------------------------

TEST(MakeRepulsive, EachCaseMakesItsChangeTogetherWithTheTrait) {
    const Case cases[] = {
        {"production 0 to 2", 0, [](s_player&) {}, [](s_player& p) { p.profile.production_bonus = 2; }},
        {"production -1 to 1", 0, [](s_player& p) { p.profile.production_bonus = -1; },
         [](s_player& p) { p.profile.production_bonus = 1; }},
        {"production 1 fails", 0, [](s_player& p) { p.profile.production_bonus = 1; }, nullptr},
        {"research 0 to 2", 1, [](s_player&) {}, [](s_player& p) { p.profile.research_bonus = 2; }},
        {"research -1 to 1", 1, [](s_player& p) { p.profile.research_bonus = -1; },
         [](s_player& p) { p.profile.research_bonus = 1; }},
        {"research -2 fails", 1, [](s_player& p) { p.profile.research_bonus = -2; }, nullptr},
        {"pop growth 0 to 100", 2, [](s_player&) {}, [](s_player& p) { p.profile.pop_growth_bonus = 100; }},
        {"pop growth 50 fails", 2, [](s_player& p) { p.profile.pop_growth_bonus = 50; }, nullptr},
        // Draw 3 looks at the attack and pays out in defence.
        {"attack -20 raises defense", 3,
         [](s_player& p) {
             // The condition reads ship_attack alone. Starting defense at 25 shows that the 70 is
             // added, not assigned, and that defense itself is not tested: 25 + 70 = 95.
             p.profile.ship_attack = -20;
             p.profile.ship_defense = 25;
         },
         [](s_player& p) { p.profile.ship_defense = 95; }},
        {"attack 0 fails even with defense 0", 3, [](s_player&) {}, nullptr},
        {"ground combat -10 to 20", 4, [](s_player& p) { p.profile.ground_combat_bonus = -10; },
         [](s_player& p) { p.profile.ground_combat_bonus = 20; }},
        {"ground combat 0 fails", 4, [](s_player&) {}, nullptr},
        {"spying 0 to 20", 5, [](s_player&) {}, [](s_player& p) { p.profile.spying_bonus = 20; }},
        {"spying -10 to 10", 5, [](s_player& p) { p.profile.spying_bonus = -10; },
         [](s_player& p) { p.profile.spying_bonus = 10; }},
        {"spying 10 fails", 5, [](s_player& p) { p.profile.spying_bonus = 10; }, nullptr},
        {"government 2 to 6", 6, [](s_player& p) { p.profile.current_government = 2; },
         [](s_player& p) { p.profile.current_government = 6; }},
        {"government 6 fails", 6, [](s_player& p) { p.profile.current_government = 6; }, nullptr},
        {"government 0 fails", 6, [](s_player&) {}, nullptr},
        {"becomes subterranean", 7, [](s_player&) {}, [](s_player& p) { p.profile.subterranean = 1; }},
        {"subterranean fails", 7, [](s_player& p) { p.profile.subterranean = 1; }, nullptr},
        {"becomes telepathic", 8, [](s_player&) {}, [](s_player& p) { p.profile.telepathic = 1; }},
        {"telepathic fails", 8, [](s_player& p) { p.profile.telepathic = 2; }, nullptr},
        {"creative at the cost of ground combat", 9, [](s_player& p) { p.profile.ship_attack = -20; },
         [](s_player& p) {
             // Attack is already at -20, yet ground combat is still 0, so ground combat pays and
             // attack stays as it was.
             p.profile.creative = 1;
             p.profile.ground_combat_bonus = -10;
         }},
        {"creative at the cost of ship attack", 9, [](s_player& p) { p.profile.ground_combat_bonus = -10; },
         [](s_player& p) {
             // Ground combat is already at -10, so the price moves to attack, from 0 to -20;
             // ground combat is not cut twice.
             p.profile.creative = 1;
             p.profile.ship_attack = -20;
         }},
        {"creative fails with both already cut", 9,
         [](s_player& p) {
             // Both values must match exactly for the case to fail; either one alone still leaves
             // the other to pay with, as the two rows above show.
             p.profile.ground_combat_bonus = -10;
             p.profile.ship_attack = -20;
         },
         nullptr},
        {"creative fails on a creative race", 9, [](s_player& p) { p.profile.creative = 1; }, nullptr},
    };
    // Every successful case also grants the trait; ten failed tries change
    // nothing. The trait itself is never tested: a race that has it already
    // meets and fails the same conditions.
    const Adjuster repulsive{make_repulsive, 10, nullptr, [](s_player& p) { p.profile.repulsive = 1; }};
    for (const Case& c : cases) {
        check_case(c, repulsive);
        // The second run starts with the trait set. In failing rows the expectation keeps it at 1,
        // so this also shows that ten failed tries do not clear it.
        check_case(c, repulsive, [](s_player& p) { p.profile.repulsive = 1; });
    }
}

// The charismatic test comes before the try loop, so the script can be empty and the random
// sequence does not advance for such a race.
TEST(MakeRepulsive, CharismaticRaceIsLeftAloneWithoutADraw) {
    s_player race = base_race();
    race.profile.charismatic = 1;
    const s_player expected = race;
    ScriptedRandom random{};
    make_repulsive(race, random);
    EXPECT_EQ(random.taken(), 0u);
    expect_record(race, expected);
}

TEST(MakeRepulsive, FailedTriesAreFollowedUntilOneCaseHolds) {
    s_player race = base_race();
    race.profile.subterranean = 1;
    race.profile.current_government = 3;
    s_player expected = race;
    expected.profile.pop_growth_bonus = 100;
    expected.profile.repulsive = 1;
    // 7 fails on subterranean and 6 on government 3; 12 is case 2 modulo 10 and raises pop growth
    // from 0 to 100, which also brings the trait.
    ScriptedRandom random{7, 6, 12, 0};
    make_repulsive(race, random);
    EXPECT_EQ(random.taken(), 3u);
    expect_record(race, expected);
}

// ---- make_mutate ----------------------------------------------------------

void mutate_fallback(s_player& p) {
    // A plain sum, unlike the adjuster's, which stops at 127. It matches only while the mirror's
    // defense is at most 102 and its attack at most 97; the base mirror gives 46 + 25 = 71 and 47
    // + 30 = 77.
    p.evolutionary_upgrade.ship_defense = static_cast<std::int8_t>(p.evolutionary_upgrade.ship_defense + 25);
    p.evolutionary_upgrade.ship_attack = static_cast<std::int8_t>(p.evolutionary_upgrade.ship_attack + 30);
}

TEST(MakeMutate, EachCaseChangesOnlyTheMirror) {
    // The base mirror holds 40 + k at entry k: 46 for ship_defense, 47 for ship_attack.
    const Case cases[] = {
        {"warlord", 0, [](s_player&) {}, [](s_player& p) { p.evolutionary_upgrade.warlord = 1; }},
        {"warlord already", 0, [](s_player& p) { p.profile.warlord = 1; }, nullptr},
        {"stealthy ships", 1, [](s_player&) {}, [](s_player& p) { p.evolutionary_upgrade.stealthy_ships = 1; }},
        {"stealthy already", 1, [](s_player& p) { p.profile.stealthy_ships = 1; }, nullptr},
        {"defense +50", 2,
         [](s_player& p) {
             // With all three traits present, the cases that test a trait would fail; this one has
             // no condition and must still apply.
             p.profile.warlord = 1;
             p.profile.stealthy_ships = 1;
             p.profile.trans_dimensional = 1;
         },
         [](s_player& p) { p.evolutionary_upgrade.ship_defense = 96; }},
        {"attack +50", 3, [](s_player&) {}, [](s_player& p) { p.evolutionary_upgrade.ship_attack = 97; }},
        {"attack +30 and defense +25", 4, [](s_player&) {},
         [](s_player& p) {
             // Case 4 makes the same change as the fallback, but after one draw instead of ten, so
             // the draw count tells them apart.
             p.evolutionary_upgrade.ship_attack = 77;
             p.evolutionary_upgrade.ship_defense = 71;
         }},
        {"trans dimensional", 5, [](s_player&) {}, [](s_player& p) { p.evolutionary_upgrade.trans_dimensional = 1; }},
        {"trans dimensional already", 5, [](s_player& p) { p.profile.trans_dimensional = 1; }, nullptr},
    };
    // Cases 2, 3 and 4 hold for every race, so only 0, 1 and 5 have failing rows that reach the
    // fallback.
    const Adjuster mutate{make_mutate, 6, mutate_fallback, nullptr};
    for (const Case& c : cases) check_case(c, mutate);
}

TEST(MakeMutate, ConditionsReadTheProfileNotTheMirror) {
    s_player race = base_race();
    race.profile.warlord = 1;                      // has the trait ...
    race.evolutionary_upgrade.warlord = 0;         // ... though the mirror says not
    race.evolutionary_upgrade.stealthy_ships = 1;  // the mirror shows a trait the race lacks
    // The expected record equals the starting one, because the successful case writes a 1 over a
    // 1.
    const s_player expected = race;

    // Draw 0 fails on the profile's warlord; draw 1 holds on the profile's
    // stealthy_ships and sets entry 28, which already holds 1.
    ScriptedRandom random{0, 1, 3};
    make_mutate(race, random);
    // The count carries the result here. Had the mirror been read, draw 0 would have held and
    // ended the loop after one draw.
    EXPECT_EQ(random.taken(), 2u);
    EXPECT_EQ(random.left(), 1u);
    expect_record(race, expected);
}

TEST(MakeMutate, RaceWithAllThreeTraitsFallsBackAfterTenDraws) {
    s_player race = base_race();
    race.profile.warlord = 1;
    race.profile.stealthy_ships = 1;
    race.profile.trans_dimensional = 1;
    s_player expected = race;
    mutate_fallback(expected);

    // Modulo 6 the first ten values give only 0, 1 and 5, the cases that test a trait. The spare 2
    // would pick a case that holds without condition.
    ScriptedRandom random{0, 1, 5, 6, 7, 11, 12, 13, 17, 18, 2};
    make_mutate(race, random);
    EXPECT_EQ(random.taken(), 10u);
    EXPECT_EQ(random.left(), 1u);
    expect_record(race, expected);
}

// ---- Sums at the ends of the signed byte ----------------------------------

TEST(AdjusterSums, StopAtTheEndsOfTheSignedByte) {
    struct SumCase {
        const char* what;
        void (*adjust)(s_player&, Random&);
        int draw;
        void (*setup)(s_player&);
        // Looks only at the fields whose sum reaches the limit; the rest of the record is covered
        // by the table tests.
        void (*check)(const s_player&);
    };
    const SumCase cases[] = {
        {"repulsive defense 100 + 70", make_repulsive, 3,
         [](s_player& p) {
             // 100 + 70 = 170 stops at 127; kept in eight bits it would have become -86.
             p.profile.ship_attack = -20;
             p.profile.ship_defense = 100;
         },
         [](const s_player& p) { EXPECT_EQ(p.profile.ship_defense, 127); }},
        {"repulsive ground combat -125 - 10", make_repulsive, 9,
         [](s_player& p) { p.profile.ground_combat_bonus = -125; },
         [](const s_player& p) { EXPECT_EQ(p.profile.ground_combat_bonus, -128); }},
        {"repulsive attack -120 - 20", make_repulsive, 9,
         [](s_player& p) {
             // Ground combat at -10 sends the price to attack, and -120 is not the -20 that blocks
             // the case. The sum of -140 stops at -128 instead of wrapping to 116.
             p.profile.ground_combat_bonus = -10;
             p.profile.ship_attack = -120;
         },
         [](const s_player& p) { EXPECT_EQ(p.profile.ship_attack, -128); }},
        {"mutate mirror defense 100 + 50", make_mutate, 2,
         [](s_player& p) { p.evolutionary_upgrade.ship_defense = 100; },
         [](const s_player& p) { EXPECT_EQ(p.evolutionary_upgrade.ship_defense, 127); }},
        {"mutate mirror attack 127 + 50", make_mutate, 3, [](s_player& p) { p.evolutionary_upgrade.ship_attack = 127; },
         [](const s_player& p) { EXPECT_EQ(p.evolutionary_upgrade.ship_attack, 127); }},
        {"mutate mirror attack 120 + 30, defense 110 + 25", make_mutate, 4,
         [](s_player& p) {
             // Both sums of case 4 pass the end, 150 and 135, so each field has to be limited on
             // its own.
             p.evolutionary_upgrade.ship_attack = 120;
             p.evolutionary_upgrade.ship_defense = 110;
         },
         [](const s_player& p) {
             EXPECT_EQ(p.evolutionary_upgrade.ship_attack, 127);
             EXPECT_EQ(p.evolutionary_upgrade.ship_defense, 127);
         }},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.what);
        s_player race = base_race();
        c.setup(race);
        // A single value, so the setup must make the case hold at the first draw.
        ScriptedRandom random{c.draw};
        c.adjust(race, random);
        EXPECT_EQ(random.taken(), 1u);
        c.check(race);
    }
}

TEST(AdjusterSums, DefenseRaisedByAllThreeAdjustersEndsAt127NotAMalus) {
    s_player race = base_race();
    race.profile.ship_attack = -20;
    // One script feeds the three adjusters in turn, one value each: case 3 of 5, case 3 of 10 and
    // case 2 of 6.
    ScriptedRandom random{3, 3, 2};
    make_impossible(race, random);
    EXPECT_EQ(race.profile.ship_defense, 25);
    make_repulsive(race, random);
    EXPECT_EQ(race.profile.ship_defense, 95);
    // make_mutate adds to the mirror, not to the profile, so the raised defense is carried over by
    // hand. From 95 the sum is 145 and stops at 127; from the base mirror's 46 it would only reach
    // 96 and not test the limit.
    race.evolutionary_upgrade.ship_defense = race.profile.ship_defense;
    make_mutate(race, random);
    EXPECT_EQ(race.evolutionary_upgrade.ship_defense, 127);
    EXPECT_EQ(random.taken(), 3u);
}

}  // namespace
}  // namespace korvane
