/*
 * Runs leader_pass on a table of leaders with scripted random values and compares the whole table,
 * byte by byte, with the table it should become. Most tests fill the table with varied_leaders,
 * set the few fields they need, copy it to a wanted table, change only the expected fields there
 * and then run the pass. The script must hold its values in the exact order the pass asks for
 * them: a coin per skill stage, two five-way draws if that stage runs, coins for single leaders,
 * and last the coin for the name. Counts of taken or left values catch a draw too many or too few.
 */
#include "rewrite/leader_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "savegame/record.h"
#include "support/record_bytes.h"
#include "support/scripted_random.h"

namespace korvane {
namespace {

using test_support::ScriptedRandom;

// Leaders whose every byte carries a varied value, so that a byte the pass
// should leave alone but changes shows up; skills, applications and type
// start empty and each test sets what it needs.
LeaderTable varied_leaders() {
    LeaderTable leader;
    for (std::size_t i = 0; i < leader.size(); ++i) {
        auto image = image_of(leader[i]);
        // The start value shifts by 31 per leader and the value by 7 per byte, modulo 256, so
        // neighbouring bytes and neighbouring leaders differ: leader 0 begins 1, 8, 15 and leader
        // 1 begins 32, 39, 46.
        for (std::size_t b = 0; b < image.size(); ++b) image[b] = static_cast<std::byte>((i * 31 + b * 7 + 1) & 0xFF);
        // These fields are set after the byte fill, which would otherwise overwrite them. With
        // type 0, no skill bits and a first application of 0, a leader is passed over by all three
        // stages and by the lock, so it takes no coin and a script depends only on the leaders a
        // test sets up.
        leader[i].type = 0;
        leader[i].general_skills = 0;
        leader[i].special_skills = 0;
        leader[i].tech_application = {0, 0, 0};
    }
    return leader;
}

// Every application kept, but 0 and the given ones.
TechTable table_removing(std::initializer_list<int> removed) {
    TechTable tech;
    tech.fill(1);
    // Application 0 marks an empty slot and has to count as removed; that is how the lock closes
    // an empty middle slot, turning {5, 0, 7} into {5, 7, 0}.
    tech[0] = 0;
    for (int a : removed) tech[static_cast<std::size_t>(a)] = 0;
    return tech;
}

RunState run_with(bool apply_tech_lock, bool reroll_leaders, TechTable tech = table_removing({})) {
    // The pass reads just these two switches and the technology table from the state, so the other
    // members can stay as RunState leaves them.
    RunState state;
    state.settings.apply_tech_lock = apply_tech_lock;
    state.settings.reroll_leaders = reroll_leaders;
    state.tech = tech;
    return state;
}

void expect_same_records(const LeaderTable& got, const LeaderTable& want) {
    for (std::size_t i = 0; i < got.size(); ++i) {
        // EXPECT rather than ASSERT lets the loop go on, so one run reports each leader that
        // differs and not just the first.
        EXPECT_EQ(test_support::differences(got[i], want[i]), "") << "leader " << i << " differs at these offsets";
    }
}

// Raw values that the scripted source hands out: a coin of 0 or 1, and a
// five-way draw of k, each hidden in a larger value to prove the remainder.
constexpr int coin(int c) { return 40 + c; }
// 35 is a multiple of 5 and 40 is even, so five(3) is 38 and leaves 3, while coin(1) is 41 and
// leaves 1.
constexpr int five(int k) { return 35 + k; }
// The pass tosses the name coin last whatever the settings are, so even a run with lock and
// re-roll off needs this one value. A 1 leaves the name of leader 65 alone.
constexpr int no_rename = coin(1);

// ---- Technology lock -----------------------------------------------------------

struct LockCase {
    const char* what;
    std::array<std::uint8_t, 3> read;
    // Worked from the last slot to the first: {3, 20, 40} loses 40 and becomes {3, 20, 0}, 20
    // stays, then 3 is removed and the rest moves up to {20, 0, 0}. A first entry of 0 stops the
    // lock before it looks at the others, so {0, 9, 11} keeps two removed numbers.
    std::array<std::uint8_t, 3> locked;
};

// With 3, 9, 11 and 40 removed.
const std::vector<LockCase> lock_cases = {
    {"all three removed", {3, 9, 11}, {0, 0, 0}},
    {"first removed, the others move up", {3, 20, 30}, {20, 30, 0}},
    {"middle removed", {20, 9, 30}, {20, 30, 0}},
    {"last removed", {20, 30, 11}, {20, 30, 0}},
    {"first and last removed", {3, 20, 40}, {20, 0, 0}},
    {"nothing removed", {20, 30, 50}, {20, 30, 50}},
    {"an empty middle slot closes up", {5, 0, 7}, {5, 7, 0}},
    {"an empty first slot leaves the leader untouched", {0, 9, 11}, {0, 9, 11}},
    {"an empty first slot with kept entries", {0, 20, 30}, {0, 20, 30}},
    {"numbers past the table are kept", {212, 255, 3}, {212, 255, 0}},
    {"a kept number past the table moves up", {3, 250, 40}, {250, 0, 0}},
    {"the last number in the table is looked up", {211, 40, 0}, {211, 0, 0}},
};

// One leader per case, spread over the table so the last leaders are covered.
LeaderTable leaders_for(const std::vector<LockCase>& cases) {
    LeaderTable leader = varied_leaders();
    // Twelve cases six apart use leaders 0 to 66. A new case moves the highest index up by 6,
    // which must still lie inside the table.
    for (std::size_t k = 0; k < cases.size(); ++k) leader[k * 6].tech_application = cases[k].read;
    return leader;
}

TEST(LeaderPassTechLock, RemovedApplicationsLeaveAndTheRestPackToTheFront) {
    TechTable tech = table_removing({3, 9, 11, 40});
    tech[211] = 1;
    LeaderTable leader = leaders_for(lock_cases);
    // Copied before the pass runs, so it differs from the input only by the entries set next, and
    // a change to some other byte or leader fails the comparison.
    LeaderTable want = leader;
    for (std::size_t k = 0; k < lock_cases.size(); ++k) want[k * 6].tech_application = lock_cases[k].locked;

    ScriptedRandom random{no_rename};
    leader_pass(leader, run_with(true, false, tech), random);

    for (std::size_t k = 0; k < lock_cases.size(); ++k) {
        // The check per case comes first so that a failure names its case; the full comparison
        // afterwards covers the leaders between the cases.
        SCOPED_TRACE(lock_cases[k].what);
        EXPECT_EQ(leader[k * 6].tech_application, lock_cases[k].locked);
    }
    expect_same_records(leader, want);
    EXPECT_EQ(random.taken(), 1u);  // the lock takes no random values
}

TEST(LeaderPassTechLock, LastApplicationOfTheTableCanBeRemoved) {
    LeaderTable leader = varied_leaders();
    // 211 is the last number the table can look up and 212 the first past it, which counts as
    // kept. An upper limit off by one in either direction would leave 211 in place or drop 212.
    leader[66].tech_application = {211, 212, 0};
    ScriptedRandom random{no_rename};
    leader_pass(leader, run_with(true, false, table_removing({211})), random);
    EXPECT_EQ(leader[66].tech_application, (std::array<std::uint8_t, 3>{212, 0, 0}));
}

TEST(LeaderPassTechLock, LockSwitchedOffKeepsEveryApplicationAsRead) {
    LeaderTable leader = leaders_for(lock_cases);
    const LeaderTable want = leader;
    ScriptedRandom random{no_rename};
    leader_pass(leader, run_with(false, false, table_removing({3, 9, 11, 40})), random);
    expect_same_records(leader, want);
    EXPECT_EQ(random.taken(), 1u);
}

// ---- Skill re-roll --------------------------------------------------------------

constexpr std::array<std::uint32_t, 5> general_one = {0x0001, 0, 0x0400, 0x1000, 0x4000};
// The tables are written out again because those of the pass sit in an unnamed namespace; an entry
// changed there must be changed here too. Index 1 is 0 in both general tables, so a skill moved by
// that draw is lost. Neither general table contains bits 4, 5, 8 or 9, so a skill moved in stage A
// is not picked up again in stage B.
constexpr std::array<std::uint32_t, 5> general_two = {0x0002, 0, 0x0800, 0x2000, 0x8000};
constexpr std::array<std::uint32_t, 5> special_one = {0x0001, 0x0004, 0x0040, 0x0100, 0x4000};
constexpr std::array<std::uint32_t, 5> special_two = {0x0002, 0x0008, 0x0080, 0x0200, 0x8000};

// Bits above the low sixteen that no stage may touch.
constexpr std::uint32_t high_bits = 0xA5C30000;

TEST(LeaderPassSkills, StageAMovesBits8And9OfATypeZeroLeaderToTheDrawnSkills) {
    for (int one = 0; one < 5; ++one) {
        // Five runs reach each entry of both tables, and the two indexes differ except at 2, so
        // swapped draws would show. With one at 0 and two at 4 the leader gets 0x0001 and 0x8000;
        // swapped, it would get 0x4000 and 0x0002.
        const int two = 4 - one;
        SCOPED_TRACE("one drawn as " + std::to_string(one));
        LeaderTable leader = varied_leaders();
        leader[3].general_skills = high_bits | 0x0300 | 0x0004;  // bit 2 is no stage's business
        LeaderTable want = leader;
        want[3].general_skills = high_bits | 0x0004 | general_one[one] | general_two[two];

        // Stage A; stages B and C skipped; no rename.
        ScriptedRandom random{coin(0), five(one), five(two), coin(1), coin(1), no_rename};
        leader_pass(leader, run_with(false, true), random);

        expect_same_records(leader, want);
        EXPECT_EQ(random.left(), 0u);  // a type-0 leader takes no coin of its own
    }
}

TEST(LeaderPassSkills, StageBMovesBits4And5OfATypeZeroLeaderToTheDrawnSkills) {
    for (int one = 0; one < 5; ++one) {
        const int two = (one + 2) % 5;
        SCOPED_TRACE("one drawn as " + std::to_string(one));
        LeaderTable leader = varied_leaders();
        leader[0].general_skills = high_bits | 0x0030;
        // Has bit 4 but not bit 5, so it may gain only the first drawn skill; when that draw is 1
        // it ends with no general skill at all.
        leader[66].general_skills = 0x0010;
        LeaderTable want = leader;
        want[0].general_skills = high_bits | general_one[one] | general_two[two];
        want[66].general_skills = general_one[one];

        // The first coin of 1 skips stage A, which then takes no five-way draws, so the next value
        // is already the coin of stage B.
        ScriptedRandom random{coin(1), coin(0), five(one), five(two), coin(1), no_rename};
        leader_pass(leader, run_with(false, true), random);

        expect_same_records(leader, want);
        EXPECT_EQ(random.left(), 0u);
    }
}

TEST(LeaderPassSkills, StageCMovesSpecialBits4And5OfTypeZeroLeadersOnly) {
    for (int one = 0; one < 5; ++one) {
        // The indexes never match here, so each run tells the two draws apart: with one at 2, two
        // is 0, and leader 7 gets 0x0040 and 0x0002 while leader 9 gets just 0x0002.
        const int two = (one + 3) % 5;
        SCOPED_TRACE("one drawn as " + std::to_string(one));
        LeaderTable leader = varied_leaders();
        leader[7].special_skills = high_bits | 0x0030;
        leader[8].special_skills = 0x0030;  // another type: not moved, and no coin
        leader[8].type = 2;
        leader[9].special_skills = 0x0020;
        LeaderTable want = leader;
        want[7].special_skills = high_bits | special_one[one] | special_two[two];
        want[9].special_skills = special_two[two];

        ScriptedRandom random{coin(1), coin(1), coin(0), five(one), five(two), no_rename};
        leader_pass(leader, run_with(false, true), random);

        expect_same_records(leader, want);
        EXPECT_EQ(random.left(), 0u);
    }
}

struct OtherTypeCase {
    const char* what;
    // Tossed in this order, bit 8 before bit 9; a 1 sends the skill to the special set and a 0 to
    // the drawn general skill.
    int coin_bit8, coin_bit9;
    std::uint32_t general, special;
};

TEST(LeaderPassSkills, LeaderOfAnotherTypeCanTradeGeneralBitsForSpecialBits6And7) {
    // one drawn as 0x1000, two as 0x2000.
    const std::vector<OtherTypeCase> cases = {
        {"both coins 1: both moved to special skills", 1, 1, high_bits, 0x00C0},
        {"both coins 0: both moved to the drawn general skills", 0, 0, high_bits | 0x3000, 0},
        {"bit 8 to special, bit 9 to general", 1, 0, high_bits | 0x2000, 0x0040},
        {"bit 8 to general, bit 9 to special", 0, 1, high_bits | 0x1000, 0x0080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LeaderTable leader = varied_leaders();
        // A negative type shows that the rule asks for any type other than 0, not for a type above
        // 0.
        leader[12].type = -3;
        leader[12].general_skills = high_bits | 0x0300;
        // Both masks are drawn once for the stage before the first leader is visited, so the two
        // leader coins follow them. The two coins after those skip stages B and C.
        ScriptedRandom random{coin(0),           five(3), five(3), coin(c.coin_bit8),
                              coin(c.coin_bit9), coin(1), coin(1), no_rename};
        leader_pass(leader, run_with(false, true), random);
        EXPECT_EQ(static_cast<std::uint32_t>(leader[12].general_skills), c.general);
        EXPECT_EQ(static_cast<std::uint32_t>(leader[12].special_skills), c.special);
        EXPECT_EQ(random.left(), 0u);
    }
}

TEST(LeaderPassSkills, StageBGivesLeadersOfAnotherTypeTheSameSpecialBits6And7) {
    LeaderTable leader = varied_leaders();
    leader[1].type = 1;
    leader[1].general_skills = 0x0030;
    // The draws select 0x0400 and 0x0800, but both leader coins are 1, so neither mask is used;
    // the special bits are fixed and do not depend on the draws.
    ScriptedRandom random{coin(1), coin(0), five(2), five(2), coin(1), coin(1), coin(1), no_rename};
    leader_pass(leader, run_with(false, true), random);
    EXPECT_EQ(static_cast<std::uint32_t>(leader[1].general_skills), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(leader[1].special_skills), 0x00C0u);
    EXPECT_EQ(random.left(), 0u);
}

TEST(LeaderPassSkills, TopMaskSetsBit15AndNoHigherBit) {
    // A top mask widened from a signed 16-bit value would be 0xFFFF8000 and set the high half,
    // which the first and third values reveal. The second, with the high half full, reveals a
    // stage that clears those bits.
    for (const std::uint32_t high : {0x00000000u, 0xFFFF0000u, 0x00010000u}) {
        SCOPED_TRACE(high);
        LeaderTable leader = varied_leaders();
        leader[4].general_skills = high | 0x0200;  // stage A, two
        leader[5].general_skills = high | 0x0020;  // stage B, two
        leader[6].special_skills = high | 0x0020;  // stage C, two
        ScriptedRandom random{coin(0), five(1), five(4), coin(0), five(1),
                              five(4), coin(0), five(0), five(4), no_rename};
        leader_pass(leader, run_with(false, true), random);
        EXPECT_EQ(static_cast<std::uint32_t>(leader[4].general_skills), high | 0x8000u);
        EXPECT_EQ(static_cast<std::uint32_t>(leader[5].general_skills), high | 0x8000u);
        EXPECT_EQ(static_cast<std::uint32_t>(leader[6].special_skills), high | 0x8000u);
        EXPECT_EQ(random.left(), 0u);
    }
}

TEST(LeaderPassSkills, ReRollSwitchedOffTakesOnlyTheNameCoin) {
    LeaderTable leader = varied_leaders();
    for (std::size_t i = 0; i < leader.size(); ++i) {
        // Types 0, 1 and 2 take turns and all skill bits are set, so a stage that ran by mistake
        // would find bits to move in each leader it handles.
        leader[i].type = static_cast<std::int8_t>(i % 3);
        leader[i].general_skills = 0xFFFFFFFF;
        leader[i].special_skills = 0xFFFFFFFF;
    }
    LeaderTable want = leader;
    ScriptedRandom random{no_rename};
    leader_pass(leader, run_with(false, false), random);
    expect_same_records(leader, want);
    EXPECT_EQ(random.taken(), 1u);
}

TEST(LeaderPassSkills, RandomValuesComeInStageOrderThenLeaderOrderThenBitOrder) {
    LeaderTable leader = varied_leaders();
    leader[0].type = 1;
    leader[0].general_skills = 0x0300;  // stage A: coins for bit 8 then bit 9
    leader[1].general_skills = 0x0100;  // type 0: no coin
    leader[2].type = 2;
    leader[2].general_skills = 0x0210;  // stage A: coin for bit 9; stage B: coin for bit 4
    leader[5].type = 3;
    leader[5].general_skills = 0x0030;   // stage B: coins for bit 4 then bit 5
    leader[10].special_skills = 0x0030;  // stage C, type 0
    leader[11].type = 1;
    leader[11].special_skills = 0x0030;  // stage C passes over other types
    leader[66].type = -1;
    leader[66].general_skills = 0x0100;  // stage A: the last coin of the stage

    const std::vector<int> values = {
        coin(0),   five(2), five(3),           // stage A: one 0x0400, two 0x2000
        coin(1),   coin(0), coin(1), coin(0),  // leader 0 bit 8, bit 9; leader 2 bit 9; leader 66 bit 8
        coin(0),   five(0), five(4),           // stage B: one 0x0001, two 0x8000
        coin(0),   coin(1), coin(0),           // leader 2 bit 4; leader 5 bit 4, bit 5
        coin(0),   five(3), five(1),           // stage C: one 0x0100, two 0x0008
        no_rename,
    };
    // Leader 2 shows both stages at work: in stage A a coin of 1 trades bit 9 for special 0x0080,
    // leaving 0x0010, and in stage B a coin of 0 turns bit 4 into 0x0001. Leader 10 gets 0x0100
    // and 0x0008, together 0x0108.
    LeaderTable want = leader;
    want[0].general_skills = 0x2000;
    want[0].special_skills = 0x0040;
    want[1].general_skills = 0x0400;
    want[2].general_skills = 0x0001;
    want[2].special_skills = 0x0080;
    want[5].general_skills = 0x8000;
    want[5].special_skills = 0x0040;
    want[10].special_skills = 0x0108;
    want[66].general_skills = 0x0400;

    ScriptedRandom random{values};
    leader_pass(leader, run_with(false, true), random);

    expect_same_records(leader, want);
    // Three values open each of the three stages, four leader coins fall in stage A and three in
    // stage B, and the name coin makes 17.
    EXPECT_EQ(random.taken(), 17u);
    EXPECT_EQ(random.left(), 0u);
}

TEST(LeaderPassSkills, SkippedStagesTakeOnlyTheirCoin) {
    LeaderTable leader = varied_leaders();
    leader[3].type = 1;
    leader[3].general_skills = 0x0330;  // bits 8 and 9 stay: stage A does not take place
    leader[4].special_skills = 0x0010;  // stays: stage C does not take place
    LeaderTable want = leader;
    want[3].general_skills = 0x0300 | 0x0400;  // bit 4 to one, bit 5 to special bit 7
    want[3].special_skills = 0x0080;

    // Stage A is skipped, stage B draws 0x0400 and 0, then the coins 0 and 1 send bit 4 to 0x0400
    // and bit 5 to special bit 7. The last two coins skip stage C and the renaming.
    ScriptedRandom random{coin(1), coin(0), five(2), five(1), coin(0), coin(1), coin(1), coin(1)};
    leader_pass(leader, run_with(false, true), random);

    expect_same_records(leader, want);
    EXPECT_EQ(random.left(), 0u);
}

// ---- Fixed name -----------------------------------------------------------------

TEST(LeaderPassName, CoinOf0WritesUlvekOverTheFirstSixBytesOfLeader65Only) {
    for (const bool leaders : {false, true}) {
        SCOPED_TRACE(static_cast<int>(leaders));
        LeaderTable leader = varied_leaders();
        // A known filler makes the end of the write visible: the zero must land at index 5 and the
        // filler must survive from index 6 on.
        for (auto& b : leader[65].name) b = 'x';
        LeaderTable want = leader;
        const char ulvek[] = "Ulvek";
        // Six bytes are the five letters and the closing zero.
        std::memcpy(want[65].name.data(), ulvek, 6);

        std::vector<int> values;
        // With the re-roll on, three stage coins come before the name coin; all are 1, so the
        // stages change nothing and only the place of the name coin in the sequence differs.
        if (leaders) values = {coin(1), coin(1), coin(1)};
        values.push_back(coin(0));
        ScriptedRandom random{values};
        leader_pass(leader, run_with(true, leaders), random);

        expect_same_records(leader, want);
        EXPECT_EQ(leader[65].name[5], 0);
        EXPECT_EQ(leader[65].name[6], 'x');
        EXPECT_EQ(random.left(), 0u);
    }
}

TEST(LeaderPassName, CoinOf1KeepsEveryName) {
    LeaderTable leader = varied_leaders();
    const LeaderTable want = leader;
    ScriptedRandom random{no_rename};
    leader_pass(leader, run_with(false, false), random);
    expect_same_records(leader, want);
}

}  // namespace
}  // namespace korvane
