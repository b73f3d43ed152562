/*
 * Checks the table in which 0 marks a removed application and 1 a kept one. Seeded generators test
 * what holds whatever is drawn, while a scripted one forces the same choice on each pick, so exact
 * counts can be asserted. The last two tests fill tables by hand, to check take_out_for_settings
 * and is_removed apart from the draw.
 */
#include "rewrite/tech_lock.h"

#include <gtest/gtest.h>

#include <set>

#include "support/scripted_random.h"

namespace korvane {
namespace {

// Starts at 1 because entry 0 is 0 in a built table and would add one to each count.
int removed_count(const TechTable& t) {
    int n = 0;
    for (std::size_t a = 1; a < t.size(); ++a) n += t[a] == 0;
    return n;
}

TEST(TechTable, TakesSixtySixDrawsAndAlwaysRemovesZeroEightAndHundredNine) {
    for (std::uint16_t seed : {0, 1, 7, 999, 65535}) {
        Random r(seed);
        const TechTable t = build_tech_table(r);
        EXPECT_EQ(r.taken(), 66u);
        EXPECT_EQ(t[0], 0);
        EXPECT_EQ(t[8], 0);
        EXPECT_EQ(t[109], 0);
        // The 43 full picks remove one application each and 109 goes too, giving 44; 8 may itself
        // be a pick's choice, so it cannot raise the minimum. At most, 66 picks and both fixed
        // removals give 68.
        EXPECT_GE(removed_count(t), 44);
        EXPECT_LE(removed_count(t), 68);
        for (std::int8_t v : t) EXPECT_TRUE(v == 0 || v == 1);
    }
}

TEST(TechTable, ApplicationsNamedByNoPickStay) {
    // The picks offer 43 * 3 + 18 * 2 + 5 = 170 names; with 109 and these 40, that accounts for
    // applications 1 to 211.
    const std::set<int> never = {30,  32,  40,  41,  42,  45,  47,  58,  63,  65,  69,  77,  92,  100,
                                 101, 103, 119, 120, 121, 123, 125, 145, 150, 153, 157, 165, 166, 167,
                                 168, 187, 189, 201, 204, 205, 206, 207, 208, 209, 210, 211};
    for (std::uint16_t seed = 0; seed < 50; ++seed) {
        Random r(seed);
        const TechTable t = build_tech_table(r);
        for (int a : never) EXPECT_EQ(t[static_cast<std::size_t>(a)], 1) << a;
    }
}

// Every pick taking its first, second or third choice in turn pins the list down.
TEST(TechTable, EachPickRemovesTheChosenApplication) {
    struct Case {
        int choice;
        int removed;  // applications 1..211 removed
        std::vector<int> gone, kept;
    };
    const Case cases[] = {
        // First choices: 43 full picks and the 23 picks that start with 0 name
        // nothing; 8 and 109 are removed anyway.
        {0, 43 + 2, {13, 22, 46, 6, 8, 109, 170, 37}, {61, 87, 163, 7, 52, 54, 75}},
        // Second choices: 43 full picks, 18 single-zero picks, 5 double-zero picks name nothing.
        {1, 43 + 18 + 1 + 1, {61, 56, 7, 8, 52, 109}, {163, 183, 6, 54}},
        // Third choices: every pick names an application; 8 is the third of (6, 7, 8).
        {2, 66 + 1, {87, 163, 183, 8, 54, 109, 129}, {61, 7, 52}},
    };
    for (const auto& c : cases) {
        test_support::ScriptedRandom r(std::vector<int>(66, c.choice));
        const TechTable t = build_tech_table(r);
        EXPECT_EQ(r.left(), 0u);
        EXPECT_EQ(removed_count(t), c.removed) << c.choice;
        for (int a : c.gone) EXPECT_TRUE(is_removed(t, a)) << c.choice << " " << a;
        for (int a : c.kept) EXPECT_FALSE(is_removed(t, a)) << c.choice << " " << a;
    }
}

TEST(TechTable, RemovingTheRaidsTakesOutTheirApplicationAlone) {
    for (const bool raids_removed : {false, true}) {
        SCOPED_TRACE(raids_removed);
        TechTable drawn;
        drawn.fill(application_kept);
        // A removal made by the draw, which must survive whichever way the setting stands.
        drawn[3] = 0;
        TechTable t = drawn;
        Settings settings;
        settings.remove_xenon_raids = raids_removed;
        take_out_for_settings(t, settings);
        TechTable expected = drawn;
        if (raids_removed) expected[52] = 0;
        EXPECT_EQ(t, expected);
    }
}

TEST(TechTable, NumbersPastTheTableAreNeverRemoved) {
    TechTable t;
    // With 0 in every entry, a false answer below can come only from the range check.
    t.fill(0);
    EXPECT_TRUE(is_removed(t, 211));
    EXPECT_FALSE(is_removed(t, 212));
    EXPECT_FALSE(is_removed(t, 255));
    EXPECT_FALSE(is_removed(t, -1));
}

}  // namespace
}  // namespace korvane
