/*
 * Checks the colony pass by building ten held colony records and a run state, running the pass,
 * and comparing the resulting records byte by byte with expected copies. Input starts from
 * start_colonies and plain_state, and each test then changes the fields it is about. The pass runs
 * through pass_colonies, which moves the noted home planets into the run state when there is no
 * stop, so it has to run before state.homes is examined. Stops are compared by their full printed
 * text. The test for records after the first ten is called directly, one record at a time.
 */
#include "rewrite/colony_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "savegame/record.h"
#include "support/record_bytes.h"

namespace korvane {
namespace {

// The colony pass as the run driver runs it: what it hands on is kept in the
// run state, for the checks (and the planet pass) to read.
Outcome pass_colonies(const HeldColonies& colony, RunState& state, HeldColonies& out) {
    // The pass gets the state as const, so its notes reach state.homes only through the move
    // below. After a stop state.homes keeps what the test put there, which is what the stop tests
    // look for.
    ColoniesPassed passed = colony_pass(colony, state, out);
    if (!passed.stop) state.homes = std::move(passed.homes);
    return passed.stop;
}

// All eight differ, so a planet number in a list names exactly one colony. 359 does not fit in a
// byte, so a planet cut to eight bits would show as 103.
constexpr std::array<std::int16_t, 8> home_planets = {5, 17, 42, 359, 8, 123, 200, 64};

// A colony whose every byte carries a varied value, so that a field written
// by mistake, or a record copied from the wrong place, shows in the image.
s_colony varied_colony(int seed, std::int8_t owner, std::int16_t planet) {
    s_colony colony;
    auto image = image_of(colony);
    // Byte i of seed s is (31i + 101s + 7) mod 256: seed 0 starts 7, 38, 69 and seed 1 starts 108,
    // 139, 170. Two records with neighbouring seeds therefore differ at every offset the fields
    // below do not overwrite.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::byte>((i * 31 + static_cast<std::size_t>(seed) * 101 + 7) & 0xFF);
    // The named fields are set after the fill, which would otherwise overwrite them. Climate 6 is
    // deliberately not the terran class 5, so a test that wants a terran home has to ask for it.
    colony.owner = owner;
    colony.planet = planet;
    colony.climate = 6;
    colony.food2_per_farmer = 11;  // not what any climate gives: shows when it is rewritten
    colony.industry_per_worker = 3;
    return colony;
}

// Eight home colonies, colony k owned by slot k, and two empty records that
// differ from each other in every other byte.
HeldColonies start_colonies() {
    HeldColonies held;
    for (std::size_t k = 0; k < 8; ++k)
        held[k] = varied_colony(static_cast<int>(k), static_cast<std::int8_t>(k), home_planets[k]);
    // Owner -1 marks a record as empty. The planets 301 and 77 stay in the empty records because
    // the stop text quotes the planet, which tells the two apart.
    held[8] = varied_colony(8, -1, 301);
    held[9] = varied_colony(9, -1, 77);
    return held;
}

// Everyone stays in play, in place, without adjustment or species.
RunState plain_state() {
    // What is not set here stays as RunState starts it. The tests count on that start leaving each
    // slot with its own number, all eight players in play and no species on any slot.
    RunState state;
    state.settings.adjust_homes = false;
    state.settings.reduce_players = true;
    state.settings.climate_delta = 0;
    state.settings.mineral_delta = 0;
    state.homes.colony_index.fill(99);  // not a value the pass writes: shows which entries it set
    return state;
}

using test_support::first_difference;

// Copies the list into a vector so that a check can compare contents and order in one step and
// print both sides when they differ.
std::vector<std::int16_t> listed(const PlanetList& list) { return {list.items().begin(), list.items().end()}; }

// Zero in terran_planet stands for no terran home noted. The colony index is left out here, since
// the pass fills it even when no species is imposed.
void expect_no_home_planets(const RunState& state) {
    EXPECT_TRUE(listed(state.homes.low_g_planets).empty());
    EXPECT_TRUE(listed(state.homes.normal_g_planets).empty());
    EXPECT_TRUE(listed(state.homes.rich_planets).empty());
    EXPECT_TRUE(listed(state.homes.artifact_planets).empty());
    EXPECT_TRUE(listed(state.homes.large_planets).empty());
    EXPECT_EQ(state.homes.terran_planet, 0);
}

// The output positions from `first` on all hold record 9 as read.
void expect_empty_from(const HeldColonies& out, const HeldColonies& in, std::size_t first) {
    for (std::size_t p = first; p < out.size(); ++p) EXPECT_EQ(first_difference(out[p], in[9]), -1) << "position " << p;
}

// Builds the whole text, odd spacing and line breaks included, because the checks compare it for
// equality. A changed blank in the message has to be changed here too.
std::string tail_stop_text(int position, int planet) {
    return " more than 8 colonies ! found colony " + std::to_string(position) + " on planet " + std::to_string(planet) +
           " \n At the start of a game there should be no more than 8\n!!!";
}

// ---- Renumbering and dropping ---------------------------------------------

TEST(ColonyPass, EveryoneInPlayKeepsAllEightInPlaceAndFillsWithRecordNine) {
    const HeldColonies in = start_colonies();
    // Guards the test itself: if records 8 and 9 were equal, the fill check below could not tell
    // which of them had been copied.
    ASSERT_NE(first_difference(in[8], in[9]), -1);
    RunState state = plain_state();
    HeldColonies out{};

    EXPECT_FALSE(pass_colonies(in, state, out).has_value());

    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(first_difference(out[k], in[k]), -1) << "position " << k;
    expect_empty_from(out, in, 8);  // nothing of record 8 reaches the output
    EXPECT_EQ(state.homes.colony_index, (std::array<std::int8_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    expect_no_home_planets(state);
}

// A colony stays when its new slot is below the number of players in play. The kept ones close up
// in the order they were read, not in slot order: with four players colony 2 (new slot 3) goes to
// position 1, ahead of colony 3 (new slot 1) at position 2.
TEST(ColonyPass, ExactlyTheColoniesOfSlotsInPlayAreKeptPackedInTheirOldOrder) {
    constexpr std::array<std::int8_t, 8> lookup = {0, 5, 3, 1, 7, 2, 6, 4};
    struct Case {
        std::int8_t players_in_play;
        std::array<std::int8_t, 8> colony_index;
    };
    // The expected array gives the new position of each old colony, or -1 when it is dropped. With
    // three players, slots 0, 1 and 2 belong to colonies 0, 3 and 5, which land at 0, 1 and 2.
    const Case cases[] = {
        {2, {0, -1, -1, 1, -1, -1, -1, -1}}, {3, {0, -1, -1, 1, -1, 2, -1, -1}}, {4, {0, -1, 1, 2, -1, 3, -1, -1}},
        {5, {0, -1, 1, 2, -1, 3, -1, 4}},    {6, {0, 1, 2, 3, -1, 4, -1, 5}},    {7, {0, 1, 2, 3, -1, 4, 5, 6}},
        {8, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.players_in_play));
        const HeldColonies in = start_colonies();
        RunState state = plain_state();
        state.slot_of_old = lookup;
        state.players_in_play = c.players_in_play;
        HeldColonies out{};

        EXPECT_FALSE(pass_colonies(in, state, out).has_value());

        EXPECT_EQ(state.homes.colony_index, c.colony_index);
        for (std::size_t k = 0; k < 8; ++k) {
            if (c.colony_index[k] < 0) continue;
            // The owner is the one byte expected to change on a kept colony; it becomes the new
            // slot while the rest is copied as read.
            s_colony expected = in[k];
            expected.owner = lookup[k];
            EXPECT_EQ(first_difference(out[static_cast<std::size_t>(c.colony_index[k])], expected), -1)
                << "colony " << k;
        }
        expect_empty_from(out, in, static_cast<std::size_t>(c.players_in_play));
    }
}

TEST(ColonyPass, NewSlotComesFromTheRecordsOwnerNotItsPosition) {
    HeldColonies in = start_colonies();
    // The owners are shuffled so that position and owner disagree. Looking up by position would
    // keep colonies 0 and 3, while looking up by owner keeps 0 and 5.
    constexpr std::array<std::int8_t, 8> owners = {0, 2, 4, 6, 1, 3, 5, 7};
    for (std::size_t k = 0; k < 8; ++k) in[k].owner = owners[k];
    RunState state = plain_state();
    state.slot_of_old = {0, 5, 3, 1, 7, 2, 6, 4};
    state.players_in_play = 2;
    HeldColonies out{};

    EXPECT_FALSE(pass_colonies(in, state, out).has_value());

    // Colony 0 (slot 0 -> 0) and colony 5 (slot 3 -> 1) stay.
    EXPECT_EQ(state.homes.colony_index, (std::array<std::int8_t, 8>{0, -1, -1, -1, -1, 1, -1, -1}));
    s_colony first = in[0];
    s_colony second = in[5];
    second.owner = 1;
    EXPECT_EQ(first_difference(out[0], first), -1);
    EXPECT_EQ(first_difference(out[1], second), -1);
    expect_empty_from(out, in, 2);
}

// With three players, colonies 3 and 5 move down to positions 1 and 2, onto records of the input
// itself when both arguments are the same table. The result has to equal that of a run into a
// separate table, so a record must not be overwritten while it is still to be read.
TEST(ColonyPass, OutputMayBeTheHeldTableItself) {
    const HeldColonies in = start_colonies();
    auto run = [&](bool in_place) {
        RunState state = plain_state();
        state.settings.adjust_homes = true;
        state.settings.climate_delta = 2;
        state.slot_of_old = {0, 5, 3, 1, 7, 2, 6, 4};
        state.players_in_play = 3;
        // Each run starts from its own copy, so the in-place run cannot spoil the input of the
        // other.
        HeldColonies table = in;
        HeldColonies separate{};
        pass_colonies(table, state, in_place ? table : separate);
        return in_place ? table : separate;
    };
    const HeldColonies apart = run(false);
    const HeldColonies together = run(true);
    for (std::size_t p = 0; p < 10; ++p) EXPECT_EQ(first_difference(together[p], apart[p]), -1) << "position " << p;
}

// ---- Home colony adjustment --------------------------------------------------

TEST(ColonyPass, HomeClimateMovesToClassEightOrNineWithItsFood) {
    struct Case {
        std::int8_t climate;
        std::int8_t climate_delta;
        std::int8_t climate_out;
        std::int8_t food2_out;
    };
    const Case cases[] = {
        {8, 3, 9, 6},
        {9, -3, 8, 4},
        {2, -3, 8, 4},
        {0, 0, 8, 4},
        {9, 3, 9, 6},
        {7, 1, 8, 4},
        {8, 1, 9, 6},
        {6, 3, 9, 6},
        {6, 2, 8, 4},
        {-5, 3, 8, 4},
        {9, 0, 9, 6},
        {5, 3, 5, 6},
        {5, -3, 5, 6},
        {5, 0, 5, 6},    // terran homes keep their class, with the food of
                         // class 9
        {127, 3, 8, 4},  // the sum wraps in its signed byte, and is then raised to 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "climate " << int{c.climate} << " delta " << int{c.climate_delta});
        HeldColonies in = start_colonies();
        in[4].climate = c.climate;
        RunState state = plain_state();
        state.settings.adjust_homes = true;
        state.settings.climate_delta = c.climate_delta;
        HeldColonies out{};

        EXPECT_FALSE(pass_colonies(in, state, out).has_value());

        // Starting from the record as read means that a change to anything but climate and food
        // fails the comparison, industry included: its 3 is already in range and the mineral delta
        // is 0.
        s_colony expected = in[4];
        expected.climate = c.climate_out;
        expected.food2_per_farmer = c.food2_out;
        EXPECT_EQ(first_difference(out[4], expected), -1);
        EXPECT_EQ(state.homes.terran_planet, 0);  // no species imposed: no terran home is changed
    }
}

TEST(ColonyPass, HomeIndustryShiftsByTheMineralDeltaWithinOneToFive) {
    struct Case {
        std::int8_t industry;
        std::int8_t mineral_delta;
        std::int8_t industry_out;
    };
    // The limits hold whatever the delta: 5 + 2 = 7 is lowered to 5 and 1 - 2 = -1 is raised to 1,
    // but 0 and 9 are also brought to 1 and 5 when the delta is 0.
    const Case cases[] = {{5, 2, 5}, {1, -2, 1}, {3, 2, 5}, {3, -2, 1}, {4, 1, 5}, {2, -1, 1},
                          {3, 0, 3}, {0, 0, 1},  {9, 0, 5}, {-1, 2, 1}, {4, -2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "industry " << int{c.industry} << " delta " << int{c.mineral_delta});
        HeldColonies in = start_colonies();
        in[6].industry_per_worker = c.industry;
        // Climate 9 with a climate delta of 0 stays 9, so industry and the food of class 9 are the
        // only fields that may differ from the record as read.
        in[6].climate = 9;
        RunState state = plain_state();
        state.settings.adjust_homes = true;
        state.settings.mineral_delta = c.mineral_delta;
        HeldColonies out{};

        EXPECT_FALSE(pass_colonies(in, state, out).has_value());

        s_colony expected = in[6];
        expected.industry_per_worker = c.industry_out;
        expected.food2_per_farmer = 6;
        EXPECT_EQ(first_difference(out[6], expected), -1);
    }
}

TEST(ColonyPass, WithoutHomeAdjustmentClimateFoodAndIndustryStayAsRead) {
    HeldColonies in = start_colonies();
    // Both values lie outside what adjustment would leave: climate 2 + 3 = 5 would be raised to 8,
    // and industry 9 - 2 = 7 lowered to 5. Any trace of adjustment would therefore show.
    in[1].climate = 2;
    in[1].industry_per_worker = 9;
    in[2].climate = 5;  // no species imposed: stays terran
    RunState state = plain_state();
    state.settings.climate_delta = 3;
    state.settings.mineral_delta = -2;
    HeldColonies out{};

    EXPECT_FALSE(pass_colonies(in, state, out).has_value());

    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(first_difference(out[k], in[k]), -1) << "position " << k;
}

// ---- Home planets of imposed species ----------------------------------------

TEST(ColonyPass, TerranHomeOfAnImposedSpeciesBecomesClassEight) {
    struct Case {
        bool adjust_homes;
        bool imposed;
        std::int16_t planet;
        std::int8_t climate_out;
        std::int8_t food2_out;  // -1: as read
        std::int16_t terran_planet;
    };
    // An imposed species turns a terran home into class 8 with food 4 whether or not homes are
    // adjusted. Without one, class 5 stays; adjustment then sets its food to 6, and with both off
    // the food keeps the 11 it was read with.
    const Case cases[] = {
        {false, true, 42, 8, 4, 42}, {true, true, 42, 8, 4, 42},   {false, true, 300, 8, 4, 300},
        {true, false, 42, 5, 6, 0},  {false, false, 42, 5, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "homes " << c.adjust_homes << " imposed " << c.imposed << " planet " << c.planet);
        HeldColonies in = start_colonies();
        in[2].climate = 5;
        in[2].planet = c.planet;
        RunState state = plain_state();
        state.settings.adjust_homes = c.adjust_homes;
        state.settings.climate_delta = -3;
        if (c.imposed) state.species_of_slot[2] = 4;
        HeldColonies out{};

        EXPECT_FALSE(pass_colonies(in, state, out).has_value());

        EXPECT_EQ(out[2].climate, c.climate_out);
        EXPECT_EQ(out[2].food2_per_farmer, c.food2_out < 0 ? in[2].food2_per_farmer : c.food2_out);
        EXPECT_EQ(state.homes.terran_planet, c.terran_planet);
        // The species on slot 2 has a profile nobody edited, so its home is expected on the normal
        // gravity list.
        EXPECT_EQ(listed(state.homes.normal_g_planets),
                  c.imposed ? std::vector<std::int16_t>{c.planet} : std::vector<std::int16_t>{});
    }
}

// Colonies, slots and species are numbered differently here, so using one number in place of
// another gives a wrong list. Colony 2, for instance, moves to slot 1, which has species 7, and
// its planet 300 is listed under the traits of species 7.
TEST(ColonyPass, HomePlanetsAreListedByTheTraitsOfTheSpeciesOnTheNewSlot) {
    HeldColonies in = start_colonies();
    in[2].planet = 300;
    in[2].climate = 5;
    in[4].climate = 5;
    in[3].climate = 5;  // its new slot has no species: not terran
    RunState state = plain_state();
    state.slot_of_old = {0, 3, 1, 2, 5, 4, 7, 6};
    state.players_in_play = 6;
    // Indexed by new slot. Slot 6 leaves play: its entry must not be consulted.
    state.species_of_slot = {no_species, 7, no_species, 2, 11, 0, 5, no_species};
    state.species[7].profile.low_g_world = 1;
    state.species[7].profile.rich_home_world = -1;  // any value but 0 counts
    // Species 0 is a real species and must not be taken for no_species. Its low gravity value of 2
    // counts just as 1 does, which puts planet 8 on the low gravity list.
    state.species[0].profile.low_g_world = 2;
    state.species[0].profile.rich_home_world = 1;
    state.species[0].profile.ancient_home_world = 1;
    state.species[0].profile.large_home_world = 1;
    state.species[11].profile.ancient_home_world = 1;
    state.species[11].profile.large_home_world = 1;
    // Acts as a trap: colony 7 moves to slot 6, which has this species but is out of play. If the
    // entry were consulted, planet 64 would turn up among the low gravity planets.
    state.species[5].profile.low_g_world = 1;
    HeldColonies out{};

    EXPECT_FALSE(pass_colonies(in, state, out).has_value());

    // Colony -> new slot -> species: 1 -> 3 -> 2, 2 -> 1 -> 7, 4 -> 5 -> 0, 5 -> 4 -> 11; 6 and 7 leave play.
    EXPECT_EQ(listed(state.homes.low_g_planets), (std::vector<std::int16_t>{300, 8}));
    EXPECT_EQ(listed(state.homes.normal_g_planets), (std::vector<std::int16_t>{17, 123}));
    EXPECT_EQ(listed(state.homes.rich_planets), (std::vector<std::int16_t>{300, 8}));
    // The order follows the colonies, not their new slots: planet 8 belongs to colony 4 on slot 5,
    // and 123 to colony 5 on slot 4.
    EXPECT_EQ(listed(state.homes.artifact_planets), (std::vector<std::int16_t>{8, 123}));
    EXPECT_EQ(listed(state.homes.large_planets), (std::vector<std::int16_t>{8, 123}));
    EXPECT_EQ(state.homes.terran_planet, 8);  // two terran homes: the later colony's planet
    EXPECT_EQ(state.homes.colony_index, (std::array<std::int8_t, 8>{0, 1, 2, 3, 4, 5, -1, -1}));
    for (std::size_t k : {2u, 4u}) {
        EXPECT_EQ(out[k].climate, 8) << "colony " << k;
        EXPECT_EQ(out[k].food2_per_farmer, 4) << "colony " << k;
    }
    EXPECT_EQ(out[3].climate, 5);
}

TEST(ColonyPass, WithoutImposedSpeciesNoHomePlanetIsNoted) {
    HeldColonies in = start_colonies();
    for (std::size_t k = 0; k < 8; ++k) in[k].climate = 5;
    RunState state = plain_state();
    // Gives every species every trait, so the empty lists can only come from no slot having a
    // species, not from profiles that ask for nothing.
    for (auto& species : state.species) {
        species.profile.low_g_world = 1;
        species.profile.rich_home_world = 1;
        species.profile.ancient_home_world = 1;
        species.profile.large_home_world = 1;
    }
    HeldColonies out{};

    EXPECT_FALSE(pass_colonies(in, state, out).has_value());

    expect_no_home_planets(state);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(out[k].climate, 5) << "colony " << k;
}

// ---- Records in use where none should be -------------------------------------

TEST(ColonyPass, RecordInUseAfterTheFirstTenStopsTheRun) {
    struct Case {
        std::int8_t owner;
        int position;
        std::int16_t planet;
        bool stops;
    };
    // Only owner -1 counts as empty. Values that are no slot at all, such as -2 and 100, stop the
    // run just as a real slot does, and a planet of 0 is still quoted.
    const Case cases[] = {{-1, 10, 33, false}, {3, 10, 33, true}, {0, 249, 300, true},
                          {7, 57, 359, true},  {-2, 11, 4, true}, {100, 12, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "owner " << int{c.owner} << " position " << c.position);
        const s_colony record = varied_colony(c.position, c.owner, c.planet);

        const Outcome outcome = check_tail_colony(record, c.position);

        ASSERT_EQ(outcome.has_value(), c.stops);
        if (!c.stops) continue;
        EXPECT_EQ(std::get<CheckStop>(*outcome).printed, tail_stop_text(c.position, c.planet));
        EXPECT_TRUE(std::holds_alternative<CheckStop>(*outcome));  // the run ends it with the fatal text
    }
}

TEST(ColonyPass, ColonyInRecordEightOrNineStopsTheRunBeforeAnythingChanges) {
    struct Case {
        std::int8_t owner8;
        std::int8_t owner9;
        int reported;  // 0: no stop
    };
    // Record 8 is tested before record 9, so when both are in use, as in {3, 3}, the stop names 8.
    // As with the later records, -2 counts as in use.
    const Case cases[] = {{-1, -1, 0}, {0, -1, 8}, {-1, 7, 9}, {3, 3, 8}, {-2, -1, 8}, {-1, 100, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "owners " << int{c.owner8} << ", " << int{c.owner9});
        HeldColonies in = start_colonies();
        in[8].owner = c.owner8;
        in[9].owner = c.owner9;
        RunState state = plain_state();
        // Gives slot 1 a species and a terran home, so a pass that ran to its end would have a
        // planet to note. The empty lists below are then a real result of the stop.
        state.species_of_slot[1] = 0;
        in[1].climate = 5;
        HeldColonies out{};

        const Outcome outcome = pass_colonies(in, state, out);

        if (c.reported == 0) {
            EXPECT_FALSE(outcome.has_value());
            continue;
        }
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(std::get<CheckStop>(*outcome).printed, tail_stop_text(c.reported, c.reported == 8 ? 301 : 77));
        EXPECT_TRUE(std::holds_alternative<CheckStop>(*outcome));  // the run ends it with the fatal text
        // The mark from plain_state is still there, because the homes are moved into the state
        // only when there is no stop.
        EXPECT_EQ(state.homes.colony_index[0], 99);
        expect_no_home_planets(state);
    }
}

TEST(ColonyPass, SpareRecordsAreTestedBeforeTheHomeOwners) {
    HeldColonies in = start_colonies();
    in[9].owner = 2;
    // A second reason to stop: in a reduced game a home colony without an owner ends the run as
    // well. The text must still be the one about record 9.
    in[3].owner = -1;
    RunState state = plain_state();
    HeldColonies out{};

    const Outcome outcome = pass_colonies(in, state, out);

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(std::get<CheckStop>(*outcome).printed, tail_stop_text(9, 77));
}

TEST(ColonyPass, HomeColonyWithoutAPlayerStopsAReducedGame) {
    struct Case {
        std::vector<std::pair<std::size_t, std::int8_t>> owners;  // position, owner
        int reported;
    };
    // Owners outside 0 to 7 count as no player, on either side. When two colonies fail, the lower
    // position is reported whatever order the case lists them in: {5, 2} gives 2 and {6, 1} gives
    // 1.
    const Case cases[] = {
        {{{3, -1}}, 3}, {{{0, 8}}, 0}, {{{7, -128}}, 7}, {{{5, -1}, {2, -1}}, 2}, {{{6, 127}, {1, 9}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        HeldColonies in = start_colonies();
        for (const auto& [position, owner] : c.owners) in[position].owner = owner;
        RunState state = plain_state();
        state.settings.reduce_players = true;
        state.players_in_play = 5;
        HeldColonies out{};

        const Outcome outcome = pass_colonies(in, state, out);

        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(std::get<CheckStop>(*outcome).printed,
                  " home colony " + std::to_string(c.reported) +
                      " has no owner \n This utility is meant for games with 8 players;"
                      " use the p parameter for fewer. \n");
        EXPECT_TRUE(std::holds_alternative<CheckStop>(*outcome));  // the run ends it with the fatal text
        EXPECT_EQ(state.homes.colony_index[0], 99);
    }
}

// With reduce_players off, a home colony whose owner is not a slot is left out instead of ending
// the run, and the later ones close up: colony 4 goes to position 3, and colonies 6 and 7 to 4 and
// 5.
TEST(ColonyPass, HomeColonyWithoutAPlayerIsDroppedWhenPlayersStayAsThey) {
    HeldColonies in = start_colonies();
    in[3].owner = -1;  // a game started with fewer players
    in[3].climate = 5;
    in[5].owner = 9;  // not a slot: must never be looked up
    in[5].climate = 5;
    RunState state = plain_state();
    state.settings.reduce_players = false;
    state.settings.adjust_homes = true;
    // Starts at slot 1, so slot 0 has no species. That is why planet 5, the home of colony 0, is
    // missing from the low gravity list below although its colony is kept.
    for (std::size_t slot = 1; slot < 8; ++slot) state.species_of_slot[slot] = static_cast<std::int8_t>(slot);
    for (auto& species : state.species) species.profile.low_g_world = 1;
    HeldColonies out{};

    EXPECT_FALSE(pass_colonies(in, state, out).has_value());

    EXPECT_EQ(state.homes.colony_index, (std::array<std::int8_t, 8>{0, 1, 2, -1, 3, -1, 4, 5}));
    const std::size_t kept[] = {0, 1, 2, 4, 6, 7};
    for (std::size_t p = 0; p < 6; ++p) {
        s_colony expected = in[kept[p]];
        // The kept homes were read with climate 6, and with a delta of 0 they are raised to 8,
        // which brings food 4.
        expected.climate = 8;
        expected.food2_per_farmer = 4;
        EXPECT_EQ(first_difference(out[p], expected), -1) << "position " << p;
    }
    expect_empty_from(out, in, 6);
    EXPECT_EQ(listed(state.homes.low_g_planets), (std::vector<std::int16_t>{17, 42, 8, 200, 64}));
    EXPECT_EQ(state.homes.terran_planet, 0);  // the dropped terran homes are not noted
}

}  // namespace
}  // namespace korvane
