// `diff`: games changed by hand in known ways report exactly those changes,
// and the diff of a real run agrees with the decisions of that run.
#include "readings/changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "files/files.h"
#include "log/changes_text.h"
#include "platform/memory_disk.h"
#include "platform/transcript_console.h"
#include "readings/byte_ledger.h"
#include "run/driver.h"
#include "run/startup.h"
#include "sample/generate.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

using Kinds = std::vector<PlanetKind>;

// Gives the diff's entry for a planet, or null when the diff lists no change for it. The pointer
// goes into the vector inside d, so d must outlive it.
const PlanetDiff* planet_in(const GameDiff& d, int planet) {
    for (const auto& p : d.planets)
        if (p.planet == planet) return &p;
    return nullptr;
}

// The same search by star number, again with null for a star the diff does not list.
const StarDiff* star_in(const GameDiff& d, int star) {
    for (const auto& s : d.stars)
        if (s.star == star) return &s;
    return nullptr;
}

// Gives each test a fresh pair of equal games to edit. A test that edits `before` has to copy it
// to `after` again, or that edit counts as a change too.
class DiffTest : public ::testing::Test {
protected:
    SaveGame before = make_sample_game(11);
    // Copied from the member above, which works because members are initialised in the order they
    // are declared.
    SaveGame after = before;
    Catalogue catalogue = bundled_catalogue();

    // Compares the two games as they stand at the call, so a test can edit, diff, edit again and
    // diff again. Without a catalogue the pointer is null.
    GameDiff diff(const Catalogue* species = nullptr) const { return diff_games(before, after, species); }

    // Free planets away from Orion's star, for edits of one kind each.
    std::vector<int> free_planets(std::size_t n) const {
        // Starts at planet 1 and skips star 0. The result can be shorter than n when the game runs
        // out of free planets, so the caller checks its size before indexing it.
        std::vector<int> out;
        for (int i = 1; i < before.planet_n && out.size() < n; ++i) {
            const auto& p = before.planet[static_cast<std::size_t>(i)];
            if (p.colony_index == -1 && p.star_index != 0) out.push_back(i);
        }
        return out;
    }
    // Takes a position in the colony table, not a player slot, and gives the planet that colony
    // stands on in the game before.
    int home_planet(int colony) const { return before.colony[static_cast<std::size_t>(colony)].planet; }
};

// Players are listed even when nothing changed, one entry for each slot, while planets, stars,
// colonies and leaders are listed only when they differ.
TEST_F(DiffTest, AGameComparedWithItselfShowsNoChange) {
    const GameDiff d = diff(&catalogue);
    ASSERT_EQ(d.players.size(), player_count);
    for (const auto& p : d.players) {
        EXPECT_EQ(p.before_slot, p.after_slot);
        EXPECT_TRUE(p.certain);
        // Passing the catalogue must not make an unchanged player look like an imposed species.
        EXPECT_FALSE(p.imposed.has_value());
        EXPECT_TRUE(p.tech_cleared.empty() && p.tech_set.empty() && p.profile.empty() && p.evolution.empty());
        EXPECT_FALSE(p.relations_changed);
    }
    EXPECT_TRUE(d.header.fields.empty());
    EXPECT_TRUE(d.colonies.empty());
    EXPECT_TRUE(d.planets.empty());
    EXPECT_TRUE(d.stars.empty());
    EXPECT_TRUE(d.leaders.empty());
    EXPECT_TRUE(d.ships.removed.empty());
    EXPECT_TRUE(d.ships.matched);
}

TEST_F(DiffTest, HeaderReportsTheFieldsThatDiffer) {
    before.header.xenons_exist_flag = 1;
    // Copied again so the flag starts at 1 on both sides; its fall to 0 below is then a change of
    // its own.
    after = before;
    after.header.current_colony_count = 5;
    after.header.xenons_exist_flag = 0;
    after.player_n = 5;
    const GameDiff d = diff();
    // The comparison depends on order. The flag comes first although it is edited second, so the
    // order belongs to the diff and not to the edits. The two 8s are the sample game's own values.
    EXPECT_EQ(d.header.fields, (std::vector<FieldChange>{
                                   {"xenons_exist_flag", 1, 0}, {"current_colony_count", 8, 5}, {"player_n", 8, 5}}));
}

// Slots 2 and 5 trade their whole records, and the number of players falls to 5, which leaves
// slots 5, 6 and 7 out of play.
TEST_F(DiffTest, PlayersAreFollowedToTheirNewSlotsAndOutOfPlay) {
    after.player[2] = before.player[5];
    after.player[5] = before.player[2];
    after.player_n = 5;
    const GameDiff d = diff();
    for (int s = 0; s < 8; ++s) {
        // Slot 2 now holds the player of slot 5 and slot 5 that of slot 2; the other slots keep
        // theirs.
        const int expected = s == 2 ? 5 : s == 5 ? 2 : s;
        EXPECT_EQ(d.players[static_cast<std::size_t>(s)].before_slot, expected) << "slot " << s;
        EXPECT_TRUE(d.players[static_cast<std::size_t>(s)].certain);
        // Being in play goes by the slot after the run: the player from slot 5 stays in because he
        // now sits in 2, and the one from slot 2 is out because he sits in 5.
        EXPECT_EQ(d.players[static_cast<std::size_t>(s)].in_play, s < 5);
    }
    const std::string report = diff_text(d);
    // The row gives the slot after first, then the slot before.
    EXPECT_NE(report.find("\n  2     5     " + text(before.player[5].name) + " "), std::string::npos) << report;
    // Whoever left play is named with the slot held before the run, 2, and not with slot 5 where
    // the record now lies.
    EXPECT_NE(report.find("left play: " + text(before.player[2].name) + " (slot 2)"), std::string::npos) << report;
}

TEST_F(DiffTest, ContactsAreComparedBetweenThePlayersThemselves) {
    // Slots 1 and 3 trade places and every contact table is renumbered to
    // match: nobody gains or loses a contact. Then player 4 drops one.
    const std::array<int, 8> lookup = {0, 3, 2, 1, 4, 5, 6, 7};
    // The table is its own inverse, so it serves both for moving a player and for renumbering the
    // contacts. For example, player 1's entry for 3 becomes the entry for 1 in the record now at
    // slot 3.
    for (std::size_t t = 0; t < 8; ++t) {
        // Starts from the whole record, so only the contact entries are rearranged and the rest
        // still identifies the player.
        s_player moved = before.player[t];
        for (std::size_t k = 0; k < 8; ++k)
            moved.contact[static_cast<std::size_t>(lookup[k])] = before.player[t].contact[k];
        after.player[static_cast<std::size_t>(lookup[t])] = moved;
    }
    const GameDiff same = diff();
    for (const auto& p : same.players)
        EXPECT_TRUE(p.contacts_gained.empty() && p.contacts_lost.empty()) << p.after_slot;

    // The contact is set to 1 in the game before so that there is something to lose, whatever the
    // sample game held.
    before.player[4].contact[3] = 1;
    after.player[4].contact[1] = 0;  // before-slot 3 now sits in slot 1
    const GameDiff d = diff();
    // Contacts are reported by slots before the run: the cleared entry is number 1 after, but the
    // player lost is number 3.
    EXPECT_EQ(d.players[4].contacts_lost, std::vector<int>{3});
    EXPECT_TRUE(d.players[4].contacts_gained.empty());
}

// Slot 6 becomes a copy of slot 4 under another name, and the two then trade places. A different
// name alone is not expected to make the match certain.
TEST_F(DiffTest, RecordsThatCannotBeToldApartAreMarkedUncertain) {
    before.player[6] = before.player[4];
    set_text(before.player[6].name, "Twin");
    after.player[4] = before.player[6];
    after.player[6] = before.player[4];
    const GameDiff d = diff();
    EXPECT_FALSE(d.players[4].certain);
    EXPECT_FALSE(d.players[6].certain);
    // The doubt stays with the two look-alikes and does not spread to a player whose record is
    // distinct.
    EXPECT_TRUE(d.players[5].certain);
    // Even an uncertain match uses each slot before the run once, so the two never point to the
    // same player.
    EXPECT_NE(d.players[4].before_slot, d.players[6].before_slot);
}

// Writes catalogue species 4 over slot 3 by hand, then shifts two profile values, so the diff has
// to find the species although the profile no longer equals the catalogue's.
TEST_F(DiffTest, AnImposedSpeciesIsNamedAndItsAdjustmentsShown) {
    const s_species& sp = catalogue[4];
    s_player& p = after.player[3];
    set_text(p.name, text_of(sp.name));
    set_text(p.race_name, text_of(sp.race_name));
    p.profile = sp.profile;
    p.profile.production_bonus = static_cast<std::int8_t>(p.profile.production_bonus + 1);
    p.profile.repulsive = 1;
    p.personality = sp.alt_personality;
    // Copied after the two adjustments, so the evolved profile differs from the player's own only
    // in the ship defense changed next.
    p.evolutionary_upgrade = p.profile;
    p.evolutionary_upgrade.ship_defense = static_cast<std::int8_t>(p.evolutionary_upgrade.ship_defense + 50);

    const GameDiff d = diff(&catalogue);
    const PlayerDiff& j = d.players[3];
    ASSERT_TRUE(j.imposed.has_value());
    EXPECT_EQ(j.imposed->catalogue_index, 4);
    EXPECT_EQ(j.imposed->species_name, "Quillenmere Seers");
    // Adjustments are measured from the catalogue's profile and not from the player's profile
    // before the run.
    EXPECT_EQ(
        j.imposed->adjusted,
        (std::vector<FieldChange>{{"production_bonus", sp.profile.production_bonus, sp.profile.production_bonus + 1},
                                  {"repulsive", 0, 1}}));
    // The evolution is measured from the player's new profile. Measured from the old one it would
    // list the imposed species' values as well.
    EXPECT_EQ(j.evolution,
              (std::vector<FieldChange>{{"ship_defense", p.profile.ship_defense, p.profile.ship_defense + 50}}));
    EXPECT_EQ(j.name_after, "Quillenmere Seers");
    EXPECT_EQ(j.race_after, "Quillen");
    // No other slot may be taken for an imposed species, since slot 3 is the only one edited.
    for (std::size_t s = 0; s < player_count; ++s) EXPECT_EQ(d.players[s].imposed.has_value(), s == 3) << s;

    // Without the catalogue the change is still told, from the records alone.
    const GameDiff bare = diff();
    // Stops the test here if nothing was found, because the next line reads through the optional.
    ASSERT_TRUE(bare.players[3].imposed.has_value());
    EXPECT_FALSE(bare.players[3].imposed->catalogue_index.has_value());
    const ProfileBytes profile_before = profile_bytes(before.player[3].profile),
                       profile_after = profile_bytes(p.profile);
    std::size_t changed_bytes = 0;
    // Each comparison adds 0 or 1, so this counts the profile bytes that differ. The diff should
    // hold one entry for each of them.
    for (std::size_t k = 0; k < profile_byte_count; ++k) changed_bytes += profile_before[k] != profile_after[k];
    EXPECT_EQ(bare.players[3].profile.size(), changed_bytes);
    const std::string text = diff_text(d);
    EXPECT_NE(text.find("slot 3: Quillenmere Seers (Quillen), catalogue species 4"), std::string::npos) << text;
}

// An application that falls to 0 goes to the cleared list, while another change of value goes to
// the set list with its values before and after.
TEST_F(DiffTest, TechnologyClearedInPlayersAndLeadersIsCollected) {
    before.player[1].tech_applications[50] = 2;
    before.player[1].tech_applications[44] = 0;
    before.leader[7].tech_application = {30, 120, 9};
    after = before;
    after.player[1].tech_applications[50] = 0;
    after.player[1].tech_applications[44] = 1;
    // Application 30 is taken out and the other two move up, with 0 filling the end. The diff must
    // report 30 alone and not the two that only changed position.
    after.leader[7].tech_application = {120, 9, 0};
    const GameDiff d = diff();
    EXPECT_EQ(d.players[1].tech_cleared, std::vector<int>{50});
    EXPECT_EQ(d.players[1].tech_set, (std::vector<FieldChange>{{"application 44", 0, 1}}));
    ASSERT_EQ(d.leaders.size(), 1u);
    EXPECT_EQ(d.leaders[0].leader, 7);
    EXPECT_EQ(d.leaders[0].applications_removed, std::vector<int>{30});
    EXPECT_FALSE(d.leaders[0].renamed() || d.leaders[0].reskilled());
    // Joins what players and leaders lost, in rising order: 30 comes from leader 7 and 50 from
    // player 1.
    EXPECT_EQ(d.applications_cleared, (std::vector<int>{30, 50}));
}

// Makes one edit, or one chosen mix of edits, on each planet and checks which kinds the diff gives
// it. The planets are first set to known values so that no edit happens to write the value already
// there.
TEST_F(DiffTest, PlanetsAreSortedIntoTheKindsOfChange) {
    const auto free = free_planets(6);
    ASSERT_EQ(free.size(), 6u);
    // All six get the same values at star 1, so what tells them apart later is the edit and not
    // the sample game.
    for (const int i : free) {
        auto& p = before.planet[static_cast<std::size_t>(i)];
        p.planet_type = 3;
        p.planet_special = 0;
        p.climate = 4;
        p.star_index = 1;
    }
    before.planet[static_cast<std::size_t>(free[4])].planet_special = 4;
    const int monster_star = before.star_n - 1;
    before.planet[static_cast<std::size_t>(free[5])].star_index = static_cast<std::int8_t>(monster_star);
    before.planet[static_cast<std::size_t>(free[5])].planet_special = 10;
    // Clears every star's special first, so the monster star set below is the only one that can be
    // cleared of monsters.
    for (auto& s : before.star) s.system_special = 0;
    before.star[static_cast<std::size_t>(monster_star)].system_special = 9;
    // The set-up is finished here; what is edited from now on in the game after is what the diff
    // should report.
    after = before;
    // Returns a reference into the game after, so that assignments through it change that game.
    auto planet = [&](int i) -> s_planet_data& { return after.planet[static_cast<std::size_t>(i)]; };

    // Writes 9, or 8 if the climate already was 9, so the value is sure to change. The edits below
    // that choose between two values do the same.
    planet(0).climate = static_cast<std::int8_t>(before.planet[0].climate == 9 ? 8 : 9);  // Orion's planet
    planet(home_planet(3)).size =
        static_cast<std::int8_t>(before.planet[static_cast<std::size_t>(home_planet(3))].size == 3 ? 2 : 3);
    planet(home_planet(3)).gravity_class =
        static_cast<std::int8_t>(before.planet[static_cast<std::size_t>(home_planet(3))].gravity_class == 0 ? 1 : 0);
    planet(free[0]).planet_type = 1;
    planet(free[1]).planet_type = 2;
    planet(free[2]).planet_special = 5;
    planet(free[3]).climate = 5;         // a free planet shifted
    planet(free[4]).planet_special = 0;  // and one that lost its gold
    planet(free[4]).climate = 5;
    // Three colonies vanish from their planets, each with a different companion edit: planet 4's
    // becomes an asteroid, planet 5's has none, and planet 6's gets another climate.
    for (const int colony : {4, 5, 6}) planet(home_planet(colony)).colony_index = -1;
    planet(home_planet(4)).planet_type = 1;  // dropped colony's planet, now an asteroid
    planet(home_planet(6)).climate =
        static_cast<std::int8_t>(before.planet[static_cast<std::size_t>(home_planet(6))].climate == 0 ? 1 : 0);
    planet(home_planet(7)).colony_index = 2;                                // renumbered only
    after.star[static_cast<std::size_t>(monster_star)].system_special = 0;  // its monsters are gone
    planet(free[5]).planet_special = 0;
    // This planet loses its special and changes size too, but its star was cleared of monsters, so
    // the expected kind is the monster star alone.
    planet(free[5]).size = static_cast<std::int8_t>(before.planet[static_cast<std::size_t>(free[5])].size == 4 ? 0 : 4);

    const GameDiff d = diff();
    // The kinds are compared in order, so for the planet with two of them the lost special must
    // come before the shift. The renumbered colony has an entry with no kind, because a changed
    // index says nothing about the planet itself.
    const std::vector<std::pair<int, Kinds>> expected = {
        {0, {PlanetKind::orion}},
        {home_planet(3), {PlanetKind::home_world}},
        {free[0], {PlanetKind::asteroid}},
        {free[1], {PlanetKind::second_kind}},
        {free[2], {PlanetKind::special_gained}},
        {free[3], {PlanetKind::shifted}},
        {free[4], {PlanetKind::special_lost, PlanetKind::shifted}},
        {home_planet(4), {PlanetKind::asteroid}},
        {home_planet(5), {PlanetKind::colony_gone}},
        {home_planet(6), {PlanetKind::rerolled}},
        {home_planet(7), {}},
        {free[5], {PlanetKind::monster_star}},
    };
    // Equal counts, together with finding each expected planet below, show that no other planet
    // was reported.
    EXPECT_EQ(d.planets.size(), expected.size());
    for (const auto& [i, kinds] : expected) {
        const PlanetDiff* p = planet_in(d, i);
        ASSERT_NE(p, nullptr) << "planet " << i;
        EXPECT_EQ(p->kinds, kinds) << "planet " << i;
    }
    // The renumbering still appears among the fields, from colony 7 to colony 2.
    EXPECT_EQ(planet_in(d, home_planet(7))->fields, (std::vector<FieldChange>{{"colony_index", 7, 2}}));
    EXPECT_EQ(planet_in(d, free[2])->fields, (std::vector<FieldChange>{{"planet_special", 0, 5}}));
    const std::string text = diff_text(d, true);
    EXPECT_NE(text.find("became asteroids after their colony was removed (2)"), std::string::npos) << text;
    // The text is matched across line breaks, which ties the heading, its reason and the first
    // planet together. The count is 1 because only one planet gained a special.
    EXPECT_NE(
        text.find("specials gained (1)\n    why: the draws for artifacts, gems and gold on free planets\n    planet " +
                  std::to_string(free[2]) + " at "),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(": special none -> gems\n"), std::string::npos) << text;
}

TEST_F(DiffTest, ColoniesAreFollowedByTheirPlanets) {
    // Colony 2 leaves play, colony 3 moves to position 2 with a new owner.
    after.colony[2] = before.colony[3];
    // The owner changes along with the position, so the diff can recognise the colony only by its
    // planet.
    after.colony[2].owner = 6;
    after.colony[2].climate = 8;
    // Overwrites the old position with record 9, which lies beyond the sample game's eight
    // colonies, so the moved colony does not appear twice.
    after.colony[3] = before.colony[9];
    const GameDiff d = diff();
    // The entries follow the positions before the run: the vanished colony 2 first, then colony 3.
    ASSERT_EQ(d.colonies.size(), 2u);
    EXPECT_EQ(d.colonies[0].planet, before.colony[2].planet);
    // A position of -1 after the run means that no colony stands on that planet any more.
    EXPECT_EQ(d.colonies[0].position_after, -1);
    EXPECT_EQ(d.colonies[1].planet, before.colony[3].planet);
    EXPECT_EQ(d.colonies[1].position_before, 3);
    EXPECT_EQ(d.colonies[1].position_after, 2);
    EXPECT_EQ(d.colonies[1].owner_before, 3);
    EXPECT_EQ(d.colonies[1].owner_after, 6);
    // If the sample game already had climate 8 here, the edit changes nothing and there is no
    // field to expect. The new owner is not a field either, as it has members of its own.
    if (before.colony[3].climate != 8) {
        EXPECT_EQ(d.colonies[1].fields, (std::vector<FieldChange>{{"climate", before.colony[3].climate, 8}}));
    }
}

TEST_F(DiffTest, StarsRenamedReleasedMovedAndClearedOfMonsters) {
    before.star[9].system_special = 9;
    after = before;
    set_text(after.star[0].name, "Tumek");
    s_star_data& released = after.star[6];  // slot 5's home star
    // The edits below rely on star 6 being slot 5's home in this sample game, so the test stops if
    // the generator ever places it elsewhere.
    ASSERT_EQ(released.colonize_player, 5);
    // Releasing a star takes away both its settler and its owner; the next line empties its masks
    // of players.
    released.colonize_player = released.owner = -1;
    released.has_colony = released.visited = released.ignore_colony_ships = 0;
    set_text(released.name, "Calypso");
    s_star_data& moved = after.star[3];  // slot 2's home star
    moved.colonize_player = moved.owner = 4;
    // The masks hold one bit for each slot, so 0x10, which is bit 4, stands for slot 4, the new
    // owner.
    moved.has_colony = moved.visited = moved.ignore_colony_ships = 0x10;
    after.star[9].system_special = 0;

    const GameDiff d = diff();
    // One entry each for stars 0, 3, 6 and 9, the four edited above.
    ASSERT_EQ(d.stars.size(), 4u);
    EXPECT_TRUE(star_in(d, 0)->renamed);
    EXPECT_EQ(star_in(d, 0)->name_before, "Orion");
    EXPECT_EQ(star_in(d, 0)->name_after, "Tumek");
    EXPECT_FALSE(star_in(d, 0)->released);
    EXPECT_TRUE(star_in(d, 6)->renamed && star_in(d, 6)->released);
    EXPECT_EQ(star_in(d, 6)->owner_before, 5);
    // A new owner is neither a new name nor a release; the star just belongs to another slot.
    EXPECT_FALSE(star_in(d, 3)->renamed || star_in(d, 3)->released);
    EXPECT_EQ(star_in(d, 3)->owner_after, 4);
    EXPECT_EQ(star_in(d, 9)->special_before, 9);
    EXPECT_EQ(star_in(d, 9)->special_after, 0);
    // The special has members of its own and is not repeated among the general fields.
    EXPECT_TRUE(star_in(d, 9)->fields.empty());
    const std::string report = diff_text(d, true);
    EXPECT_NE(report.find("star 0 \"Orion\": renamed \"Tumek\"\n"), std::string::npos) << report;
    EXPECT_NE(report.find("star 9 \"" + text(before.star[9].name) + "\": special space monsters -> none\n"),
              std::string::npos)
        << report;
    // Masks are printed as sets of slots, so the bit for slot 2 giving way to the bit for slot 4
    // reads {2} -> {4}.
    for (const char* mask :
         {"visited by {2} -> {4};", "colony ships ignored by {2} -> {4};", "colonised by {2} -> {4};"})
        EXPECT_NE(report.find(mask), std::string::npos) << mask << "\n" << report;
}

// A star nobody settled keeps its owner's slot number, which the run gives
// to another player: the star passes to that player, and the log says so.
TEST_F(DiffTest, AStarKeepsItsOwnersSlotAndPassesToItsNewPlayer) {
    before.player_n = 5;
    before.star[12].owner = 6;
    before.star[12].colonize_player = -1;
    before.star[13].owner = 1;  // slot 1 keeps its player: nothing passes
    before.star[13].colonize_player = -1;
    after = before;
    // Slots 3 and 6 trade players. With 5 players before and 7 after, slot 6 goes from out of play
    // to in play.
    after.player[6] = before.player[3];  // slot 6 now holds the player of slot 3, in play
    after.player[3] = before.player[6];
    after.player_n = 7;
    const GameDiff d = diff();
    // Every star nobody settled whose owner is one of the two swapped slots, and no other.
    std::set<int> expected, passed;
    // The expected stars are worked out from the game, because the sample may hold other unsettled
    // stars owned by slot 3 or 6 besides star 12.
    for (int i = 0; i < before.star_n; ++i) {
        const auto& star = before.star[static_cast<std::size_t>(i)];
        if (star.colonize_player == -1 && (star.owner == 3 || star.owner == 6)) expected.insert(i);
    }
    for (const auto& q : d.stars_passed) passed.insert(q.star);
    EXPECT_EQ(passed, expected);
    const auto twelve =
        std::find_if(d.stars_passed.begin(), d.stars_passed.end(), [](const StarPassed& q) { return q.star == 12; });
    // Makes sure the star was found before the iterator is read.
    ASSERT_NE(twelve, d.stars_passed.end());
    const StarPassed& p = *twelve;
    EXPECT_EQ(p.star, 12);
    EXPECT_EQ(p.slot, 6);
    // Slot 6 stays the owner by number, but the player in it now came from slot 3.
    EXPECT_EQ(p.to_before_slot, 3);
    EXPECT_EQ(p.from_name, text(before.player[6].name));
    EXPECT_EQ(p.to_name, text(before.player[3].name));
    EXPECT_FALSE(p.in_play_before);
    EXPECT_TRUE(p.in_play_after);
    const std::string report = diff_text(d);
    EXPECT_NE(report.find("star 12 \"" + text(before.star[12].name) + "\": owner slot 6 as before, which held " +
                          text(before.player[6].name) + " (out of play)"),
              std::string::npos)
        << report;
}

TEST_F(DiffTest, ALeaderWhoHeldAnApplicationTwiceLosesItTwiceAndTheLogSaysSo) {
    before.leader[4].tech_application = {7, 7, 9};
    after = before;
    after.leader[4].tech_application = {9, 0, 0};
    const GameDiff d = diff();
    ASSERT_EQ(d.leaders.size(), 1u);
    // Both copies are listed, so the count of removed applications equals the places emptied in
    // the record.
    EXPECT_EQ(d.leaders[0].applications_removed, (std::vector<int>{7, 7}));
    const std::string report = diff_text(d, true);
    // The report names the application once and adds that it was held twice.
    EXPECT_NE(report.find(": lost application 7 (held twice)"), std::string::npos) << report;
    // The legend of skills is expected although no leader's skills change here.
    EXPECT_NE(report.find(std::string(skill_legend)), std::string::npos) << report;
}

TEST_F(DiffTest, ShipsRemovedAreCountedByWhatTheyWere) {
    before.ship_n = 6;
    // Sets the name and owner of a ship in the game before, the two things this test varies from
    // ship to ship.
    const auto ship = [&](std::size_t i, const char* name, int owner) {
        set_text(before.ship[i].d.name, name);
        before.ship[i].owner = static_cast<std::int8_t>(owner);
    };
    ship(0, "Guardian", 10);
    ship(1, "Amoeba", 12);
    ship(2, "Alpha", 2);
    ship(3, "Beta", 2);
    ship(4, "Gamma", 5);
    ship(5, "Delta", 3);
    after = before;
    // Alpha, Gamma and Delta survive and move up in their old order, so indices 2, 4 and 5 become
    // 0, 1 and 2.
    after.ship_n = 3;
    after.ship[0] = before.ship[2];
    // Alpha also passes from slot 2 to slot 1. It must still be matched to its old record and
    // counted as a changed owner, not as one ship lost and another gained.
    after.ship[0].owner = after.ship[0].d.previous_owner = 1;
    after.ship[1] = before.ship[4];
    after.ship[2] = before.ship[5];
    const GameDiff d = diff();
    std::vector<int> removed;
    for (const auto& r : d.ships.removed) removed.push_back(r.index);
    // Removed ships are given by their index before the run: Guardian, Amoeba and Beta.
    EXPECT_EQ(removed, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(d.ships.guardians_removed, 1);
    EXPECT_EQ(d.ships.monsters_removed, 1);
    EXPECT_EQ(d.ships.removed_by_slot[2], 1);
    // The sum over the slots is 1, Beta alone, so the Guardian and the monster are not counted
    // against a player as well.
    EXPECT_EQ(std::accumulate(d.ships.removed_by_slot.begin(), d.ships.removed_by_slot.end(), 0), 1);
    EXPECT_EQ(d.ships.owners_changed, 1);
    EXPECT_TRUE(d.ships.matched);

    // A ship that was not there before cannot be explained by removals.
    set_text(after.ship[1].d.name, "Stranger");
    // Diffs again after the renaming: the ship now called Stranger has no counterpart before, so
    // the ships no longer match.
    EXPECT_FALSE(diff().ships.matched);
}

TEST_F(DiffTest, LeadersRenamedAndReskilled) {
    // General skills begin with bits 8 and 16 and end with bits 10 and 16; special skills go from
    // bit 4 to bit 6.
    before.leader[3].general_skills = 0x00010100u;
    before.leader[3].special_skills = 0x10u;
    after = before;
    set_text(after.leader[65].name, "Ulvek");
    after.leader[3].general_skills = 0x00010400u;
    after.leader[3].special_skills = 0x40u;
    const GameDiff d = diff();
    ASSERT_EQ(d.leaders.size(), before.leader[65].name == after.leader[65].name ? 1u : 2u);
    EXPECT_EQ(d.leaders[0].leader, 3);
    EXPECT_TRUE(d.leaders[0].reskilled());
    EXPECT_FALSE(d.leaders[0].renamed());
    // Bits are numbered from 0 in rising order. Bit 16 is held on both sides, so the report below
    // mentions only 8 lost and 10 gained.
    EXPECT_EQ(bits_of(d.leaders[0].general_after), (std::vector<int>{10, 16}));
    EXPECT_EQ(d.leaders.back().leader, 65);
    EXPECT_EQ(d.leaders.back().name_after, "Ulvek");
    const std::string report = diff_text(d, true);
    EXPECT_NE(
        report.find("leader 3 \"" + text(before.leader[3].name) + "\": general skills lost bit 8, gained bit 10;"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("special skills lost bit 4, gained bit 6"), std::string::npos) << report;
}

TEST_F(DiffTest, JsonCarriesTheSameChanges) {
    after.player[2] = before.player[5];
    after.player[5] = before.player[2];
    after.planet[0].planet_special = 10;
    const Json j = diff_json(diff());
    EXPECT_EQ(j["players"][2]["before_slot"], 5);
    EXPECT_EQ(j["players"][5]["before_slot"], 2);
    // Orion's planet keeps its own kind and has the gained special listed beside it.
    EXPECT_EQ(j["planets"][0]["kinds"], Json::array({"orion", "special_gained"}));
    // The two swapped records differ from each other in so many bytes, once in each slot.
    const auto a = image_of(before.player[2]), b = image_of(before.player[5]);
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    // Works on a fresh diff of the same games and accounts for the bytes that differ by section of
    // the save.
    const ByteLedger ledger = byte_ledger(diff(), before, after);
    const auto sections = ledger.by_section();
    // Slot 2 and slot 5 each show the same set of differing bytes, hence twice the count.
    EXPECT_EQ(std::find_if(sections.begin(), sections.end(), [](auto& s) { return s.section == "players"; })->bytes,
              2 * differing);
    // No star was edited, so swapping players alone must not charge a byte to the stars.
    EXPECT_EQ(std::find_if(sections.begin(), sections.end(), [](auto& s) { return s.section == "stars"; })->bytes, 0);
    EXPECT_NO_THROW((void)j.dump());
}

// ---- A real run --------------------------------------------------------------

// Runs Korvane in memory on a sample game with the bundled catalogue, and
// rebuilds the run's state from the same clock, so the diff can be checked
// against the decisions of that very run.
struct RealRun {
    SaveGame before, after;
    RunState state;
    Catalogue catalogue = bundled_catalogue();

    // Runs the program on save5.gam and reads the outcome from save6.gam. Both the game and the
    // clock are parameters, so a failing case can be repeated exactly.
    RealRun(std::uint32_t game_seed, std::int64_t clock) {
        before = make_sample_game(game_seed);
        MemoryDisk disk;
        disk.files["save5.gam"] = to_bytes(before);
        disk.files["species.new"] = to_bytes(catalogue);
        TranscriptConsole console;
        // The clock always returns the same time, which fixes the seed of the run.
        Environment env{console, disk, [clock] { return clock; }};
        EXPECT_EQ(korvane::run({}, env), exit_complete) << console.transcript;
        after = *game_from_bytes(disk.files.at("save6.gam"));

        // A second disk with the species file alone is enough to build the state, and keeps this
        // step apart from the files of the run.
        MemoryDisk species_only;
        species_only.files["species.new"] = to_bytes(catalogue);
        // The same clock gives the same seed, so the draws here repeat those of the run. The empty
        // arguments and the species file must match it too, or the state would describe other
        // decisions.
        Random random(seed_from_time(clock));
        // An empty optional means that the state was built; a value would be a failure.
        EXPECT_FALSE(build_run_state(state, random, {}, species_only).has_value());
    }
    // A player is dropped when the new slot lies at or past the number in play. With 5 in play, an
    // old slot sent to 6 is dropped and one sent to 4 stays.
    bool dropped(int old_slot) const {
        return state.slot_of_old[static_cast<std::size_t>(old_slot)] >= players_in_play();
    }
    // The number in the state counts only if the run reduces players; otherwise all 8 stay in.
    int players_in_play() const { return state.settings.reduce_players ? state.players_in_play : 8; }
};

// The parameter is the clock. The game seed stays 3 in these tests, so the cases differ only in
// what the run decided.
class RealRunDiff : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(RealRunDiff, PlayersSpeciesAndColoniesFollowTheRunsDecisions) {
    const RealRun run(3, GetParam());
    const GameDiff d = diff_games(run.before, run.after, &run.catalogue);
    for (std::size_t s = 0; s < player_count; ++s) {
        const PlayerDiff& p = d.players[s];
        // The diff finds this match from the two games alone, and it must agree with the slots the
        // run really dealt.
        EXPECT_EQ(p.before_slot, run.state.old_of_slot[s]) << "slot " << s;
        EXPECT_TRUE(p.certain);
        EXPECT_EQ(p.in_play, static_cast<int>(s) < run.players_in_play());
        const int species = run.state.species_of_slot[s];
        // Checked with ASSERT because the lines below read through the optional.
        ASSERT_EQ(p.imposed.has_value(), species != no_species) << "slot " << s;
        if (species == no_species) continue;
        EXPECT_EQ(p.imposed->catalogue_index, species);
        // What differs from the catalogue's profile is what the race adjusters may touch.
        const std::set<std::string> adjustable = {
            "production_bonus", "research_bonus",      "pop_growth_bonus",   "ship_defense", "spying_bonus", "lucky",
            "repulsive",        "ground_combat_bonus", "current_government", "subterranean", "telepathic",   "creative",
            "ship_attack"};
        for (const auto& f : p.imposed->adjusted) EXPECT_TRUE(adjustable.contains(f.field)) << f.field;
    }
    for (const auto& c : d.colonies) {
        ASSERT_TRUE(is_player_slot(c.owner_before));
        // A dropped player's colony must be gone, and a colony that is listed for a player who
        // stays must belong to that player's new slot.
        if (run.dropped(c.owner_before)) {
            EXPECT_EQ(c.position_after, -1) << "planet " << c.planet;
        } else {
            EXPECT_EQ(c.owner_after, run.state.slot_of_old[static_cast<std::size_t>(c.owner_before)]);
        }
    }
    // The sample game has one colony for each of its 8 players, so the header's count changes
    // exactly when players are dropped.
    const bool colony_count_changes = run.players_in_play() != 8;
    EXPECT_EQ(std::count_if(d.header.fields.begin(), d.header.fields.end(),
                            [](const FieldChange& f) { return f.field == "current_colony_count"; }),
              colony_count_changes ? 1 : 0);
}

TEST_P(RealRunDiff, StarsAndShipsOfDroppedPlayersAreTheOnesReleasedAndRemoved) {
    const RealRun run(3, GetParam());
    const GameDiff d = diff_games(run.before, run.after, &run.catalogue);
    std::set<int> released, expected_released;
    for (const auto& s : d.stars)
        if (s.released) released.insert(s.star);
    // Works out the expected releases from the game before: the stars whose settler was dropped.
    for (int i = 0; i < run.before.star_n; ++i) {
        const int settler = run.before.star[static_cast<std::size_t>(i)].colonize_player;
        if (is_player_slot(settler) && run.dropped(settler)) expected_released.insert(i);
    }
    EXPECT_EQ(released, expected_released);

    std::array<int, player_count> expected_by_slot{};
    int guardians = 0, monsters = 0;
    for (int i = 0; i < run.before.ship_n; ++i) {
        const s_ship_data& s = run.before.ship[static_cast<std::size_t>(i)];
        // The Guardian is tested before the monsters and the monsters before the player slots, so
        // each ship is counted once. Adding the setting adds 1 when that removal was switched on
        // and 0 otherwise.
        if (is_guardian(s))
            guardians += run.state.settings.rename_orion;
        else if (is_monster(s))
            monsters += run.state.settings.remove_monsters;
        else if (is_player_slot(s.owner) && run.dropped(s.owner))
            ++expected_by_slot[static_cast<std::size_t>(s.owner)];
    }
    EXPECT_TRUE(d.ships.matched);
    EXPECT_EQ(d.ships.removed_by_slot, expected_by_slot);
    EXPECT_EQ(d.ships.guardians_removed, guardians);
    EXPECT_EQ(d.ships.monsters_removed, monsters);
    // Together with the match above, this says that the run only took ships out and added none.
    EXPECT_EQ(d.ships.count_after, d.ships.count_before - static_cast<int>(d.ships.removed.size()));
}

TEST_P(RealRunDiff, LeadersLoseExactlyTheLockedApplications) {
    const RealRun run(3, GetParam());
    const GameDiff d = diff_games(run.before, run.after, &run.catalogue);
    const bool locking = run.state.settings.apply_tech_lock;
    // An application is locked when the run's table holds 0 for it. The bound is tested first so
    // that a number past the table is never looked up.
    const auto locked = [&](int app) {
        return app < static_cast<int>(tech_application_count) && run.state.tech[static_cast<std::size_t>(app)] == 0;
    };
    std::map<int, std::vector<int>> reported;
    for (const auto& l : d.leaders) {
        if (!l.applications_removed.empty()) reported[l.leader] = l.applications_removed;
        // Lost applications and a new name are separate matters; the only leader who may be
        // renamed is number 65.
        if (l.renamed()) {
            EXPECT_EQ(l.leader, 65);
            EXPECT_EQ(l.name_after, "Ulvek");
        }
    }
    std::map<int, std::vector<int>> expected;
    for (std::size_t i = 0; i < leader_count; ++i) {
        const s_leader_data& l = run.before.leader[i];
        // Nothing is expected when the lock is off, or for a leader whose first application is 0,
        // which marks an empty list.
        if (!locking || l.tech_application[0] == 0) continue;
        for (const int app : applications_of(l))
            if (locked(app)) expected[static_cast<int>(i)].push_back(app);
    }
    // Compares leaders, applications, their order and repeats, so one application too many or too
    // few fails.
    EXPECT_EQ(reported, expected);
}

// Runs every RealRunDiff test once for each clock. The generator gives each case a readable name
// made of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(SeveralClocks, RealRunDiff, ::testing::Values(1, 2, 5, 8, 13, 21, 34, 55, 89, 144),
                         [](const auto& info) { return "clock_" + std::to_string(info.param); });

}  // namespace
}  // namespace korvane::tools
