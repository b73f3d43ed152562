// The draws a run makes before it opens the saved game, in their order.
#include "run/startup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/memory_disk.h"
#include "sample/generate.h"
#include "support/scripted_random.h"

namespace korvane {
namespace {

using test_support::ScriptedRandom;

// The values a ScriptedRandom hands out, in the order build_run_state asks for them. Each method
// appends and returns the script, so a test reads as the sequence of draws.
struct Script {
    std::vector<int> values;
    Script& add(std::initializer_list<int> v) {
        values.insert(values.end(), v);
        return *this;
    }
    Script& repeat(int n, int v) {
        values.insert(values.end(), static_cast<std::size_t>(n), v);
        return *this;
    }
    // The draws n-1 down to 0 sort into reverse order: with 20 keys, place p gets index 19 - p.
    Script& descending_keys(int n) {  // keys n .. 1
        for (int i = 0; i < n; ++i) values.push_back(n - 1 - i);
        return *this;
    }
};

// EveryDrawInItsPlace makes the catalogue of seed 3 again to compare the first species, so the two
// seeds must agree.
MemoryDisk disk_with_catalogue() {
    MemoryDisk disk;
    disk.files["species.new"] = to_bytes(make_sample_catalogue(3));
    return disk;
}

// Slot keys 50, 10, 90, 10, 1, 70, 30 for slots 1..7 (a draw v gives key v + 1).
constexpr std::initializer_list<int> slot_keys = {49, 9, 89, 9, 0, 69, 29};
// Sorted by key: slot 0, then 5 (key 1), 2 and 4 (both 10, lower slot first), 7, 1, 6, 3.
const SlotTable slot_order = {0, 5, 2, 4, 7, 1, 6, 3};
// Leads back from the new slot to the old one: slot_order[4] = 7, so slot_inverse[7] = 4.
const SlotTable slot_inverse = {0, 5, 2, 7, 3, 1, 6, 4};

// Before any draw the run state is a run that changes nothing, so a test or
// a front door starts from something consistent.
TEST(StartUp, TheStateAsBuiltKeepsEveryoneInPlace) {
    RunState state;
    EXPECT_EQ(state.players_in_play, static_cast<int>(player_count));
    for (std::size_t k = 0; k < player_count; ++k) {
        EXPECT_EQ(state.old_of_slot[static_cast<std::size_t>(state.slot_of_old[k])], static_cast<std::int8_t>(k)) << k;
        EXPECT_EQ(state.slot_of_old[k], static_cast<std::int8_t>(k)) << k;
        EXPECT_EQ(imposed_species(state, static_cast<int>(k)), nullptr) << k;
        EXPECT_EQ(state.homes.colony_index[k], static_cast<std::int8_t>(k)) << k;
    }
    std::int16_t taken = 0;
    for (std::size_t k = 0; k < star_names.size(); ++k) {
        // taken carries the position from call to call. One call past the last name must give
        // nothing.
        const TakenName next = take_name(state, taken);
        EXPECT_EQ(next.name, star_names[k]) << k;
        taken = next.taken;
    }
    EXPECT_EQ(take_name(state, taken).name, std::nullopt);
    EXPECT_TRUE(std::all_of(state.tech.begin(), state.tech.end(), [](std::int8_t t) { return t != 0; }));
}

// The script holds exactly the draws of one run, so a draw added, dropped or moved shows up as
// leftover values or as wrong tables.
TEST(StartUp, EveryDrawInItsPlace) {
    Script s;
    s.descending_keys(20)                  // star names
        .add(slot_keys)                    // player slots
        .add({3})                          // players_in_play 5
        .descending_keys(20)               // species
        .add({1, 0, 1, 1})                 // coins for slots 1..4
        .repeat(66, 2)                     // technology picks: every third choice
        .add({1, 1, 0, 0, 0, 0, 9, 9, 9})  // the nine settings
        .add({2, 1, 7, 3, 2});             // the Orion plan
    ScriptedRandom r(s.values);
    MemoryDisk disk = disk_with_catalogue();
    RunState state;
    ASSERT_FALSE(build_run_state(state, r, {}, disk));
    EXPECT_EQ(r.left(), 0u);

    for (int p = 0; p < 20; ++p) EXPECT_EQ(state.name_order[static_cast<std::size_t>(p)], 19 - p);
    EXPECT_EQ(state.slot_of_old, slot_order);
    EXPECT_EQ(state.old_of_slot, slot_inverse);
    EXPECT_EQ(state.players_in_play, 5);
    // Place s of the species shuffle holds 19 - s, so the coins 1, 0, 1, 1 give slot 1 species 18,
    // slot 2 none, slot 3 species 16 and slot 4 species 15.
    EXPECT_EQ(state.species_of_slot, (SlotTable{-1, 18, -1, 16, 15, -1, -1, -1}));
    EXPECT_EQ(state.species[0].profile.current_government, make_sample_catalogue(3)[0].profile.current_government);
    EXPECT_EQ(state.tech[87], 0);  // third of (0, 61, 87)
    EXPECT_EQ(state.tech[61], 1);
    EXPECT_EQ(state.tech[52], 0);  // named by no third choice: taken out with the raids

    const Settings& set = state.settings;
    EXPECT_TRUE(set.adjust_homes);
    EXPECT_TRUE(set.remove_monsters);
    EXPECT_TRUE(set.remove_xenon_raids);
    EXPECT_TRUE(set.add_artifacts && set.add_gold && set.add_gems);
    EXPECT_EQ(set.size_delta, 2);
    EXPECT_EQ(set.climate_delta, 3);
    EXPECT_EQ(set.mineral_delta, 2);
    EXPECT_TRUE(set.rename_orion);
    EXPECT_EQ(set.orion_type, 3);
    EXPECT_EQ(set.orion_climate, 7);
    EXPECT_EQ(set.orion_size, 3);
    EXPECT_EQ(set.orion_mineral, 2);
}

TEST(StartUp, SpeciesGoOnlyToSlotsBelowTheDrawnCount) {
    // players_in_play drawn as 2: one coin, for slot 1; P then sets players_in_play to 8.
    Script s;
    s.descending_keys(20).add(slot_keys).add({0}).descending_keys(20).add({1}).repeat(66, 0).repeat(9, 5).add({0});
    ScriptedRandom r(s.values);
    MemoryDisk disk = disk_with_catalogue();
    RunState state;
    ASSERT_FALSE(build_run_state(state, r, {"p"}, disk));
    EXPECT_EQ(r.left(), 0u);
    EXPECT_EQ(state.players_in_play, 8);
    // Species were dealt while two players were in play. The letter raises the count later without
    // dealing again, so slots 2 to 7 stay without one.
    EXPECT_EQ(state.species_of_slot, (SlotTable{-1, 18, -1, -1, -1, -1, -1, -1}));
    // The letter also undoes the permutation that slot_keys drew.
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(state.slot_of_old[static_cast<std::size_t>(slot)], slot);
}

TEST(StartUp, LockMakesEveryDrawButTheOrionPlan) {
    Script s;
    // The draw 6 gives 8 players, hence seven coins, all 1. The lock clears the species they
    // dealt, but the draws are still made and must be in the script.
    s.descending_keys(20).add(slot_keys).add({6}).descending_keys(20).repeat(7, 1).repeat(66, 1).repeat(9, 0);
    ScriptedRandom r(s.values);
    MemoryDisk disk = disk_with_catalogue();
    RunState state;
    ASSERT_FALSE(build_run_state(state, r, {"L"}, disk));
    EXPECT_EQ(r.left(), 0u);
    EXPECT_EQ(state.players_in_play, 8);
    for (std::int8_t sp : state.species_of_slot) EXPECT_EQ(sp, no_species);
    EXPECT_FALSE(state.settings.reroll_leaders);
    EXPECT_FALSE(state.settings.adjust_homes || state.settings.remove_monsters || state.settings.add_artifacts);
    // No plan is scripted, so this is the type the settings hold without one.
    EXPECT_EQ(state.settings.orion_type, 3);
}

// All seven slot draws are 0, so slots 1 to 7 share key 1. Slot 0 with key 0 still comes first and
// the ties keep slot order, which leaves everyone in place. The draw 1 gives 3 players and so two
// coins.
TEST(StartUp, SlotZeroNeverMovesAndAKeyOfOneSortsAfterIt) {
    Script s;
    s.descending_keys(20)
        .add({0, 0, 0, 0, 0, 0, 0})
        .add({1})
        .descending_keys(20)
        .repeat(2, 0)
        .repeat(66, 0)
        .repeat(9, 5)
        .add({0});
    ScriptedRandom r(s.values);
    MemoryDisk disk = disk_with_catalogue();
    RunState state;
    ASSERT_FALSE(build_run_state(state, r, {}, disk));
    EXPECT_EQ(r.left(), 0u);
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(state.slot_of_old[static_cast<std::size_t>(slot)], slot);
}

TEST(StartUp, SeededRunsAreReproducible) {
    MemoryDisk disk = disk_with_catalogue();
    RunState a, b;
    // Each build needs a source of its own: a shared one would go on drawing where the first build
    // stopped.
    Random ra(seed_from_time(4242)), rb(seed_from_time(4242));
    ASSERT_FALSE(build_run_state(a, ra, {"d"}, disk));
    ASSERT_FALSE(build_run_state(b, rb, {"d"}, disk));
    EXPECT_EQ(ra.taken(), rb.taken());
    EXPECT_EQ(a.slot_of_old, b.slot_of_old);
    EXPECT_EQ(a.species_of_slot, b.species_of_slot);
    EXPECT_EQ(a.tech, b.tech);
    EXPECT_EQ(settings_summary(a), settings_summary(b));
}

}  // namespace
}  // namespace korvane
