// The spoiler summary of real runs, checked against the run state rebuilt
// from the same clock and letters, and the byte ledger of the same runs
// checked against the bytes that differ.
#include "readings/roll_facts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "files/files.h"
#include "log/spoiler_log.h"
#include "platform/memory_disk.h"
#include "readings/byte_ledger.h"
#include "run/driver.h"
#include "run/memory_run.h"
#include "run/startup.h"
#include "sample/generate.h"
#include "seeds/seed.h"

namespace korvane::tools {
namespace {

// A run in memory and the state that run built, drawn again from its clock.
struct Roll {
    SaveGame before, after;
    // The same catalogue goes into the run, the rebuilt state and the species names checked later,
    // so all three speak of the same species numbers.
    Catalogue catalogue = bundled_catalogue();
    RunState state;

    Roll(std::uint32_t game_seed, std::int64_t clock, const std::vector<std::string>& letters) {
        before = make_sample_game(game_seed);
        // The run gets the bytes of the save and the catalogue, so it reads the very records kept
        // in `before` and `catalogue`.
        const auto result = run_in_memory(letters, clock, {to_bytes(before), to_bytes(catalogue), std::nullopt});
        EXPECT_EQ(result.status, exit_complete) << result.transcript;
        after = *game_from_bytes(*result.output);
        // The rebuild reads its species from a disk that holds this one file, with the same bytes
        // the run was given.
        MemoryDisk species_only;
        species_only.files[std::string(species_file)] = to_bytes(catalogue);
        // Seeding from the same clock and passing the same letters makes the draws repeat those of
        // the run. A different seed or other letters would give a state that describes another
        // game.
        Random random(seed_from_time(clock));
        EXPECT_FALSE(build_run_state(state, random, letters, species_only).has_value());
    }
    // The state's own count is used only when players were reduced; otherwise all player_count
    // slots are in play.
    int players_in_play() const {
        return state.settings.reduce_players ? state.players_in_play : static_cast<int>(player_count);
    }
};

struct Case {
    std::uint32_t game;
    std::vector<std::string> letters;
};

// Letter sets that switch every feature on and off in turn, on three games.
std::vector<Case> cases() {
    // The empty set is a run without letters. These 11 sets on three games give 33 cases.
    const std::vector<std::vector<std::string>> letter_sets = {
        {}, {"z"}, {"a", "z"}, {"o"}, {"l"}, {"l", "p"}, {"n"}, {"h", "c+"}, {"t", "r"}, {"s-", "m+"}, {"l", "z", "a"}};
    std::vector<Case> out;
    for (const std::uint32_t game : {3u, 8u, 21u})
        for (const auto& letters : letter_sets) out.push_back({game, letters});
    return out;
}

constexpr std::array<std::int64_t, 4> clocks = {1, 999, 0xFFFF, 1766577600};

// Losing one of these applications need not come from the lock table, since the government rules
// set them too. The technology checks below therefore treat them apart.
bool government_entry(int application) { return std::set<int>{42, 44, 65, 77, 86, 92, 141, 195}.contains(application); }

void expect_facts_follow_the_state(const Roll& roll, const RollFacts& f) {
    const Settings& s = roll.state.settings;
    // ASSERT leaves only this function, so after a wrong count the caller still goes on to its
    // other checks.
    ASSERT_EQ(static_cast<int>(f.players.size()), roll.players_in_play());
    for (const auto& p : f.players) {
        const auto slot = static_cast<std::size_t>(p.slot);
        // Without a reduction nobody moves, so the player in slot 5 must come from slot 5. With
        // one, the run state's old_of_slot tells the former slot.
        EXPECT_EQ(p.from_slot,
                  roll.players_in_play() == 8 && !s.reduce_players ? p.slot : roll.state.old_of_slot[slot]);
        const int species = roll.state.species_of_slot[slot];
        EXPECT_EQ(p.imposed, species != no_species) << "slot " << p.slot;
        if (p.imposed) {
            EXPECT_EQ(p.species, text(roll.catalogue[static_cast<std::size_t>(species)].name));
        }
        EXPECT_FALSE(p.home_star.empty());
    }
    std::set<int> left, expected_left;
    for (const auto& l : f.left) left.insert(l.from_slot);
    // A player left when the new slot lies past those in play: with 5 in play, slots 0 to 4 stay
    // and a player moved to slot 5 or later is expected here. Without a reduction the set stays
    // empty.
    for (int old = 0; old < static_cast<int>(player_count); ++old)
        if (roll.state.slot_of_old[static_cast<std::size_t>(old)] >= roll.players_in_play() && s.reduce_players)
            expected_left.insert(old);
    EXPECT_EQ(left, expected_left);

    // A plan's values other than the rule's, or an asteroid; else the rule's
    // reset, which leaves a planet already holding its values as it was.
    const Settings rule;
    // A Settings built by default supplies the rule's values, so one changed value of the three is
    // enough to make this true.
    const bool other_values = s.orion_climate != rule.orion_climate || s.orion_size != rule.orion_size ||
                              s.orion_mineral != rule.orion_mineral;
    const auto& orion_before = roll.before.planet[0];
    const auto& orion_after = roll.after.planet[0];
    // The checks below take planet 0 for Orion's, which holds only if the game before the run has
    // it there.
    ASSERT_TRUE(is_orion_planet(orion_before));
    const bool unchanged = std::memcmp(&orion_before, &orion_after, sizeof orion_before) == 0;
    // The order matters. An asteroid plan may leave the three values at the rule's, so it is asked
    // first, and the bytes are compared only once no plan explains the planet.
    const OrionPlanet planet = s.orion_type == asteroid_type ? OrionPlanet::asteroid
                               : other_values                ? OrionPlanet::rerolled
                               : unchanged                   ? OrionPlanet::kept
                                                             : OrionPlanet::reset;
    EXPECT_EQ(f.orion.planet, planet);
    EXPECT_EQ(f.orion.renamed, s.rename_orion);
    // The guardian's removal hangs on the same setting as the new name, so the two facts must be
    // true or false together.
    EXPECT_EQ(f.orion.guardian_removed, s.rename_orion);

    int monsters = 0;
    // Only the first ship_n records are ships in use. Monsters are counted before the run, because
    // removal is all or nothing: 3 there must give 3 removed, or 0 with the setting off.
    for (int i = 0; i < roll.before.ship_n; ++i) monsters += is_monster(roll.before.ship[static_cast<std::size_t>(i)]);
    EXPECT_EQ(f.monsters_removed, s.remove_monsters ? monsters : 0);
    // From here a setting that is off must leave its count at 0. When it is on, the count is
    // checked against the diff instead.
    if (!s.remove_monsters) {
        EXPECT_EQ(f.monster_stars_cleared, 0);
    }
    if (!s.add_gems) {
        EXPECT_EQ(f.gems_placed, 0);
    }
    if (!s.add_gold) {
        EXPECT_EQ(f.gold_placed, 0);
    }
    if (!s.add_artifacts) {
        EXPECT_EQ(f.artifact_stars, 0);
    }
    // An imposed species also lifts this demand, so 0 is required only when the setting is off and
    // nobody has one.
    if (!s.add_artifacts && f.imposed_count() == 0) {
        EXPECT_EQ(f.artifacts_placed, 0);
    }

    // An empty optional does not equal 0, so a delta of 0 must be read from the planets as 0 and
    // not left untold.
    EXPECT_EQ(f.deltas.size, s.size_delta);
    EXPECT_EQ(f.deltas.climate, s.climate_delta);
    EXPECT_EQ(f.deltas.mineral, s.mineral_delta);
}

// Every application a player or leader lost is one the lock table took out
// or one the government rules set; every application the table took out
// that a leader held is among them.
void expect_technologies_follow_the_table(const Roll& roll, const GameDiff& d, const RollFacts& f) {
    // A 0 in the table means taken out, but the table counts only while the lock setting is on.
    const auto locked = [&](int app) {
        return roll.state.settings.apply_tech_lock && roll.state.tech[static_cast<std::size_t>(app)] == 0;
    };
    // A set, so an application lost by several players or leaders is weighed once.
    const std::set<int> cleared(d.applications_cleared.begin(), d.applications_cleared.end());
    for (const int app : cleared) EXPECT_TRUE(locked(app) || government_entry(app)) << "application " << app;
    // The count taken out is the locked ones among them: a government entry
    // that is also locked counts when the lock explains it, which only a
    // leader's loss shows; so the count lies between the two.
    int locked_cleared = 0, locked_plain = 0;
    // If 42 and 50 were cleared and both are locked, locked_cleared is 2 and locked_plain is 1, as
    // 42 is a government entry. The facts may then say 1 or 2.
    for (const int app : cleared) {
        locked_cleared += locked(app);
        locked_plain += locked(app) && !government_entry(app);
    }
    EXPECT_LE(f.technologies_removed, locked_cleared);
    EXPECT_GE(f.technologies_removed, locked_plain);
    if (!roll.state.settings.apply_tech_lock) {
        EXPECT_EQ(f.technologies_removed, 0);
    }
    // This looks the other way, from the table to the losses. Leaders whose first application is 0
    // are passed over.
    for (const auto& leader : roll.before.leader)
        for (const int app : applications_of(leader))
            if (locked(app) && app < static_cast<int>(tech_application_count) && leader.tech_application[0] != 0) {
                EXPECT_TRUE(cleared.contains(app)) << "application " << app;
            }
}

// The facts are read from the records without the diff; the spoiler log
// shows both, so they must tell the same: each fact, found again from the
// diff of the same two games.
void expect_facts_agree_with_the_diff(const GameDiff& d, const RollFacts& f) {
    // The species is compared only for imposed players; for the others both sides put an empty
    // string.
    std::vector<std::tuple<int, int, bool, std::string>> players, from_diff;
    for (const auto& p : f.players) players.emplace_back(p.slot, p.from_slot, p.imposed, p.imposed ? p.species : "");
    std::vector<std::pair<int, std::string>> left, left_from_diff;
    for (const auto& l : f.left) left.emplace_back(l.from_slot, l.name);
    // A player not in play with no slot before the run had no record to leave, so it goes in
    // neither list. An imposed species without a name is told by the race's name after the run.
    for (const auto& p : d.players) {
        if (p.in_play)
            from_diff.emplace_back(p.after_slot, p.before_slot, p.imposed.has_value(),
                                   !p.imposed                        ? ""
                                   : p.imposed->species_name.empty() ? p.race_after
                                                                     : p.imposed->species_name);
        else if (p.before_slot != -1)
            left_from_diff.emplace_back(p.before_slot, p.name_before);
    }
    // The facts list those who left by former slot, so the diff's are sorted to match. The players
    // in play are not sorted: both sides must already give them in the same order.
    std::sort(left_from_diff.begin(), left_from_diff.end());
    EXPECT_EQ(players, from_diff);
    EXPECT_EQ(left, left_from_diff);

    EXPECT_EQ(f.monsters_removed, d.ships.monsters_removed);
    EXPECT_EQ(f.orion.guardian_removed, d.ships.guardians_removed > 0);
    // Looking up a special that no planet gained yields 0, so the three checks below need no test
    // for a missing key.
    std::map<long long, int> placed;
    for (const auto& p : d.planets)
        if (p.has(PlanetKind::special_gained)) ++placed[p.special_after().value()];
    EXPECT_EQ(f.artifacts_placed, placed[artifacts_special]);
    EXPECT_EQ(f.gems_placed, placed[gems_special]);
    EXPECT_EQ(f.gold_placed, placed[gold_special]);
    // Vectors compare order as well as names, so the facts must list the stars in the order of the
    // diff.
    std::vector<std::string> cleared, marked;
    int alone = 0;
    for (const auto& s : d.stars) {
        if (s.monsters_cleared()) cleared.push_back(s.name_after);
        if (s.artifacts_marked()) marked.push_back(s.name_after);
        // With three stars marked and one of them holding an artifacts planet, this comes to 2.
        alone += s.artifacts_marked() && !s.artifacts_on_a_planet;
    }
    EXPECT_EQ(f.cleared_stars, cleared);
    EXPECT_EQ(f.artifact_star_names, marked);
    EXPECT_EQ(f.artifact_stars_alone, alone);
    EXPECT_EQ(f.monster_stars_left, d.monster_stars_left);
    EXPECT_EQ(f.applications_taken_out, d.applications_taken_out);
    EXPECT_EQ(f.applications_reset, d.applications_reset);
}

TEST(RollFacts, FollowTheRunStateOfTheSameClockAndLetters) {
    for (const auto& c : cases())
        for (const auto clock : clocks) {
            // The helpers' messages mostly don't say which roll failed; this adds it to each
            // failure inside the loop.
            SCOPED_TRACE("game " + std::to_string(c.game) + ", clock " + std::to_string(clock) + ", letters " +
                         join(c.letters, " "));
            const Roll roll(c.game, clock, c.letters);
            const GameDiff d = diff_games(roll.before, roll.after, &roll.catalogue);
            const RollFacts f = roll_facts(roll.before, roll.after, &roll.catalogue);
            expect_facts_follow_the_state(roll, f);
            expect_technologies_follow_the_table(roll, d, f);
            expect_facts_agree_with_the_diff(d, f);
        }
}

TEST(ByteLedger, AccountsForEveryByteThatDiffersAndExplainsEachRecord) {
    int rolls = 0;
    for (const auto& c : cases())
        for (const auto clock : clocks) {
            const Roll roll(c.game, clock, c.letters);
            const GameDiff d = diff_games(roll.before, roll.after, &roll.catalogue);
            const ByteLedger ledger = byte_ledger(d, roll.before, roll.after);
            const int differing = differing_bytes(roll.before, roll.after);
            // Two equal games would pass the next checks with nothing to account for.
            EXPECT_GT(differing, 0);
            // An equal sum alone does not show that each byte has a reason, so unexplained bytes
            // are asked for separately.
            EXPECT_EQ(ledger.accounted(), differing) << "game " << c.game << ", clock " << clock;
            EXPECT_EQ(ledger.unexplained(), 0) << "game " << c.game << ", clock " << clock;
            for (const auto& e : ledger.entries)
                EXPECT_FALSE(e.why.empty())
                    << e.section << " " << e.record << ", game " << c.game << ", clock " << clock;
            ++rolls;
        }
    // 33 cases at 4 clocks make 132 rolls. The floor catches lists cut so short that the loops
    // prove little.
    EXPECT_GE(rolls, 100);
}

// The log is for people: its lines fit 100 columns, and its summary, which
// wraps what it has to say rather than cutting it, a tall screen.
TEST(SpoilerLog, LinesFitTheWidthAndTheSummaryOneScreen) {
    for (const std::uint32_t game : {3u, 21u})
        for (const auto clock : clocks) {
            const Roll roll(game, clock, {"z", "a"});
            // Digests of one repeated letter show in the text which one was printed and how far it
            // was cut: c for the catalogue, a for the save before, b for the one after.
            const TraceCatalogue catalogue{to_bytes(roll.catalogue), std::string(64, 'c'), false};
            const SpoilerLog log = traced_spoiler_log(
                roll.before, roll.after, roll.catalogue, catalogue, {"save5.gam", std::string(64, 'a')},
                {"save6.gam", std::string(64, 'b')}, {"z a", std::nullopt, clock});
            const std::string seed = std::to_string(seed_of_clock(clock));
            for (const bool verbose : {false, true}) {
                std::istringstream text(spoiler_text(log, verbose));
                // getline drops the line break, so only the text counts. The size is in bytes, so
                // a character beyond ASCII counts more than once.
                for (std::string line; std::getline(text, line);)
                    EXPECT_LE(line.size(), 100u) << "game " << game << ", clock " << clock << ": " << line;
            }
            const std::string summary = spoiler_summary_text(log);
            EXPECT_LE(std::count(summary.begin(), summary.end(), '\n'), 50) << summary;
            // The code joins the seed, the first 8 characters of the digests of the save before
            // and of the catalogue, and the letters, so "z a" ends as Z.A.
            EXPECT_NE(summary.find("  code      K1." + seed + ".aaaaaaaa.cccccccc.Z.A\n"), std::string::npos)
                << summary;
            // The line must also say that the told roll makes this game, so the clock and letters
            // given above have to be those the Roll ran with.
            EXPECT_NE(summary.find("  roll      seed " + seed + ", clock " + std::to_string(clock) +
                                   ", letters \"z a\"; told, and checked: it makes this game\n"),
                      std::string::npos)
                << summary;
            EXPECT_NE(summary.find("  SHA-256   save5.gam aaaaaaaaaaaa, species.new cccccccccccc, save6.gam "
                                   "bbbbbbbbbbbb\n"),
                      std::string::npos)
                << summary;
            EXPECT_NE(summary.find("  settings  size "), std::string::npos) << summary;
            EXPECT_NE(summary.find("  again     korvane-tools roll --code K1." + seed + "."), std::string::npos)
                << summary;
        }
}

TEST(SpoilerLog, AToldRollIsCheckedByRunningItAgain) {
    const std::int64_t clock = 1766577600;
    const Roll roll(8, clock, {"z", "a"});
    const int seed = seed_of_clock(clock);
    // The seed alone is enough to repeat the roll, without the clock it came from.
    EXPECT_TRUE(roll_makes_game({"z a", seed, std::nullopt}, roll.before, roll.catalogue, roll.after));
    // Two spaces between the letters must read the same as one.
    EXPECT_TRUE(roll_makes_game({"z  a", std::nullopt, clock}, roll.before, roll.catalogue, roll.after));
    // The check must also be able to say no: the next seed fails, and so does the right seed with
    // a letter missing.
    EXPECT_FALSE(roll_makes_game({"z a", seed + 1, std::nullopt}, roll.before, roll.catalogue, roll.after));
    EXPECT_FALSE(roll_makes_game({"z", seed, std::nullopt}, roll.before, roll.catalogue, roll.after));
}

TEST(ByteLedger, ABytePastTheRewrittenFieldsIsNotExplained) {
    const Roll roll(3, 1, {});
    SaveGame edited = roll.after;
    // Flipping a bit changes the byte whatever it held. The edits go into a copy, in two different
    // sections.
    edited.trailer.padd[17] ^= 1;
    edited.player[0].first_contact[2] ^= 1;
    const ByteLedger ledger = byte_ledger(diff_games(roll.before, edited, &roll.catalogue), roll.before, edited);
    // Bytes without a reason still count as accounted for, so the sum must hold for the edited
    // game too.
    EXPECT_EQ(ledger.accounted(), differing_bytes(roll.before, edited));
    std::set<std::string> unexplained;
    for (const auto& e : ledger.entries)
        if (e.why.empty()) unexplained.insert(e.section);
    // Exactly these two sections may lack a reason; a third would mean the run's own changes had
    // lost theirs.
    EXPECT_EQ(unexplained, (std::set<std::string>{"players", "trailer"}));
}

}  // namespace
}  // namespace korvane::tools
