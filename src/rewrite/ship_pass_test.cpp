/*
 * Runs the ship count check and the three removal loops on tables built in memory, and compares
 * whole records as well as counts. Most tests start from varied_ships, change the owners and names
 * that matter, and call ship_pass with a state from run_with. The location field serves as a tag
 * that tells which record ended up at a position, since the pass never writes it. The last group
 * checks every position of the table against expected_loop, a separate model of one removal loop
 * applied three times in the order the pass uses.
 */
#include "rewrite/ship_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "savegame/record.h"
#include "savegame/text.h"

namespace korvane {
namespace {

// With the defaults both settings are off and each slot maps to itself, so just the owner loop
// runs and ships leave only through players_in_play. Tests switch on a setting to bring in the
// guardian or the monster loop before it.
RunState run_with(std::int8_t players_in_play, SlotTable slot_of_old = identity_slots, bool rename_orion = false,
                  bool remove_monsters = false) {
    RunState state;
    state.players_in_play = players_in_play;
    state.slot_of_old = slot_of_old;
    state.settings.rename_orion = rename_orion;
    state.settings.remove_monsters = remove_monsters;
    return state;
}

// Ships whose every byte carries a varied value, each marked by its position
// in `location`, with a plain name and a player owner that stays in play.
HeldShips varied_ships() {
    HeldShips ship;
    for (std::size_t p = 0; p < ship.size(); ++p) {
        auto image = image_of(ship[p]);
        // Each byte depends on the position and the offset: record 0 starts 3, 8, 13 and record 1
        // starts 16, 21, 26. Multiples of 13 do not repeat modulo 256 within the table, so a
        // patterned byte differs between any two records and a wrong copy shows in a byte
        // comparison.
        for (std::size_t b = 0; b < image.size(); ++b) image[b] = static_cast<std::byte>((p * 13 + b * 5 + 3) & 0xFF);
        set_text(ship[p].d.name, "Scout");
        // The tag must equal the starting position, because later checks read it to learn where a
        // record came from after the moves.
        ship[p].location = static_cast<std::int16_t>(p);
        ship[p].owner = 0;
        ship[p].d.previous_owner = 0;
    }
    return ship;
}

// Clears the field first so that no letters of the earlier name follow the new one. The copy is
// cut to the field size, so a name as long as the field is stored without a closing zero, and a
// zero inside the string is copied like any other character.
void set_name(s_ship_data& ship, const std::string& name) {
    ship.d.name.fill(0);
    std::memcpy(ship.d.name.data(), name.data(), std::min(name.size(), ship.d.name.size()));
}

// Compares all bytes instead of chosen fields, so a stray write anywhere in a record fails the
// test.
bool same_bytes(const s_ship_data& a, const s_ship_data& b) { return std::memcmp(&a, &b, sizeof(s_ship_data)) == 0; }

void expect_same_ships(const HeldShips& got, const HeldShips& want) {
    for (std::size_t p = 0; p < got.size(); ++p) EXPECT_TRUE(same_bytes(got[p], want[p])) << "position " << p;
}

// ---- Count check ---------------------------------------------------------------

TEST(ShipCountCheck, AtMost88ShipsPass) {
    // 88 is the largest count that passes. The comparison is signed, so negative counts down to
    // the lowest 16-bit value pass too and are left for the pass to ignore.
    for (const std::int16_t n :
         {std::int16_t{88}, std::int16_t{1}, std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}}) {
        EXPECT_FALSE(check_ship_count(n).has_value()) << n;
    }
}

TEST(ShipCountCheck, MoreThan88ShipsStopTheRunWithTheCountShown) {
    // 89 is the first count refused and 32767 the largest the type can hold.
    for (const auto& [n, shown] : std::vector<std::pair<std::int16_t, std::string>>{{89, "89"}, {32767, "32767"}}) {
        const Outcome stop = check_ship_count(n);
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(std::get<CheckStop>(*stop).printed,
                  " n_ships = " + shown + " \n At the start of a game there should be no more than 88!!! \n");
        EXPECT_TRUE(std::holds_alternative<CheckStop>(*stop));  // the run ends it with the fatal text
    }
}

// ---- Which ships go -------------------------------------------------------------

TEST(ShipPass, CountOfZeroOrLessExaminesNothing) {
    HeldShips ship = varied_ships();
    for (std::size_t p = 0; p < ship.size(); ++p) {
        // Every one of them would go, or move, if it were examined.
        ship[p].owner = static_cast<std::int8_t>(p % 3 == 0 ? 7 : 9 + p % 4);
        // Every loop has something to act on here: positions divisible by 3 hold slot 7, which the
        // table below sends to slot 1; those with remainder 1 are guardians; those with remainder
        // 2 are monsters with owners from 9 to 12.
        if (p % 3 == 1) set_name(ship[p], "Guardian");
    }
    const HeldShips want = ship;
    const SlotTable reversed = {0, 7, 6, 5, 4, 3, 2, 1};
    for (const std::int16_t n : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-300}}) {
        HeldShips got = ship;
        std::int16_t ship_n = n;
        ship_pass(got, ship_n, run_with(2, reversed, true, true));
        // The walk compares position 0 with the count and stops at once, then writes the same
        // count back, so a negative count comes out negative and is not raised to zero.
        EXPECT_EQ(ship_n, n);
        expect_same_ships(got, want);
    }
}

// Owners 12 and 1 show that the name alone decides. After ship 0 goes, ship 1 sits at position 0
// and stays; ship 2 is then found at position 1 and goes, which brings ship 3 there.
TEST(ShipPass, GuardianLoopRemovesGuardiansOfAnyOwner) {
    HeldShips ship = varied_ships();
    set_name(ship[0], "Guardian");
    ship[0].owner = 12;
    set_name(ship[2], "Guardian");
    ship[2].owner = 1;
    std::int16_t ship_n = 4;
    ship_pass(ship, ship_n, run_with(8, identity_slots, true, false));
    EXPECT_EQ(ship_n, 2);
    EXPECT_EQ(ship[0].location, 1);
    EXPECT_EQ(ship[1].location, 3);
}

// Owner 12 lies in the monster range, so it is the name that spares ship 1. With rename_orion off
// the guardian loop does not run, and nothing else takes the ship.
TEST(ShipPass, GuardianSurvivesTheMonsterLoop) {
    HeldShips ship = varied_ships();
    set_name(ship[1], "Guardian");
    ship[1].owner = 12;
    ship[2].owner = 9;  // an ordinary monster
    std::int16_t ship_n = 3;
    ship_pass(ship, ship_n, run_with(8, identity_slots, false, true));
    ASSERT_EQ(ship_n, 2);
    EXPECT_EQ(ship[0].location, 0);
    EXPECT_EQ(ship[1].location, 1);
    EXPECT_EQ(ship[1].owner, 12);  // the owner loop leaves monster owners alone
}

TEST(ShipPass, OnlyTheExactNameGuardianCounts) {
    struct NameCase {
        std::string name;
        bool guardian;
    };
    // The second name is built with an explicit length of 13, because a string made from the bare
    // literal would end at the inner zero and lose the letters meant to follow it.
    const std::vector<NameCase> cases = {
        {"Guardian", true},   {std::string("Guardian\0xyzw", 13), true},  // bytes after the zero do not count
        {"Guardians", false}, {"guardian", false},
        {"GUARDIAN", false},  {"Guardia", false},
        {" Guardian", false}, {"GuardianGuardian", false},  // fills the field, no zero
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        HeldShips ship = varied_ships();
        set_name(ship[0], c.name);
        // Owner 10 is a monster owner and no player slot. The owner loop therefore ignores the
        // ship, and the resulting count depends on the name test alone.
        ship[0].owner = 10;
        std::int16_t ship_n = 1;
        ship_pass(ship, ship_n, run_with(8, identity_slots, true, false));  // Guardian loop only
        EXPECT_EQ(ship_n, c.guardian ? 0 : 1);

        // A fresh table is needed, since the first run may have moved records down over position
        // 0. The expected count is the reverse of the one above: the name that the guardian loop
        // takes is the one the monster loop spares.
        HeldShips monsters = varied_ships();
        set_name(monsters[0], c.name);
        monsters[0].owner = 10;
        ship_n = 1;
        ship_pass(monsters, ship_n, run_with(8, identity_slots, false, true));  // monster loop only
        EXPECT_EQ(ship_n, c.guardian ? 1 : 0);
    }
}

TEST(ShipPass, MonsterLoopTakesOwnersFrom9UpAndOnlyWhenAskedFor) {
    HeldShips ship = varied_ships();
    // Owners 9, 127 and 10 at positions 0, 2 and 4 go. Owner 8 is just below the monster range, -1
    // is negative and 3 is a player, so positions 1, 3 and 5 remain in that order.
    const std::array<std::int8_t, 6> owners = {9, 8, 127, -1, 10, 3};
    for (std::size_t p = 0; p < owners.size(); ++p) ship[p].owner = owners[p];
    const HeldShips as_read = ship;

    std::int16_t ship_n = 6;
    ship_pass(ship, ship_n, run_with(8, identity_slots, false, true));
    ASSERT_EQ(ship_n, 3);
    EXPECT_EQ(ship[0].location, 1);
    EXPECT_EQ(ship[1].location, 3);
    EXPECT_EQ(ship[2].location, 5);

    HeldShips kept = as_read;
    ship_n = 6;
    ship_pass(kept, ship_n, run_with(8, identity_slots, false, false));
    EXPECT_EQ(ship_n, 6);
    for (std::size_t p = 0; p < owners.size(); ++p) EXPECT_EQ(kept[p].owner, owners[p]) << p;
}

TEST(ShipPass, ShipsFollowTheirOwnersAndLeaveWithDroppedSlots) {
    const SlotTable lookup = {0, 3, 1, 2, 7, 5, 6, 4};
    HeldShips ship = varied_ships();
    for (std::size_t p = 0; p < 8; ++p) {
        ship[p].owner = static_cast<std::int8_t>(p);
        // 50 is no slot number, so a previous owner that the pass failed to write would stand out.
        ship[p].d.previous_owner = 50;
    }
    std::int16_t ship_n = 8;
    ship_pass(ship, ship_n, run_with(4, lookup));

    // Slots 0 to 3 go to 0, 3, 1 and 2; slots 4 to 7 go to slots out of play.
    ASSERT_EQ(ship_n, 4);
    const std::array<std::int16_t, 4> from = {0, 1, 2, 3};
    // Both owner fields must show the new slot: ship 1 belonged to slot 1, and lookup[1] is 3, so
    // its previous owner becomes 3 as well and not 1.
    const std::array<std::int8_t, 4> owner = {0, 3, 1, 2};
    for (std::size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(ship[p].location, from[p]) << p;
        EXPECT_EQ(ship[p].owner, owner[p]) << p;
        EXPECT_EQ(ship[p].d.previous_owner, owner[p]) << p;
    }
}

TEST(ShipPass, PreviousOwnerIsSetEvenWhenNoSlotMoves) {
    HeldShips ship = varied_ships();
    for (std::size_t p = 0; p < 16; ++p) {
        ship[p].owner = static_cast<std::int8_t>(p % 8);
        // A mapping of each slot to itself leaves the owner as it was, so only the replacement of
        // -7 proves that the field is written without checking for a change.
        ship[p].d.previous_owner = -7;
    }
    std::int16_t ship_n = 16;
    ship_pass(ship, ship_n, run_with(8));
    EXPECT_EQ(ship_n, 16);
    for (std::size_t p = 0; p < 16; ++p) {
        EXPECT_EQ(ship[p].owner, static_cast<std::int8_t>(p % 8)) << p;
        EXPECT_EQ(ship[p].d.previous_owner, static_cast<std::int8_t>(p % 8)) << p;
    }
}

TEST(ShipPass, AllEightSlotsInPlayRemoveNothing) {
    const SlotTable lookup = {0, 7, 6, 5, 4, 3, 2, 1};
    HeldShips ship = varied_ships();
    for (std::size_t p = 0; p < 40; ++p) ship[p].owner = static_cast<std::int8_t>(7 - p % 8);
    std::int16_t ship_n = 40;
    ship_pass(ship, ship_n, run_with(8, lookup));
    EXPECT_EQ(ship_n, 40);
    for (std::size_t p = 0; p < 40; ++p) {
        EXPECT_EQ(ship[p].location, static_cast<std::int16_t>(p));
        // The table is read at the old owner, once per ship. Position 1 starts with owner 6 and
        // gets lookup[6], which is 2; a second lookup would turn it back into 6.
        EXPECT_EQ(ship[p].owner, lookup[7 - p % 8]);
    }
}

TEST(ShipPass, OwnersOutsideThePlayerSlotsAreLeftAlone) {
    const SlotTable lookup = {0, 7, 6, 5, 4, 3, 2, 1};
    HeldShips ship = varied_ships();
    // 8 is the first value past the player slots, and the negative ones would index before the
    // start of the slot table if the range test did not come first.
    const std::array<std::int8_t, 4> owners = {8, -1, -128, 8};
    for (std::size_t p = 0; p < owners.size(); ++p) {
        ship[p].owner = owners[p];
        ship[p].d.previous_owner = 33;
    }
    const HeldShips want = ship;
    std::int16_t ship_n = 4;
    ship_pass(ship, ship_n, run_with(2, lookup));
    EXPECT_EQ(ship_n, 4);
    expect_same_ships(ship, want);
}

TEST(ShipPass, RecordsPastTheCountAreNeverExamined) {
    const SlotTable lookup = {0, 7, 6, 5, 4, 3, 2, 1};
    HeldShips ship = varied_ships();
    for (std::size_t p = 5; p < ship.size(); ++p) {
        // Past the count: any loop that looked at them would remove or move them.
        ship[p].owner = static_cast<std::int8_t>(p % 2 == 0 ? 1 : 11);
        ship[p].d.previous_owner = 44;
        if (p % 3 == 0) set_name(ship[p], "Guardian");
    }
    // The five live ships belong to slot 0, which maps to itself and is in play, so none is
    // removed. Without a removal no record moves, and the whole table must come back byte for
    // byte.
    const HeldShips want = ship;
    std::int16_t ship_n = 5;
    ship_pass(ship, ship_n, run_with(2, lookup, true, true));
    EXPECT_EQ(ship_n, 5);
    expect_same_ships(ship, want);
}

// The count check refuses such counts before the pass runs; should one reach
// it anyway, the walk and the moves stay inside the hundred held records.
TEST(ShipPass, CountBeyondTheHeldRecordsStaysInsideThem) {
    HeldShips kept = varied_ships();
    for (auto& s : kept) s.d.previous_owner = 50;
    // The walk is capped at the table size, so each of the hundred records is visited once.
    // Nothing is removed, and the count is returned as 300.
    std::int16_t ship_n = 300;
    ship_pass(kept, ship_n, run_with(8));
    EXPECT_EQ(ship_n, 300);
    for (std::size_t p = 0; p < kept.size(); ++p) EXPECT_EQ(kept[p].d.previous_owner, 0) << p;  // all examined

    HeldShips dropped = varied_ships();
    for (auto& s : dropped) s.owner = 7;
    ship_n = 300;
    ship_pass(dropped, ship_n, run_with(2));
    // Every removal lowers the count by one while the walk stays at position 0. The last record is
    // never overwritten and keeps being copied down, so there is always a ship of slot 7 to remove
    // until 300 removals bring the count to zero.
    EXPECT_EQ(ship_n, 0);
}

// ---- The record moves ------------------------------------------------------------

// What a ship is made to be in the fixture, and which loop should take it.
enum Kind : char { keep = 'k', guardian = 'g', monster = 'm', dropped = 'd' };

// With the slots mapped to themselves, owners 0 to 2 stay and owners 3 to 7 are dropped.
constexpr std::int8_t players_in_play = 3;
constexpr std::int8_t not_examined_mark = 50;

// The count and the kinds are independent: with an empty kinds string the rest value fills the
// live positions too, which is how the case with all 88 ships removed is written.
struct MoveCase {
    const char* what;
    std::int16_t ship_n;
    std::string kinds;  // kinds of positions 0, 1, ...
    char rest;          // kind of every later position
};

Kind kind_at(const MoveCase& c, std::size_t p) { return static_cast<Kind>(p < c.kinds.size() ? c.kinds[p] : c.rest); }

// Owners and names are chosen so that at most one loop takes each kind. A guardian has a monster's
// owner but is spared by its name, and a dropped ship has a player's owner that only the owner
// loop looks at.
HeldShips ships_for(const MoveCase& c) {
    HeldShips ship = varied_ships();
    for (std::size_t p = 0; p < ship.size(); ++p) {
        s_ship_data& s = ship[p];
        switch (kind_at(c, p)) {
            case keep:
                s.owner = static_cast<std::int8_t>(p % players_in_play);
                break;
            case guardian:
                s.owner = 12;
                set_name(s, "Guardian");
                break;
            case monster:
                s.owner = static_cast<std::int8_t>(9 + p % 5);
                set_name(s, "Hydra");
                break;
            case dropped:
                s.owner = static_cast<std::int8_t>(players_in_play + p % 5);
                set_name(s, "Frigate");
                break;
        }
        // A kept ship already names its owner, so only the moves change it;
        // a record past the count would lose its mark if it were examined.
        const bool live = static_cast<int>(p) < c.ship_n;
        s.d.previous_owner = live ? s.owner : not_examined_mark;
    }
    return ship;
}

// The positions after one loop, written as what became of a removal loop
// over a list: the survivors of positions 0..n-1 close up in order, then
// come the record found at n and, repeated to fill up to n + 1, the record
// found at n + 1. Later positions stay. Entries are original positions.
using Positions = std::array<std::size_t, held_ship_count>;

// Works on original positions, not on ships, and returns the new count. With n = 4 and position 0
// taken, the survivors 1, 2, 3 are followed by 4, then 5 twice. It needs n + 1 to be a valid
// position; the largest count used is 88.
int expected_loop(Positions& at, int n, const MoveCase& c, Kind taken) {
    // The real loop does nothing for such counts, and a negative n must not be used as an index
    // below.
    if (n <= 0) return n;
    std::vector<std::size_t> survivors;
    for (int p = 0; p < n; ++p) {
        // The kind is looked up through the original position, because after an earlier loop a
        // position may hold a record that started elsewhere.
        if (kind_at(c, at[static_cast<std::size_t>(p)]) != taken) survivors.push_back(at[static_cast<std::size_t>(p)]);
    }
    const std::size_t at_n = at[static_cast<std::size_t>(n)];
    const std::size_t at_n1 = at[static_cast<std::size_t>(n) + 1];
    std::size_t p = 0;
    for (const std::size_t s : survivors) at[p++] = s;
    at[p++] = at_n;
    while (p <= static_cast<std::size_t>(n) + 1) at[p++] = at_n1;
    return static_cast<int>(survivors.size());
}

TEST(ShipPassMoves, EveryPositionHoldsWhatTheRemovalsLeaveThere) {
    // Several cases fill the positions past the count with a kind that some loop would take, so
    // looking too far would change the result.
    const std::vector<MoveCase> cases = {
        {"nothing removed", 6, "kkkkkk", dropped},
        {"first ship removed", 4, "dkkk", guardian},
        {"last live ship removed", 4, "kkkd", monster},
        {"two neighbours removed", 6, "kddkkk", keep},
        {"one of each loop", 8, "gkmdkgdm", guardian},
        {"runs taken by every loop", 12, "ggmmddkkgmdk", keep},
        {"every ship removed", 5, "gmddg", keep},
        {"a single ship removed", 1, "d", keep},
        {"no ships", 0, "", dropped},
        {"a negative count", -3, "", guardian},
        {"88 ships, removed at both ends", 88, "d" + std::string(86, keep) + "g", monster},
        {"88 ships, every one removed", 88, "", dropped},
        {"88 ships, alternate ones removed", 88,
         [] {
             std::string s;
             for (int i = 0; i < 44; ++i) s += "kd";
             return s;
         }(),
         keep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HeldShips as_read = ships_for(c);

        Positions at;
        for (std::size_t p = 0; p < at.size(); ++p) at[p] = p;
        int n = c.ship_n;
        // The order must match ship_pass, because each loop starts from the count and layout the
        // one before it left. For "gmddg" the table begins 1, 2, 3, 5, 6 after the guardians, 2,
        // 3, 5, 6, 6 after the monster, and 5, 6, 6, 6, 6 at the end, with a count of 0.
        n = expected_loop(at, n, c, guardian);
        n = expected_loop(at, n, c, monster);
        n = expected_loop(at, n, c, dropped);

        HeldShips ship = as_read;
        std::int16_t ship_n = c.ship_n;
        ship_pass(ship, ship_n, run_with(players_in_play, identity_slots, true, true));

        EXPECT_EQ(ship_n, n);
        for (std::size_t p = 0; p < ship.size(); ++p) {
            // Comparing with the records as read works because a live ship's two owner fields
            // already agree and the slots do not change, so the owner loop rewrites them with the
            // same values.
            EXPECT_TRUE(same_bytes(ship[p], as_read[at[p]]))
                << "position " << p << " should hold the record read at " << at[p] << ", holds " << ship[p].location;
        }
    }
}

// The removal moves the record just past the count down, and leaves it where
// it was as well; nothing further up moves.
TEST(ShipPassMoves, RecordPastTheCountIsCopiedDownAndStays) {
    HeldShips ship = varied_ships();
    ship[1].owner = 5;
    ship[2].owner = 6;
    std::int16_t ship_n = 3;
    ship_pass(ship, ship_n, run_with(2));
    ASSERT_EQ(ship_n, 1);
    // Removing ship 1 gives 0, 2, 3, 4, 4, 5. Ship 2 is now at position 1, and removing it gives
    // 0, 3, 4, 4, 4, 5. Both removals move records up to the original count of 3 plus one, so
    // position 5 is not touched.
    const std::array<std::int16_t, 6> from = {0, 3, 4, 4, 4, 5};
    for (std::size_t p = 0; p < from.size(); ++p) EXPECT_EQ(ship[p].location, from[p]) << p;
}

}  // namespace
}  // namespace korvane
