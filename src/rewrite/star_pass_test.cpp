/*
 * Checks the two star rules against a small galaxy built by the fixture. A test sets up the
 * galaxy, copies it as `expected`, edits the copy by hand to the result it wants, runs the rule on
 * the original and compares the two star tables, so a change to a star that should be left alone
 * shows up too. The rules take the state as const and return how many names are taken, so the
 * tests store that count back into the state before the next rule or check reads it. A scripted
 * random source supplies the artifact draws and counts them.
 */
#include "rewrite/star_pass.h"

#include <gtest/gtest.h>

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
using test_support::old_star_name;
using test_support::ScriptedRandom;

// The name field after `name` is written over the fixture's old name: the
// new characters, their zero, and the old name's letters after that.
std::string renamed_field(std::string_view name) {
    // For "Mongo" the first six characters are replaced, five letters and the zero, and the old
    // letters from offset 6 on stay. This holds for names no longer than the old one, since the
    // field must not grow.
    std::string field(old_star_name);
    field += '\0';
    field.replace(0, name.size() + 1, std::string(name) + '\0');
    return field;
}

std::string field_text(const s_star_data& s) {
    // Up to and including the old terminator at offset 13; byte 14 is the
    // fixture's pattern and is checked separately.
    return std::string(reinterpret_cast<const char*>(s.name.data()), old_star_name.size() + 1);
}

// The mask fields are signed, so slot 7's mask reads as -128. Going through the unsigned byte lets
// it compare equal to 0x80.
std::uint8_t byte_of(std::int8_t v) { return static_cast<std::uint8_t>(v); }

// ---- First star rules ------------------------------------------------------------------

TEST(StarFirstRules, OrionRenameTakesTheFirstNameAndClearsTheSpecial) {
    struct Case {
        const char* what;
        bool rename_orion;
        std::int16_t star_n;
        std::int8_t special_before, special_after;
        bool renamed;
        // Rows that leave this out start with no names taken. The last row starts at 20, where all
        // the names are used up.
        std::int16_t names_used = 0;
    };
    const std::vector<Case> cases = {
        {"guardian removed", true, 3, 9, 0, true},
        {"any special cleared", true, 3, 10, 0, true},
        {"rename off", false, 3, 9, 9, false},
        {"no star in use", true, 0, 9, 9, false},
        {"names run out: the name stays, the guardian goes", true, 3, 9, 0, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Galaxy g;
        g.state.settings.rename_orion = c.rename_orion;
        g.state.name_order[0] = 2;  // "Mongo"
        g.state.names_taken = c.names_used;
        g.star[0].system_special = c.special_before;
        // The copy is taken after the setup and before the call, so the edits below are the only
        // differences the rule may make.
        Galaxy expected = g;
        expected.star[0].system_special = c.special_after;
        if (c.renamed) set_text(expected.star[0].name, "Mongo");
        ScriptedRandom random{};

        // Storing the result also matters when nothing is renamed: the rule must then hand back
        // the count it was given.
        g.state.names_taken = star_first_rules(c.star_n, g.star, g.state, random);

        EXPECT_EQ(first_changed_record(g.star, expected.star), -1);
        EXPECT_EQ(g.state.names_taken, c.names_used + (c.renamed ? 1 : 0));
        EXPECT_EQ(random.taken(), 0u);
    }
}

// The other tests build their expected names with `set_text`, the function the rule itself uses,
// so they could not notice a change in the bytes it leaves behind. This one compares against bytes
// written out by hand.
TEST(StarFirstRules, RenameKeepsTheOldNamesTailBytes) {
    Galaxy g;
    g.state.settings.rename_orion = true;
    g.state.name_order[0] = 18;  // "Ovrel"
    const std::int8_t last_byte = g.star[0].name[14];
    ScriptedRandom random{};

    g.state.names_taken = star_first_rules(1, g.star, g.state, random);

    EXPECT_EQ(field_text(g.star[0]), renamed_field("Ovrel"));
    // The length 14 is needed because the literal holds a zero in the middle; without it the
    // string would end after "Ovrel".
    EXPECT_EQ(field_text(g.star[0]), std::string("Ovrel\0ghijklm\0", 14));
    EXPECT_EQ(g.star[0].name[14], last_byte);
}

TEST(StarFirstRules, MonstersClearedAndArtifactMarksDrawnForEveryStar) {
    // In these values 9 is the monsters, 10 the artifacts and 0 no special. The 3 stands for some
    // other special, which neither rule may touch.
    const std::vector<std::int8_t> specials = {9, 9, 0, 0, 10, 3, 9};
    struct Case {
        const char* what;
        bool remove_monsters, add_artifacts, rename_orion;
        std::vector<int> script;
        std::vector<std::int8_t> after;
    };
    const std::vector<Case> cases = {
        // 5 % 5 is 0 as well: a cleared star can be marked in the same visit.
        {"monsters and artifacts", true, true, false, {0, 1, 0, 1, 0, 0, 5}, {10, 0, 10, 0, 10, 3, 10}},
        {"artifacts only: monsters block the mark",
         false,
         true,
         false,
         {0, 0, 0, 0, 0, 0, 0},
         {9, 9, 10, 10, 10, 3, 9}},
        {"monsters only", true, false, false, {}, {0, 0, 0, 0, 10, 3, 0}},
        {"neither", false, false, false, {}, {9, 9, 0, 0, 10, 3, 9}},
        {"Orion can be marked right after its rename",
         false,
         true,
         true,
         {0, 1, 1, 1, 1, 1, 1},
         {10, 9, 0, 0, 10, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Galaxy g;
        g.state.settings.remove_monsters = c.remove_monsters;
        g.state.settings.add_artifacts = c.add_artifacts;
        g.state.settings.rename_orion = c.rename_orion;
        // Seven stars are in use, and script value k is the draw made at star k. In the first row
        // star 0 goes from 9 to 0, draws 0 and ends at 10, while star 1 is cleared too but draws 1
        // and stays at 0.
        for (std::size_t k = 0; k < specials.size(); ++k) g.star[k].system_special = specials[k];
        g.star[7].system_special = 9;  // past the count: left alone
        ScriptedRandom random(c.script);

        g.state.names_taken = star_first_rules(static_cast<std::int16_t>(specials.size()), g.star, g.state, random);

        for (std::size_t k = 0; k < specials.size(); ++k) EXPECT_EQ(g.star[k].system_special, c.after[k]) << k;
        EXPECT_EQ(g.star[7].system_special, 9);
        // A star whose special already blocks the mark, such as the 10 and the 3, still uses up a
        // value. If the draw were made only for stars that can be marked, the count would fall
        // short of seven and later stars would get the wrong values.
        EXPECT_EQ(random.taken(), c.script.size());
        EXPECT_EQ(random.left(), 0u);
    }
}

// ---- Second star sweep -----------------------------------------------------------------

TEST(StarSecondSweep, SettledStarMovesToItsNewSlotWithOneBitMasks) {
    struct Case {
        const char* what;
        std::int8_t colonize_player, new_slot, players_in_play;
        std::uint8_t mask;
    };
    const std::vector<Case> cases = {
        {"slot 3 to 5", 3, 5, 6, 0x20},
        {"slot 6 to 7, the byte 0x80", 6, 7, 8, 0x80},
        {"slot 0 stays", 0, 0, 2, 0x01},
        {"last slot in play", 2, 4, 5, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Galaxy g;
        g.state.players_in_play = c.players_in_play;
        // Only the slot under test is remapped. The new slot decides the mask: 3 to 5 gives 1 <<
        // 5, which is 0x20.
        g.state.slot_of_old[static_cast<std::size_t>(c.colonize_player)] = c.new_slot;
        g.star[1].colonize_player = c.colonize_player;
        g.star[1].owner = 1;  // the old owner field is not consulted
        Galaxy expected = g;
        expected.star[1].owner = c.new_slot;
        expected.star[1].colonize_player = c.new_slot;
        expected.star[1].has_colony = static_cast<std::int8_t>(c.mask);
        expected.star[1].visited = static_cast<std::int8_t>(c.mask);
        expected.star[1].ignore_colony_ships = static_cast<std::int8_t>(c.mask);
        // The neighbours are unsettled, so they lose their visits and keep everything else.
        for (std::size_t k : {0u, 2u}) expected.star[k].visited = 0;

        g.state.names_taken = star_second_sweep(g.star_n, g.star, g.state, g.state.names_taken);

        EXPECT_EQ(first_changed_record(g.star, expected.star), -1);
        EXPECT_EQ(byte_of(g.star[1].has_colony), c.mask);
        EXPECT_EQ(g.state.names_taken, 0);
    }
}

TEST(StarSecondSweep, StarWithNoSlotSettledOnlyLosesItsVisits) {
    // -1 is no player; the other values name no slot and are treated alike.
    for (const std::int8_t cp : {std::int8_t{-1}, std::int8_t{-2}, std::int8_t{8}, std::int8_t{100}}) {
        SCOPED_TRACE(int{cp});
        Galaxy g;
        g.state.players_in_play = 2;
        // Owner 4 maps to slot 4, which is out of play with two players. A sweep that went by the
        // owner instead of `colonize_player` would release the star and fail the comparison.
        g.state.slot_of_old = {0, 7, 6, 5, 4, 3, 2, 1};
        g.star[1].colonize_player = cp;
        g.star[1].owner = 4;
        g.star[1].has_colony = 0x10;
        // Two bits are set here, which a rebuilt mask can never have, so an unwanted rebuild
        // cannot pass unnoticed.
        g.star[1].ignore_colony_ships = 0x11;
        g.star[1].visited = 0x10;
        Galaxy expected = g;
        for (std::size_t k = 0; k < 3; ++k) expected.star[k].visited = 0;

        g.state.names_taken = star_second_sweep(g.star_n, g.star, g.state, g.state.names_taken);

        EXPECT_EQ(first_changed_record(g.star, expected.star), -1);
        EXPECT_EQ(g.state.names_taken, 0);
    }
}

TEST(StarSecondSweep, StarsOfPlayersLeavingPlayAreReleasedAndRenamedInStarOrder) {
    for (const bool rename_orion : {true, false}) {
        SCOPED_TRACE(rename_orion);
        Galaxy g;
        g.star_n = 4;
        g.state.settings.rename_orion = rename_orion;
        g.state.players_in_play = 5;
        g.state.slot_of_old = {0, 4, 6, 1, 7, 2, 5, 3};
        g.state.name_order[0] = 18;     // "Ovrel"
        g.state.name_order[1] = 2;      // "Mongo"
        g.state.name_order[2] = 12;     // "Athkerine"
        g.star[1].colonize_player = 2;  // to 6: leaves
        g.star[2].colonize_player = 1;  // to 4: stays
        g.star[3].colonize_player = 4;  // to 7: leaves
        g.star[3].owner = 4;
        Galaxy expected = g;
        // Names go out in star order, with Orion first when it is renamed. Stars 1 and 3 then get
        // "Mongo" and "Athkerine", otherwise "Ovrel" and "Mongo"; star 2 stays in play and uses
        // none.
        const std::vector<std::string_view> names = {"Ovrel", "Mongo", "Athkerine"};
        std::size_t next = 0;
        if (rename_orion) set_text(expected.star[0].name, names[next++]);
        for (std::size_t k : {1u, 3u}) {
            set_text(expected.star[k].name, names[next++]);
            expected.star[k].owner = -1;
            expected.star[k].colonize_player = -1;
            expected.star[k].has_colony = 0;
            expected.star[k].ignore_colony_ships = 0;
        }
        expected.star[2].owner = expected.star[2].colonize_player = 4;
        expected.star[2].has_colony = expected.star[2].ignore_colony_ships = expected.star[2].visited = 0x10;
        for (std::size_t k : {0u, 1u, 3u}) expected.star[k].visited = 0;
        expected.star[0].system_special = 0;
        ScriptedRandom random{};

        g.state.names_taken = star_first_rules(g.star_n, g.star, g.state, random);
        // The sweep continues from the count the first rules returned. Starting again from 0 would
        // give star 1 the name Orion has just received.
        g.state.names_taken = star_second_sweep(g.star_n, g.star, g.state, g.state.names_taken);

        EXPECT_EQ(first_changed_record(g.star, expected.star), -1);
        EXPECT_EQ(g.state.names_taken, static_cast<std::int16_t>(next));
        EXPECT_EQ(field_text(g.star[1]), renamed_field(rename_orion ? "Mongo" : "Ovrel"));
        EXPECT_EQ(random.taken(), 0u);
    }
}

// The slot map and the number of players stay as the fixture sets them, which keeps all eight
// slots in play and mapped to themselves.
TEST(StarSecondSweep, PlayOffKeepsEverySettledStarAndRebuildsItsMasks) {
    Galaxy g;
    g.star_n = 10;
    // Stars 1..8 settled by slots 0..7, stars 0 and 9 unsettled.
    for (std::size_t k = 0; k < 8; ++k) g.star[k + 1].colonize_player = static_cast<std::int8_t>(k);
    Galaxy expected = g;
    for (std::size_t k = 0; k < 10; ++k) expected.star[k].visited = 0;
    // Star k + 1 belongs to slot k, so the masks run from 0x01 on star 1 to 0x80 on star 8.
    for (std::size_t k = 0; k < 8; ++k) {
        s_star_data& s = expected.star[k + 1];
        const auto mask = static_cast<std::int8_t>(static_cast<std::uint8_t>(1u << k));
        s.owner = static_cast<std::int8_t>(k);
        s.has_colony = s.visited = s.ignore_colony_ships = mask;
    }

    g.state.names_taken = star_second_sweep(g.star_n, g.star, g.state, g.state.names_taken);

    EXPECT_EQ(first_changed_record(g.star, expected.star), -1);
    EXPECT_EQ(byte_of(g.star[8].visited), 0x80);
    EXPECT_EQ(g.state.names_taken, 0);
}

TEST(StarSecondSweep, OnceTheNamesRunOutAReleasedStarKeepsItsName) {
    Galaxy g;
    g.state.players_in_play = 2;
    g.state.slot_of_old = {0, 7, 6, 5, 4, 3, 2, 1};
    // One name is left, at index 19 of the order. Star 1 takes it and the count reaches 20; star 2
    // finds none, yet its owner and masks are still cleared.
    g.state.names_taken = 19;
    g.state.name_order[19] = 15;  // "Dabie"
    g.star[1].colonize_player = 3;
    g.star[2].colonize_player = 4;
    Galaxy expected = g;
    set_text(expected.star[1].name, "Dabie");
    for (std::size_t k : {1u, 2u}) {
        expected.star[k].owner = expected.star[k].colonize_player = -1;
        expected.star[k].has_colony = expected.star[k].ignore_colony_ships = 0;
    }
    for (std::size_t k = 0; k < 3; ++k) expected.star[k].visited = 0;

    g.state.names_taken = star_second_sweep(g.star_n, g.star, g.state, g.state.names_taken);

    EXPECT_EQ(first_changed_record(g.star, expected.star), -1);
    EXPECT_EQ(text_of(g.star[2].name), old_star_name);
    EXPECT_EQ(g.state.names_taken, 20);
}

TEST(StarSecondSweep, ASlotOrderNamingNoSlotReleasesTheStar) {
    Galaxy g;
    // With eight players any real slot is in play, so the stars can be released only because -1
    // and 9 are not slots.
    g.state.players_in_play = 8;
    g.state.slot_of_old[2] = -1;
    g.state.slot_of_old[3] = 9;
    g.star[1].colonize_player = 2;
    g.star[2].colonize_player = 3;
    Galaxy expected = g;
    // The name order is not changed here, so the two releases take the first two names of the
    // list.
    set_text(expected.star[1].name, star_names[0]);
    set_text(expected.star[2].name, star_names[1]);
    for (std::size_t k : {1u, 2u}) {
        expected.star[k].owner = expected.star[k].colonize_player = -1;
        expected.star[k].has_colony = expected.star[k].ignore_colony_ships = 0;
    }
    for (std::size_t k = 0; k < 3; ++k) expected.star[k].visited = 0;

    g.state.names_taken = star_second_sweep(g.star_n, g.star, g.state, g.state.names_taken);

    EXPECT_EQ(first_changed_record(g.star, expected.star), -1);
    EXPECT_EQ(g.state.names_taken, 2);
}

TEST(StarRules, NegativeCountsVisitNoStar) {
    Galaxy g;
    // All three settings are on, so the rename, the clearing and the draws would each leave a
    // trace if a negative count let a star through.
    g.state.settings.rename_orion = g.state.settings.remove_monsters = g.state.settings.add_artifacts = true;
    g.state.players_in_play = 2;
    g.state.slot_of_old = {0, 7, 6, 5, 4, 3, 2, 1};
    g.star[0].system_special = 9;
    g.star[1].colonize_player = 3;
    const Galaxy before = g;
    ScriptedRandom random{};

    g.state.names_taken = star_first_rules(-1, g.star, g.state, random);
    g.state.names_taken = star_second_sweep(-300, g.star, g.state, g.state.names_taken);

    // The comparison is with the untouched copy: even `visited`, which the sweep clears on any
    // star it reaches, must be as before.
    EXPECT_EQ(first_changed_record(g.star, before.star), -1);
    EXPECT_EQ(g.state.names_taken, 0);
    EXPECT_EQ(random.taken(), 0u);
}

}  // namespace
}  // namespace korvane
