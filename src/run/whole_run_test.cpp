// Whole-run properties on generated games: what every section looks like
// after a complete run, checked against the run state the same seed builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "savegame/text.h"
#include "support/record_bytes.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

using test_support::RunFixture;

// One run from three sides: the game read, the game written and the decisions between them. Inside
// this unnamed namespace the name hides the Outcome that build_run_state returns.
struct Outcome {
    SaveGame in, out;
    RunState state;  // as the run built it before the saved game was opened
};

// Runs korvane with the clock set, then builds the run state a second time from the seed of that
// clock, the same arguments and the same disk. Both builds make the same draws, so the copy tells
// the tests which slots, species and settings the run used.
Outcome complete_run(std::int64_t clock, std::vector<std::string> args = {}) {
    RunFixture f;
    f.clock = clock;
    EXPECT_EQ(f.run(args), exit_complete) << f.console.transcript;
    Outcome o{*game_from_bytes(f.file("save5.gam")), *game_from_bytes(f.file("save6.gam")), {}};
    Random random(seed_from_time(clock));
    EXPECT_FALSE(build_run_state(o.state, random, args, f.disk));
    return o;
}

using test_support::same_bytes;

// The bit of one slot in a player mask: slot 3 gives 8, and slot 7 gives 128, which is -128 in the
// signed byte.
std::int8_t mask_of(int slot) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(1u << slot)); }

// Clocks whose runs keep between two and seven players and impose species.
const std::int64_t clocks[] = {5, 17, 123, 640, 999};

TEST(WholeRun, KeptColoniesArePackedAndTheirPlanetsPointAtThem) {
    for (auto clock : clocks) {
        const Outcome o = complete_run(clock);
        // Leads from old player to new slot. With {0, 5, 2, 4, 7, 1, 6, 3} and 5 in play, players
        // 0, 2, 3, 5 and 7 stay. If colony k belongs to player k, output colony 1 then comes from
        // input colony 2, and output colony 2 from input colony 3.
        const auto& lookup = o.state.slot_of_old;
        std::vector<std::size_t> kept;
        for (std::size_t k = 0; k < player_count; ++k)
            if (lookup[static_cast<std::size_t>(o.in.colony[k].owner)] < o.state.players_in_play) kept.push_back(k);
        // Counts on each player owning one of the first eight colonies.
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(o.state.players_in_play)) << clock;
        EXPECT_EQ(o.out.header.current_colony_count, o.state.players_in_play);
        for (std::size_t p = 0; p < kept.size(); ++p) {
            const s_colony& c = o.out.colony[p];
            EXPECT_EQ(c.owner, lookup[static_cast<std::size_t>(o.in.colony[kept[p]].owner)]) << clock;
            EXPECT_EQ(c.planet, o.in.colony[kept[p]].planet);
            EXPECT_EQ(o.out.planet[static_cast<std::size_t>(c.planet)].colony_index, static_cast<std::int16_t>(p))
                << clock;
        }
        // Places freed by the packing hold a copy of input colony 9.
        for (std::size_t p = kept.size(); p < held_colony_count; ++p)
            EXPECT_TRUE(same_bytes(o.out.colony[p], o.in.colony[9]));
        for (std::size_t k = 0; k < player_count; ++k) {
            if (std::find(kept.begin(), kept.end(), k) != kept.end()) continue;
            // The old index of a dropped colony may now be another colony's place, so its planet
            // must point at none.
            EXPECT_EQ(o.out.planet[static_cast<std::size_t>(o.in.colony[k].planet)].colony_index, -1) << clock;
        }
    }
}

TEST(WholeRun, SettledStarsFollowTheirPlayersAndDroppedOnesAreReleased) {
    int released = 0;
    for (auto clock : clocks) {
        const Outcome o = complete_run(clock);
        for (int i = 0; i < o.in.star_n; ++i) {
            const s_star_data& before = o.in.star[static_cast<std::size_t>(i)];
            const s_star_data& after = o.out.star[static_cast<std::size_t>(i)];
            // A star nobody settled loses its visited mask but keeps its owner byte, which is not
            // translated to a new slot even when it names a player.
            if (before.colonize_player < 0) {
                EXPECT_EQ(after.visited, 0);
                EXPECT_EQ(after.owner, before.owner);
                continue;
            }
            // The settler's new slot decides: below players_in_play the star goes to that slot and
            // its masks hold that one bit, otherwise it is released and renamed.
            const int slot = o.state.slot_of_old[static_cast<std::size_t>(before.colonize_player)];
            if (slot < o.state.players_in_play) {
                EXPECT_EQ(after.owner, slot);
                EXPECT_EQ(after.colonize_player, slot);
                EXPECT_EQ(after.has_colony, mask_of(slot));
                EXPECT_EQ(after.visited, mask_of(slot));
                EXPECT_EQ(after.ignore_colony_ships, mask_of(slot));
            } else {
                ++released;
                EXPECT_EQ(after.owner, -1);
                EXPECT_EQ(after.colonize_player, -1);
                EXPECT_EQ(after.has_colony | after.visited | after.ignore_colony_ships, 0);
                EXPECT_NE(text_of(after.name), text_of(before.name)) << clock << " star " << i;
                EXPECT_TRUE(std::find(star_names.begin(), star_names.end(), text_of(after.name)) != star_names.end());
            }
        }
    }
    // Without a released star in any of the clocks, the else branch above would have checked
    // nothing.
    EXPECT_GT(released, 0);
}

TEST(WholeRun, PlayersMoveToTheirNewSlotsWithContactsRenumbered) {
    int imposed_slots = 0;
    for (auto clock : clocks) {
        const Outcome o = complete_run(clock);
        EXPECT_EQ(o.out.player_n, o.state.players_in_play);
        for (std::size_t s = 0; s < player_count; ++s) {
            // Output slot s holds the player old_of_slot[s]. fleet_history goes over unchanged and
            // so shows that the right record moved.
            const s_player& before = o.in.player[static_cast<std::size_t>(o.state.old_of_slot[s])];
            const s_player& after = o.out.player[s];
            EXPECT_EQ(after.fleet_history, before.fleet_history) << clock << " slot " << s;
            std::int8_t bits = 0;
            for (std::size_t k = 0; k < player_count; ++k) {
                // Contacts are indexed by player, so each entry moves to the new slot of the
                // player it is about. Only 1 counts as contact; a 2 goes out as 0.
                // just_established_contact must be the mask of the ones: contacts with slots 1 and
                // 3 give 2 + 8 = 10.
                const auto to = static_cast<std::size_t>(o.state.slot_of_old[k]);
                EXPECT_EQ(after.contact[to], before.contact[k] == 1 ? 1 : 0);
                EXPECT_EQ(after.n_times_established_contact[to], before.n_times_established_contact[k]);
                if (after.contact[to] == 1) bits = static_cast<std::int8_t>(bits | mask_of(static_cast<int>(to)));
            }
            EXPECT_EQ(after.just_established_contact, bits);
            const bool imposed = o.state.species_of_slot[s] != no_species;
            if (imposed) {
                ++imposed_slots;
                const s_species& sp = o.state.species[static_cast<std::size_t>(o.state.species_of_slot[s])];
                EXPECT_EQ(text_of(after.name), text_of(sp.name));
                EXPECT_EQ(after.picked_evolutionary_upgrade, sp.picked_evolutionary_upgrade);
            } else {
                // Without an imposed species the race must come through byte for byte.
                EXPECT_TRUE(same_bytes(after.profile, before.profile)) << clock << " slot " << s;
                EXPECT_EQ(after.evolutionary_upgrade, before.evolutionary_upgrade);
            }
        }
        // Redrawn relations are mutual, and a player has none with itself.
        if (o.state.settings.redraw_relations)
            for (std::size_t i = 0; i < player_count; ++i) {
                EXPECT_EQ(o.out.player[i].relations[i], 0);
                for (std::size_t j = 0; j < player_count; ++j) {
                    EXPECT_EQ(o.out.player[i].relations[j], o.out.player[j].relations[i]);
                    EXPECT_EQ(o.out.player[i].base_relations[j], o.out.player[j].base_relations[i]);
                }
            }
    }
    EXPECT_GT(imposed_slots, 0);
}

TEST(WholeRun, ShipsOfDroppedSlotsAreGoneAndTheCountIsTheSurvivors) {
    for (auto clock : clocks) {
        const Outcome o = complete_run(clock);
        // Works out from the input alone which ships survive. The Guardian goes with rename_orion
        // and is spared by remove_monsters, which takes the other ships of owners 9 and up. Player
        // ships go when their player's slot is dropped. Owner 8 falls under neither range and is
        // counted.
        int expected = 0;
        for (int i = 0; i < o.in.ship_n; ++i) {
            const s_ship_data& s = o.in.ship[static_cast<std::size_t>(i)];
            const bool guardian = text_of(s.d.name) == "Guardian";
            if (o.state.settings.rename_orion && guardian) continue;
            if (o.state.settings.remove_monsters && s.owner >= 9 && !guardian) continue;
            if (s.owner >= 0 && s.owner <= 7 &&
                o.state.slot_of_old[static_cast<std::size_t>(s.owner)] >= o.state.players_in_play)
                continue;
            ++expected;
        }
        EXPECT_EQ(o.out.ship_n, expected) << clock;
        for (int i = 0; i < o.out.ship_n; ++i) {
            const s_ship_data& s = o.out.ship[static_cast<std::size_t>(i)];
            if (s.owner >= 0 && s.owner <= 7) {
                EXPECT_LT(s.owner, o.state.players_in_play) << clock;
                EXPECT_EQ(s.d.previous_owner, s.owner);
            }
        }
        for (std::size_t i = held_ship_count; i < ship_count; ++i) EXPECT_TRUE(same_bytes(o.out.ship[i], o.in.ship[i]));
    }
}

TEST(WholeRun, WhatNoRuleTouchesGoesOutAsItCameIn) {
    for (auto clock : clocks) {
        const Outcome o = complete_run(clock);
        EXPECT_TRUE(same_bytes(o.out.trailer, o.in.trailer));
        for (std::size_t i = held_colony_count; i < colony_count; ++i)
            EXPECT_TRUE(same_bytes(o.out.colony[i], o.in.colony[i]));
        // The input's counts bound the entries in use; those behind them must come out unchanged,
        // whatever bytes they hold.
        for (std::size_t i = static_cast<std::size_t>(o.in.planet_n); i < planet_count; ++i)
            EXPECT_TRUE(same_bytes(o.out.planet[i], o.in.planet[i]));
        for (std::size_t i = static_cast<std::size_t>(o.in.star_n); i < star_count; ++i)
            EXPECT_TRUE(same_bytes(o.out.star[i], o.in.star[i]));
        EXPECT_EQ(o.out.planet_n, o.in.planet_n);
        EXPECT_EQ(o.out.star_n, o.in.star_n);
        // The header changes in at most its colony count and the raid flag.
        s_save_start header = o.out.header;
        // With the two input values put back, one byte comparison covers the whole rest of the
        // header, fields not named here included.
        header.current_colony_count = o.in.header.current_colony_count;
        header.xenons_exist_flag = o.in.header.xenons_exist_flag;
        EXPECT_TRUE(same_bytes(header, o.in.header));
        // Leaders keep everything but names, skills and applications.
        for (std::size_t i = 0; i < leader_count; ++i) {
            s_leader_data l = o.out.leader[i];
            l.general_skills = o.in.leader[i].general_skills;
            l.special_skills = o.in.leader[i].special_skills;
            l.tech_application = o.in.leader[i].tech_application;
            // Leader 65 alone may change its name; for the others the name stays in the
            // comparison.
            if (i == 65) l.name = o.in.leader[i].name;
            EXPECT_TRUE(same_bytes(l, o.in.leader[i])) << "leader " << i;
        }
    }
}

}  // namespace
}  // namespace korvane
