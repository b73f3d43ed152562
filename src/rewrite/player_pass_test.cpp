/*
 * These tests drive the player pass with scripted random numbers, so every draw has a known effect
 * and the number of draws taken can be checked. A fixture holds the run state, eight
 * byte-patterned records, one species and the relation tables; a test adjusts these, then calls
 * contact renumbering, the relation draws, the building of one slot or the whole pass. Results are
 * mostly compared with a copy of the source record in which just the expected fields were changed,
 * so an unintended write fails too. Because all steps share one stream of draws, a script must
 * list its values in the exact order the code asks for them.
 */
#include "rewrite/player_pass.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "savegame/record.h"
#include "savegame/text.h"
#include "support/record_bytes.h"
#include "support/scripted_random.h"

namespace korvane {
namespace {

using test_support::ScriptedRandom;

// A record whose bytes follow a pattern of its own, so records are told apart
// and any stray write shows up.
s_player patterned_record(int seed) {
    // The fill covers the whole image, so no byte of p is left unset. The factor 29 is odd, so the
    // pattern repeats only after 256 bytes, and two seeds from 0 to 7 give different bytes at
    // every offset: record 0 starts 5, 34 and record 1 starts 58, 87.
    s_player p;
    auto image = image_of(p);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::byte>(i * 29 + static_cast<std::size_t>(seed) * 53 + 5);
    return p;
}

using test_support::differences;

void expect_record(const s_player& actual, const s_player& expected) {
    // An empty string means no byte differs; otherwise the string that is printed tells where the
    // records part.
    EXPECT_EQ(differences(actual, expected), "") << "bytes that differ at these offsets";
}

using Slots = std::array<std::int8_t, player_count>;

// old slot -> new slot: 0 stays, the others move.
constexpr Slots moved = {0, 3, 1, 2, 7, 4, 5, 6};
// Must stay the exact inverse of `moved`: renumbering reads one table and build_player the other.
// Old slot 1 goes to 3, and entry 3 here is 1.
constexpr Slots moved_back = {0, 2, 3, 1, 5, 6, 7, 4};  // new slot -> old slot

// Shared setup for the tests that need a table of players. Unless a test calls use_permutation,
// the players stay in their slots, so new slot s is built from player[s].
class PlayerPass : public ::testing::Test {
protected:
    PlayerPass() {
        for (std::size_t k = 0; k < player_count; ++k) player[k] = patterned_record(static_cast<int>(k));
        // Level 3 keeps make_impossible out, so an imposition takes four draws unless the fifth
        // draw brings in make_repulsive. Tests that want the other adjuster set level 4.
        state.level = 3;
        species = catalogue_species();
    }

    void use_permutation() {
        state.slot_of_old = moved;
        state.old_of_slot = moved_back;
    }

    // The imposed species: ship_attack -20 and ground_combat_bonus -10 open
    // the adjusters' defence and combat cases; warlord 0 lets make_mutate's
    // draw 0 mark the mirror.
    static s_species catalogue_species() {
        s_species sp{};
        set_text(sp.name, "Zorbal");
        set_text(sp.race_name, "Zorbs");
        sp.personality = 1;
        sp.objectives = 2;
        sp.alt_personality = 3;
        sp.alt_objectives = 4;
        sp.profile.current_government = 1;
        sp.profile.pop_growth_bonus = 50;
        sp.profile.food_bonus = -1;
        sp.profile.production_bonus = 1;
        sp.profile.research_bonus = -1;
        sp.profile.tax_bonus = 2;
        sp.profile.ship_defense = 0;
        sp.profile.ship_attack = -20;
        sp.profile.ground_combat_bonus = -10;
        sp.profile.spying_bonus = 10;
        sp.profile.aquatic = 1;
        sp.profile.fantastic_traders = 1;
        sp.picked_evolutionary_upgrade = 7;
        return sp;
    }

    // Imposes `species` (as catalogue entry 5) on new slot s.
    void impose_on(int s) {
        // The species is copied here. A later change to `species` has no effect until impose_on is
        // called again; a test can also change state.species[5] directly.
        state.species[5] = species;
        state.species_of_slot[static_cast<std::size_t>(s)] = 5;
    }

    RunState state;
    PlayerTable player;
    s_species species;
    RelationTables relations;  // all zero unless a test fills it
};

// ---- Contact renumbering ---------------------------------------------------

TEST_F(PlayerPass, ContactTablesMoveToTheNewSlots) {
    use_permutation();
    // Old slots 0, 2, 4 and 7 hold a 1 and move to new slots 0, 1, 7 and 6. Only an exact 1 counts
    // as contact, so the 2 and the -1 come out as 0.
    player[3].contact = {1, 2, 1, 0, 1, -1, 0, 1};
    player[3].n_times_established_contact = {5, -3, 0, 7, -128, 1, 2, 3};
    player[3].within_range = {1, 1, 2, 0, -1, 1, 0, 1};
    // Copied after the three tables are set and before the renumbering, which works in place. The
    // copy supplies the pattern bytes that must survive.
    std::array<s_player, player_count> before = player;

    renumber_contacts(player, state);

    s_player expected = before[3];
    expected.contact = {1, 1, 0, 0, 0, 0, 1, 1};  // the 2 and the -1 are gone
    // Bits 0, 1, 6 and 7 match the new contact entries. Bit 7 is the sign bit, so the stored value
    // is -61.
    expected.just_established_contact = static_cast<std::int8_t>(0b1100'0011);
    // Counts move with their slot whatever their value, unlike the two flag tables: the -3 of old
    // slot 1 lands in slot 3 and the -128 of old slot 4 in slot 7.
    expected.n_times_established_contact = {5, 0, 7, -3, 1, 2, 3, -128};
    expected.within_range = {1, 0, 0, 1, 1, 0, 1, 0};
    // Every other table, relations included, keeps its old column order.
    expect_record(player[3], expected);
}

// Gives each of the eight records its own contact and counts, so a loop that skipped a record or
// used one record's tables for another would fail. The counts run from 1 to 78, are all different
// and fit in a signed byte.
TEST_F(PlayerPass, EveryRecordHasItsContactsRenumbered) {
    use_permutation();
    for (std::size_t p = 0; p < player_count; ++p) {
        player[p].contact.fill(0);
        player[p].contact[p] = 1;  // each record in contact with its own old slot only
        for (std::size_t k = 0; k < player_count; ++k)
            player[p].n_times_established_contact[k] = static_cast<std::int8_t>(10 * p + k + 1);
    }
    renumber_contacts(player, state);
    for (std::size_t p = 0; p < player_count; ++p) {
        SCOPED_TRACE(p);
        const auto to = static_cast<std::size_t>(moved[p]);
        for (std::size_t k = 0; k < player_count; ++k) {
            EXPECT_EQ(player[p].contact[k], k == to ? 1 : 0);
            EXPECT_EQ(player[p].n_times_established_contact[static_cast<std::size_t>(moved[k])],
                      static_cast<std::int8_t>(10 * p + k + 1));
        }
        // For record 4 the new slot is 7, so the expected value is 1 shifted by 7, which is -128
        // as a signed byte.
        EXPECT_EQ(player[p].just_established_contact, static_cast<std::int8_t>(1u << to));
    }
}

// Even when nobody moves, renumbering is not a no-op: flags other than 1 become 0 and the bit set
// is computed afresh. The counts, negative ones included, must come through unchanged.
TEST_F(PlayerPass, ContactBitsAreRebuiltAndOddValuesClearedEvenInPlace) {
    // The identity permutation, as when the players stay in their slots.
    struct Case {
        Slots contact;
        Slots within_range;
        // What the bit set holds beforehand. It must not leak into the result: in the last case
        // all bits are set, and only bit 4, value 16, may remain.
        std::int8_t stale_bits;
        Slots contact_after;
        Slots within_range_after;
        std::int8_t bits;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 1},
         0,
         {0, 0, 0, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 1},
         -128},
        {{1, 1, 0, 0, 0, 0, 0, 0},
         {1, 2, 0, 0, 0, 0, 0, 0},
         0x55,
         {1, 1, 0, 0, 0, 0, 0, 0},
         {1, 0, 0, 0, 0, 0, 0, 0},
         3},
        {{0, 2, 0, 0, 0, 0, 0, 0},
         {5, -1, 127, 0, 0, 0, 0, 0},
         2,
         {0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0},
         0},
        {{1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, 0, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, -1},
        {{-1, 0, 0, 2, 1, 0, 0, -128},
         {0, 0, 0, 0, 0, 0, 0, 0},
         -1,
         {0, 0, 0, 0, 1, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bits));
        player[4].contact = c.contact;
        player[4].within_range = c.within_range;
        player[4].just_established_contact = c.stale_bits;
        player[4].n_times_established_contact = {0, -5, 0, 9, 0, 0, 0, -1};
        renumber_contacts(player, state);
        EXPECT_EQ(player[4].contact, c.contact_after);
        EXPECT_EQ(player[4].within_range, c.within_range_after);
        EXPECT_EQ(player[4].just_established_contact, c.bits);
        EXPECT_EQ(player[4].n_times_established_contact, (Slots{0, -5, 0, 9, 0, 0, 0, -1}));
    }
}

// ---- Relation draws --------------------------------------------------------

// The pairs of the upper triangle in draw order: row by row.
std::vector<std::pair<std::size_t, std::size_t>> pairs_in_draw_order() {
    // Built separately from draw_relations, so the tests have their own statement of the order.
    // Row 0 supplies pairs 0 to 6, row 1 pairs 7 to 12, and (6,7) is pair 27.
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < player_count; ++i)
        for (std::size_t j = i + 1; j < player_count; ++j) pairs.emplace_back(i, j);
    return pairs;
}

TEST(RelationDraws, FiftySixDrawsRowByRowRelThenBrelSymmetric) {
    const auto pairs = pairs_in_draw_order();
    ASSERT_EQ(pairs.size(), 28u);
    // Pair n gets rel -(n+1) and brel -(n+10) with slot 0, rel n and brel
    // n-7 otherwise, all within the caps; raw values carry multiples of the
    // modulus.
    std::vector<int> script;
    std::vector<std::pair<int, int>> want;
    for (int n = 0; n < 28; ++n) {
        // Row 0 has seven pairs, so n below 7 means slot 0 takes part. Those values are negative
        // and stay under the cap of 10; the others go no lower than -7 and stay above -10.
        const bool with_0 = n < 7;
        const int rel = with_0 ? -(n + 1) : n;
        const int brel = with_0 ? -(n + 10) : n - 7;
        // Undoes the offset and adds whole moduli. For n = 1, rel is -2 and the script gets -2 +
        // 33 + 67 = 98; 98 modulo 67 is 31, less 33 gives -2 again.
        script.push_back(rel + 33 + 67 * (n % 3));
        script.push_back(brel + 25 + 51 * (n % 4));
        want.emplace_back(rel, brel);
    }
    ScriptedRandom random(script);
    const RelationTables t = draw_relations(random);
    EXPECT_EQ(random.taken(), 56u);
    EXPECT_EQ(random.left(), 0u);

    // These values are written out by hand, so they do not depend on the pair list used in the
    // loop below. Pair (2,3) comes after 7 + 6 earlier pairs, so n = 13 and rel is 13.
    EXPECT_EQ(t.rel[0][1], -1);
    EXPECT_EQ(t.brel[0][1], -10);
    EXPECT_EQ(t.rel[0][7], -7);
    EXPECT_EQ(t.brel[0][7], -16);
    EXPECT_EQ(t.rel[1][2], 7);
    EXPECT_EQ(t.brel[1][2], 0);
    EXPECT_EQ(t.rel[2][3], 13);
    EXPECT_EQ(t.rel[6][7], 27);
    EXPECT_EQ(t.brel[6][7], 20);
    for (std::size_t n = 0; n < pairs.size(); ++n) {
        const auto [i, j] = pairs[n];
        SCOPED_TRACE(::testing::Message() << "pair " << i << "," << j);
        EXPECT_EQ(t.rel[i][j], want[n].first);
        EXPECT_EQ(t.brel[i][j], want[n].second);
        EXPECT_EQ(t.rel[j][i], t.rel[i][j]);
        EXPECT_EQ(t.brel[j][i], t.brel[i][j]);
    }
    for (std::size_t i = 0; i < player_count; ++i) {
        EXPECT_EQ(t.rel[i][i], 0);
        EXPECT_EQ(t.brel[i][i], 0);
    }
}

// Tests both sides of each limit and the ends of each range. With slot 0, 9 is kept and 10 becomes
// 0, while -33 is kept; for other pairs -9 is kept and -10 becomes 0, while 33 is kept.
TEST(RelationDraws, PairsWithSlot0LoseHighValuesOtherPairsLowValues) {
    struct Case {
        std::size_t i, j;
        bool brel;
        int d;         // the draw less its offset
        int expected;  // the value written
    };
    const Case cases[] = {
        {0, 1, false, 10, 0},  {0, 1, false, 9, 9},   {0, 1, false, 33, 0},  {0, 1, false, -33, -33},
        {0, 5, true, 10, 0},   {0, 5, true, 9, 9},    {0, 5, true, 25, 0},   {0, 5, true, -25, -25},
        {1, 2, false, -10, 0}, {1, 2, false, -9, -9}, {1, 2, false, -33, 0}, {1, 2, false, 33, 33},
        {3, 7, true, -10, 0},  {3, 7, true, -9, -9},  {3, 7, true, -25, 0},  {3, 7, true, 25, 25},
    };
    const auto pairs = pairs_in_draw_order();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.i << "," << c.j << (c.brel ? " brel " : " rel ") << c.d);
        std::vector<int> script;
        for (int n = 0; n < 28; ++n) {
            script.push_back(33);  // rel 0
            script.push_back(25);  // brel 0
        }
        // Finds the pair's place in the draw order. Each pair owns two script entries, rel and
        // then brel, so the brel of (0,5), pair 4, is entry 9.
        std::size_t n = 0;
        while (pairs[n] != std::pair{c.i, c.j}) ++n;
        script[2 * n + (c.brel ? 1 : 0)] = c.d + (c.brel ? 25 : 33);
        ScriptedRandom random(script);
        const RelationTables t = draw_relations(random);
        EXPECT_EQ(random.taken(), 56u);
        const auto& table = c.brel ? t.brel : t.rel;
        EXPECT_EQ(table[c.i][c.j], c.expected);
        EXPECT_EQ(table[c.j][c.i], c.expected);
    }
}

// ---- Building a slot without a species -------------------------------------

RelationTables numbered_relations() {
    RelationTables t;
    for (std::size_t i = 0; i < player_count; ++i)
        for (std::size_t j = 0; j < player_count; ++j) {
            // The tables are not symmetric on purpose: [2][3] is 23 and [3][2] is 32, so swapping
            // row and column shows. Making brel negative reveals a mix-up of the two tables. The
            // largest value, 76, fits in a signed byte.
            t.rel[i][j] = static_cast<std::int8_t>(i == j ? 0 : 10 * i + j);
            t.brel[i][j] = static_cast<std::int8_t>(i == j ? 0 : -(10 * static_cast<int>(i) + static_cast<int>(j)));
        }
    return t;
}

TEST_F(PlayerPass, SlotWithoutSpeciesGetsOnlyRelationsAndTheLock) {
    use_permutation();
    relations = numbered_relations();
    // An entry of 0 marks an application as removed, and the lock then clears the same entry in
    // every player's record.
    state.tech[3] = state.tech[44] = state.tech[211] = 0;
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        const auto slot = static_cast<std::size_t>(s);
        // The two numberings meet here: the record comes from the old slot, but the relation row
        // is chosen by the new slot. New slot 4 starts as old slot 5 and receives row 4.
        s_player expected = player[static_cast<std::size_t>(moved_back[slot])];
        expected.relations = relations.rel[slot];
        expected.base_relations = relations.brel[slot];
        expected.tech_applications[3] = expected.tech_applications[44] = expected.tech_applications[211] = 0;

        // The script is empty because a slot without a species must take no draws; one that did
        // would shift the values meant for later slots.
        ScriptedRandom random{};
        expect_record(build_player(s, player, relations, state, random), expected);
        EXPECT_EQ(random.taken(), 0u);
    }
}

TEST_F(PlayerPass, RelationsOffKeepsTheSourceTablesInOldColumnOrder) {
    use_permutation();
    relations = numbered_relations();
    state.settings.redraw_relations = false;
    ScriptedRandom random{};
    const s_player out = build_player(2, player, relations, state, random);
    expect_record(out, player[3]);  // new slot 2 comes from old slot 3, untouched
    EXPECT_EQ(random.taken(), 0u);
}

TEST_F(PlayerPass, TechLockOffLeavesTheApplicationsAlone) {
    state.settings.apply_tech_lock = false;
    state.settings.redraw_relations = false;
    // With every entry at 0 the lock would clear all applications, so an unchanged record proves
    // that the setting really turns it off.
    state.tech.fill(0);
    ScriptedRandom random{};
    expect_record(build_player(6, player, relations, state, random), player[6]);
    EXPECT_EQ(random.taken(), 0u);
}

// ---- Building a slot with a species -----------------------------------------

// The script of a plain imposition at level 3: both coins 0, no repulsion,
// make_mutate draw 0 (warlord in the mirror).
const std::vector<int> plain_imposition = {0, 0, 1, 0};

TEST_F(PlayerPass, ImposedSpeciesReplacesTheRaceAndKeepsTheRest) {
    // Every profile byte its own value: 3k + 1, so government 1.
    for (std::size_t k = 0; k < profile_byte_count; ++k)
        set_profile_byte(species.profile, k, static_cast<std::int8_t>(3 * k + 1));
    impose_on(3);
    relations = numbered_relations();
    // The fifth draw happens at every level, so its slot in the script is needed even when nothing
    // comes of it; the 1 keeps make_repulsive out.
    ScriptedRandom random{0, 0, 1, 2};  // coins 0, no repulsion, make_mutate draw 2
    const s_player out = build_player(3, player, relations, state, random);
    EXPECT_EQ(random.taken(), 4u);

    s_player expected = player[3];
    expected.relations = relations.rel[3];
    expected.base_relations = relations.brel[3];
    set_text(expected.name, "Zorbal");
    set_text(expected.race_name, "Zorbs");
    expected.personality = 1;
    expected.objectives = 2;
    expected.profile = species.profile;
    // The mirror is copied from the finished profile before make_mutate runs, so the two differ
    // only in what that last draw changes.
    expected.evolutionary_upgrade = species.profile;
    expected.evolutionary_upgrade.ship_defense = 19 + 50;  // ship_defense's mirror, raised by make_mutate
    expected.picked_evolutionary_upgrade = 7;
    expected.applied_evolutionary_upgrade = 7;
    for (std::size_t a : {42u, 65u, 77u, 92u}) expected.tech_applications[a] = 0;
    expected.tech_applications[44] = 3;  // government 1
    expect_record(out, expected);
}

// A text field after an imposition: the characters, the zero when there is
// room for it, and after it the bytes the source record held.
template <std::size_t N>
void expect_text(const bytes_n<N>& out, const bytes_n<N>& source, const std::string& text) {
    ASSERT_LE(text.size(), N);
    for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(out[i], static_cast<std::int8_t>(text[i])) << i;
    if (text.size() < N) {
        EXPECT_EQ(out[text.size()], 0);
    }
    // Bytes after the terminating zero must still be those of the source record. The loop has
    // nothing to check when the text fills the field or leaves room for the zero alone.
    for (std::size_t i = text.size() + 1; i < N; ++i) EXPECT_EQ(out[i], source[i]) << i;
}

template <std::size_t N>
void fill_text(bytes_n<N>& field, const std::string& text) {
    // The rest of the species field is zero, so nonzero bytes found after the text in the result
    // must come from the source record and not from the species.
    field.fill(0);
    for (std::size_t i = 0; i < text.size() && i < N; ++i) field[i] = static_cast<std::int8_t>(text[i]);
}

TEST_F(PlayerPass, SpeciesTextsAreCutToTheirFieldsAndKeepTheTail) {
    struct Case {
        std::string name;
        std::string race_name;
    };
    const Case cases[] = {
        {"Ab", "C"},
        {"Nineteen-characters", "Fourteen-chars"},    // the zero lands in the last byte
        {"Twenty-characters-xx", "Fifteen-chars-x"},  // fills the field, no zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_text(species.name, c.name);
        fill_text(species.race_name, c.race_name);
        impose_on(1);
        ScriptedRandom random(plain_imposition);
        const s_player out = build_player(1, player, relations, state, random);
        EXPECT_EQ(random.taken(), 4u);

        expect_text(out.name, player[1].name, c.name);
        expect_text(out.race_name, player[1].race_name, c.race_name);
        // Reading the text back must stop at the zero, although old bytes follow it, or at the end
        // of the field when there is no zero, as with the 20 and 15 character texts.
        EXPECT_EQ(text_of(out.name), c.name);
        EXPECT_EQ(text_of(out.race_name), c.race_name);
        // The bytes around the two fields are not written.
        EXPECT_EQ(out.picture, player[1].picture);
        EXPECT_EQ(out.eliminated, player[1].eliminated);
    }
}

TEST_F(PlayerPass, CoinsChoosePersonalityThenObjectives) {
    struct Case {
        int first, second;
        std::int8_t personality, objectives;
    };
    // A coin of 1 picks the alternative. The larger numbers show that only odd or even matters: 3
    // and 5 both count as 1, while 6 counts as 0 and 7 as 1.
    const Case cases[] = {{0, 0, 1, 2}, {1, 0, 3, 2}, {0, 1, 1, 4}, {3, 5, 3, 4}, {6, 7, 1, 4}};
    impose_on(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " " << c.second);
        ScriptedRandom random{c.first, c.second, 1, 0};
        const s_player out = build_player(2, player, relations, state, random);
        EXPECT_EQ(random.taken(), 4u);
        EXPECT_EQ(out.personality, c.personality);
        EXPECT_EQ(out.objectives, c.objectives);
    }
}

TEST_F(PlayerPass, AdjustersRunByLevelAndFifthDrawAndTheMirrorShowsThem) {
    struct Case {
        const char* what;
        std::int8_t level;
        std::int8_t charismatic;
        std::vector<int> script;  // coins, [impossible], mod 5, [repulsive], mutate
        void (*change)(s_race_profile&);
    };
    // The script grows with the path taken: level 4 adds a draw before the fifth-draw test, and a
    // hit there adds one after it. In the fourth case the raw 5 is 0 modulo 5, so make_repulsive
    // runs. A charismatic race takes no repulsive draw, so its script stays at four.
    const Case cases[] = {
        {"level 3, fifth draw 1: neither adjuster", 3, 0, {0, 0, 1, 0}, [](s_race_profile&) {}},
        {"level 4: make_impossible", 4, 0, {0, 0, 3, 1, 0}, [](s_race_profile& p) { p.ship_defense = 25; }},
        {"level 0, fifth draw 0: make_repulsive",
         0,
         0,
         {0, 0, 0, 8, 0},
         [](s_race_profile& p) {
             p.telepathic = 1;
             p.repulsive = 1;
         }},
        {"level 4, fifth draw 5: both",
         4,
         0,
         {0, 0, 0, 5, 7, 0},
         [](s_race_profile& p) {
             p.production_bonus = 2;
             p.subterranean = 1;
             p.repulsive = 1;
         }},
        {"level 3, charismatic: fifth draw 0 but no repulsive draw", 3, 1, {0, 0, 0, 0}, [](s_race_profile&) {}},
    };
    impose_on(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.level = c.level;
        state.species[5].profile.charismatic = c.charismatic;
        ScriptedRandom random(c.script);
        const s_player out = build_player(4, player, relations, state, random);
        EXPECT_EQ(random.taken(), c.script.size());
        EXPECT_EQ(random.left(), 0u);

        // Starts from the species in the run state, which carries this case's charismatic value;
        // the fixture's own `species` does not.
        s_race_profile profile = state.species[5].profile;
        c.change(profile);
        EXPECT_EQ(out.profile, profile);
        // The mirror is the adjusted profile plus make_mutate's draw 0.
        s_race_profile mirror = profile;
        mirror.warlord = 1;
        EXPECT_EQ(out.evolutionary_upgrade, mirror);
    }
}

TEST_F(PlayerPass, GovernmentRulesSetTheApplicationsOfEachGovernment) {
    struct Case {
        std::int8_t government;
        std::vector<std::pair<std::size_t, std::int8_t>> entries;  // beyond 42, 65, 77, 92 = 0
    };
    const Case cases[] = {
        {0, {{44, 1}}},
        {1, {{44, 3}}},
        {2, {{92, 1}}},
        {3, {{92, 3}}},
        {4, {{65, 1}}},
        {5, {{65, 3}}},
        {6, {{77, 1}, {86, 0}, {141, 0}, {195, 0}}},
        {7, {{77, 3}, {86, 0}, {141, 0}, {195, 0}}},
        {8, {}},
        {-1, {}},
        {100, {}},
    };
    // The rules write only 0, 1 or 3, so a 2 in the result marks an entry they did not touch.
    player[6].tech_applications.fill(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.government));
        species.profile.current_government = c.government;
        impose_on(6);
        ScriptedRandom random(plain_imposition);
        const s_player out = build_player(6, player, relations, state, random);
        EXPECT_EQ(random.taken(), 4u);

        // Entry 44 is not cleared first: it keeps the source's 2 unless the row sets it.
        bytes_n<tech_application_count> expected;
        expected.fill(2);
        for (std::size_t a : {42u, 65u, 77u, 92u}) expected[a] = 0;
        // Applied after the clearing because a row may set an entry that was just cleared:
        // government 2 first zeroes 92 and then sets it to 1. Codes 8, -1 and 100 have no row and
        // leave only the clearing.
        for (const auto& [a, v] : c.entries) expected[a] = v;
        EXPECT_EQ(out.tech_applications, expected);
    }
}

// The government rules must read the profile after the adjusters have run. Using the species'
// original government 2 would set 92 to 1 instead of 77.
TEST_F(PlayerPass, GovernmentTwoTurnedSixByRepulsionGetsTheRowOfSix) {
    player[5].tech_applications.fill(2);
    species.profile.current_government = 2;
    impose_on(5);
    ScriptedRandom random{0, 0, 0, 6, 0};  // fifth draw 0, make_repulsive draw 6
    const s_player out = build_player(5, player, relations, state, random);
    EXPECT_EQ(random.taken(), 5u);
    EXPECT_EQ(out.profile.current_government, 6);
    EXPECT_EQ(out.evolutionary_upgrade.current_government, 6);
    EXPECT_EQ(out.tech_applications[77], 1);
    for (std::size_t a : {42u, 65u, 86u, 92u, 141u, 195u}) EXPECT_EQ(out.tech_applications[a], 0) << a;
    EXPECT_EQ(out.tech_applications[44], 2);
}

TEST_F(PlayerPass, TechLockOverridesTheGovernmentRules) {
    struct Case {
        bool apply_tech_lock;
        std::int8_t entry_44;
        std::int8_t entry_100;
    };
    // Government 0 sets entry 44 to 1. With the lock on, that is overwritten by 0, so the lock has
    // to run last; with it off, 44 keeps the 1 and 100 keeps the source's 2.
    const Case cases[] = {{true, 0, 0}, {false, 1, 2}};
    player[7].tech_applications.fill(2);
    species.profile.current_government = 0;
    impose_on(7);
    state.tech[44] = 0;
    state.tech[100] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apply_tech_lock);
        state.settings.apply_tech_lock = c.apply_tech_lock;
        ScriptedRandom random(plain_imposition);
        const s_player out = build_player(7, player, relations, state, random);
        EXPECT_EQ(random.taken(), 4u);
        EXPECT_EQ(out.tech_applications[44], c.entry_44);
        EXPECT_EQ(out.tech_applications[100], c.entry_100);
        EXPECT_EQ(out.tech_applications[101], 2);
    }
}

TEST_F(PlayerPass, DefenseRaisedByEveryAdjusterStopsAt127) {
    state.level = 4;
    impose_on(3);  // ship_defense 0, ship_attack -20
    // Coins; make_impossible draw 3 (+25); fifth draw 0; make_repulsive draw 3
    // (+70); make_mutate draw 2 (+50 on the mirror).
    ScriptedRandom random{0, 0, 3, 0, 3, 2};
    const s_player out = build_player(3, player, relations, state, random);
    EXPECT_EQ(random.taken(), 6u);
    // 0 + 25 + 70 gives 95, which still fits.
    EXPECT_EQ(out.profile.ship_defense, 95);
    EXPECT_EQ(out.profile.repulsive, 1);
    // 95 + 50 would be 145, beyond a signed byte, so the mirror stops at 127 while the profile
    // keeps 95.
    EXPECT_EQ(out.evolutionary_upgrade.ship_defense, 127);
}

TEST_F(PlayerPass, SlotsTakeTheirDrawsInSlotOrderOnlyWhenASpeciesIsImposed) {
    use_permutation();
    impose_on(2);
    state.species[9] = species;
    state.species[9].profile.ship_attack = 0;
    state.species_of_slot[5] = 9;
    ScriptedRandom random{1, 0, 1, 0,      // slot 2: alternative personality, plain
                          0, 1, 0, 8, 3};  // slot 5: alternative objectives, telepathic, attack +50
    // Running totals after each slot: slot 2 takes four draws, and slot 5 takes five because its
    // fifth draw is 0 and brings in make_repulsive. The slots share one stream, so they must be
    // built in ascending order.
    const std::array<std::uint64_t, 8> taken_after = {0, 0, 4, 4, 4, 9, 9, 9};
    std::array<s_player, player_count> out;
    for (int s = 0; s < 8; ++s) {
        out[static_cast<std::size_t>(s)] = build_player(s, player, relations, state, random);
        EXPECT_EQ(random.taken(), taken_after[static_cast<std::size_t>(s)]) << s;
    }
    EXPECT_EQ(out[2].personality, 3);
    EXPECT_EQ(out[2].objectives, 2);
    EXPECT_EQ(out[5].personality, 1);
    EXPECT_EQ(out[5].objectives, 4);
    EXPECT_EQ(out[5].profile.telepathic, 1);
    EXPECT_EQ(out[5].evolutionary_upgrade.ship_attack, 50);
    EXPECT_EQ(out[2].profile.telepathic, 0);
    // The slots without a species kept their names.
    EXPECT_EQ(out[4].name, player[static_cast<std::size_t>(moved_back[4])].name);
}

// ---- The pass over the section --------------------------------------------

// What the pass hands on, in order: the count, then records.
struct Handed {
    std::vector<std::int16_t> counts;
    std::vector<s_player> records;
    std::vector<char> order;  // 'n' for the count, 'r' for a record
    // Larger than the eight records of a pass, so by default the pass is never stopped.
    std::size_t stop_at_record = 99;

    Outcome operator()(std::int16_t count) {
        counts.push_back(count);
        order.push_back('n');
        return std::nullopt;
    }
    Outcome operator()(const s_player& record) {
        // The record is stored before the stop is decided, so the one that triggers the stop is
        // counted too.
        records.push_back(record);
        order.push_back('r');
        if (records.size() == stop_at_record) return stop_with("full\n");
        return std::nullopt;
    }
};

TEST_F(PlayerPass, TheSectionGoesOutCountFirstThenEveryNewSlotInOrder) {
    use_permutation();
    impose_on(4);
    struct Case {
        const char* what;
        bool reduce_players;
        std::int16_t read, written;
    };
    for (const Case& c :
         {Case{"kept game: the count as read", false, 8, 8}, Case{"reduced: players_in_play", true, 8, 5},
          Case{"reduced from an odd count", true, -3, 5}}) {
        SCOPED_TRACE(c.what);
        state.settings.reduce_players = c.reduce_players;
        state.players_in_play = 5;
        // The pass renumbers its table in place, so every case needs fresh copies; running twice
        // on the same table would move the contacts twice.
        PlayerTable read = player, expected_table = player;
        Handed handed;
        // The 56 relation draws, then slot 4's species: coins, no repulsion, mutate.
        std::vector<int> script(56, 40);
        script.insert(script.end(), {0, 0, 1, 0});
        ScriptedRandom random(script);
        // The pass takes its writer by value. Without std::ref it would fill a copy and `handed`
        // would stay empty.
        ASSERT_FALSE(player_pass(c.read, read, state, random, std::ref(handed)));
        EXPECT_EQ(random.left(), 0u);

        EXPECT_EQ(std::string(handed.order.begin(), handed.order.end()), "nrrrrrrrr");
        EXPECT_EQ(handed.counts, std::vector<std::int16_t>{c.written});
        // Each record is the one build_player makes from the renumbered table.
        renumber_contacts(expected_table, state);
        // A second source with the same script has to repeat the pass's order: the 56 relation
        // draws first, then the slots from 0 up, so that slot 4 again receives the last four
        // values.
        ScriptedRandom again(script);
        const RelationTables drawn = draw_relations(again);
        for (int s = 0; s < static_cast<int>(player_count); ++s)
            expect_record(handed.records[static_cast<std::size_t>(s)],
                          build_player(s, expected_table, drawn, state, again));
    }
}

TEST_F(PlayerPass, AStopWhileHandingOnEndsThePass) {
    // No species is imposed here, so the relation draws are the only ones and 56 values are
    // enough.
    std::vector<int> script(56, 40);
    ScriptedRandom random(script);
    Handed handed;
    handed.stop_at_record = 3;
    const Outcome stop = player_pass(8, player, state, random, std::ref(handed));
    ASSERT_TRUE(stop);
    EXPECT_EQ(std::get<CheckStop>(*stop).printed, "full\n");
    // The count and the records of slots 0 to 2 were handed on; the stop returned for the third
    // record keeps slot 3 and later from being built.
    EXPECT_EQ(handed.records.size(), 3u);
}

}  // namespace
}  // namespace korvane
