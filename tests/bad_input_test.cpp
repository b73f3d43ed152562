// Bad input, end to end: files of every length, counts at and past their
// limits, owners and indexes at the edges of a signed byte and of a player
// slot, and names that fill their fields. Each gets its documented
// behaviour: a complete run that handles it as described, or one of the
// fatal stops with its exact text. The sanitizer build runs the same table,
// which proves that none of them reads or writes out of bounds.
//
// Missing, empty and one-byte-short input files are in Run.FileStops; a
// longer save5.gam with a longer species.new in Run.LongerInputIsCutAtTheEndOfTheGame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "savegame/codes.h"
#include "savegame/layout.h"
#include "savegame/text.h"
#include "state/random.h"
#include "support/record_bytes.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

using test_support::RunFixture;
using Bytes = MemoryDisk::Bytes;

const std::string fatal_wait = std::string(fatal_text) + "[wait]";

// The run state a clock gives, before the saved game is read: which players
// stay, which species are imposed, the Orion plan.
RunState state_for(std::int64_t clock, const std::vector<std::string>& args = {}) {
    MemoryDisk disk;
    disk.files["species.new"] = to_bytes(make_sample_catalogue(1));
    Random random(seed_from_time(clock));
    RunState state;
    EXPECT_FALSE(build_run_state(state, random, args, disk));
    return state;
}

// The first clock whose run state has the property, so a case can count on
// a run that drops players, imposes species or renames Orion.
template <class Property>
std::int64_t clock_where(Property property, const std::vector<std::string>& args = {}) {
    for (std::int64_t clock = 0; clock < 1000; ++clock)
        if (property(state_for(clock, args))) return clock;
    ADD_FAILURE() << "no clock gives the property";
    return 0;
}

struct RunResult {
    int status = -1;
    std::string transcript;
    SaveGame in;
    std::optional<SaveGame> out;  // save6.gam, when it holds a game
};

// One run on the sample game (and catalogue) after the edits.
RunResult run_edited(const std::vector<std::string>& args, const std::function<void(SaveGame&)>& edit_game,
                     const std::function<void(Catalogue&)>& edit_species = {}, std::int64_t clock = 123) {
    RunFixture f;
    f.clock = clock;
    SaveGame game = make_sample_game(1);
    if (edit_game) edit_game(game);
    f.disk.files["save5.gam"] = to_bytes(game);
    if (edit_species) {
        Catalogue species = make_sample_catalogue(1);
        edit_species(species);
        f.disk.files["species.new"] = to_bytes(species);
    }
    const Bytes input = f.file("save5.gam");
    RunResult r;
    r.status = f.run(args);
    r.transcript = f.console.transcript;
    r.in = game;
    if (f.has("save6.gam")) r.out = game_from_bytes(f.file("save6.gam"));
    EXPECT_EQ(f.file("save5.gam"), input);
    for (const auto& name : f.names()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
    EXPECT_FALSE(f.disk.any_open());
    return r;
}

// ---- Files -------------------------------------------------------------------

// Whatever an existing save6.gam holds, and however long it is, a complete
// run replaces it whole with the same game as when there was none; an input
// file one byte longer than its layout gives the same game as an exact one.
TEST(BadInput, FilesOfEveryLength) {
    RunFixture reference;
    ASSERT_EQ(reference.run(), exit_complete);
    const Bytes expected = reference.file("save6.gam");

    struct Case {
        const char* name;
        std::function<void(RunFixture&)> prepare;
    };
    const Case cases[] = {
        {"save6.gam missing", [](RunFixture&) {}},
        {"save6.gam empty", [](RunFixture& f) { f.disk.files["save6.gam"] = {}; }},
        {"save6.gam one byte short",
         [](RunFixture& f) { f.disk.files["save6.gam"] = Bytes(save_file_size - 1, std::byte{3}); }},
        {"save6.gam exactly a game",
         [](RunFixture& f) { f.disk.files["save6.gam"] = Bytes(save_file_size, std::byte{4}); }},
        {"save6.gam long", [](RunFixture& f) { f.disk.files["save6.gam"] = Bytes(save_file_size + 1, std::byte{5}); }},
        {"species.new one byte long", [](RunFixture& f) { f.file("species.new").push_back(std::byte{0x7F}); }},
        {"save5.gam one byte long", [](RunFixture& f) { f.file("save5.gam").push_back(std::byte{0x7F}); }},
    };
    for (const auto& c : cases) {
        RunFixture f;
        c.prepare(f);
        EXPECT_EQ(f.run(), exit_complete) << c.name;
        EXPECT_EQ(f.file("save6.gam"), expected) << c.name;
        EXPECT_EQ(f.names(), (std::vector<std::string>{"save5.gam", "save6.gam", "species.new"})) << c.name;
    }
}

// ---- Counts ------------------------------------------------------------------

struct CountCase {
    const char* name;
    int value;
    std::vector<std::string> args;
    std::string stop;  // empty: the run completes
    std::function<void(const RunResult&)> check;
};

void run_count_cases(const std::vector<CountCase>& cases, const std::function<void(SaveGame&, int)>& set) {
    for (const auto& c : cases) {
        const RunResult r = run_edited(c.args, [&](SaveGame& g) { set(g, c.value); });
        const std::string what = std::string(c.name) + " = " + std::to_string(c.value);
        if (c.stop.empty()) {
            ASSERT_EQ(r.status, exit_complete) << what << "\n" << r.transcript;
            ASSERT_TRUE(r.out) << what;
            if (c.check) c.check(r);
        } else {
            EXPECT_EQ(r.status, exit_stopped) << what;
            EXPECT_TRUE(r.transcript.ends_with(c.stop + fatal_wait)) << what << "\n" << r.transcript;
            EXPECT_FALSE(r.out) << what;
        }
    }
}

// The header's colony count: at most 8; with players reshuffled it becomes
// the number of players kept, otherwise it is copied.
TEST(BadInput, ColonyCountAtItsLimits) {
    const int kept = state_for(123).players_in_play;
    auto becomes = [](int v) { return [v](const RunResult& r) { EXPECT_EQ(r.out->header.current_colony_count, v); }; };
    const std::string too_many = " At the start of a game there should be no more than 8!!!\n";
    std::vector<CountCase> cases;
    for (const int v : {-32768, -1, 0, 8}) {
        cases.push_back({"current_colony_count", v, {}, "", becomes(kept)});
        cases.push_back({"current_colony_count with p", v, {"p"}, "", becomes(v)});
    }
    cases.push_back({"current_colony_count", 9, {}, " n_colonies = 9 \n" + too_many, {}});
    cases.push_back({"current_colony_count", 32767, {"l"}, " n_colonies = 32767 \n" + too_many, {}});
    run_count_cases(cases, [](SaveGame& g, int v) { g.header.current_colony_count = static_cast<std::int16_t>(v); });
}

// planet_n and star_n: a count below 1 puts no record in use, so the section
// is copied as read; a count up to the table's size is handled; one more is
// refused, since no pass may go past its table.
TEST(BadInput, PlanetAndStarCountsAtTheirLimits) {
    auto planets_as_read = [](const RunResult& r) {
        EXPECT_EQ(r.out->planet_n, r.in.planet_n);
        for (std::size_t i = 0; i < planet_count; ++i)
            EXPECT_TRUE(test_support::same_bytes(r.out->planet[i], r.in.planet[i])) << "planet " << i;
    };
    auto stars_as_read = [](const RunResult& r) {
        EXPECT_EQ(r.out->star_n, r.in.star_n);
        for (std::size_t i = 0; i < star_count; ++i)
            EXPECT_TRUE(test_support::same_bytes(r.out->star[i], r.in.star[i])) << "star " << i;
    };
    auto count_kept = [](int v, bool planets) {
        return [v, planets](const RunResult& r) { EXPECT_EQ(planets ? r.out->planet_n : r.out->star_n, v); };
    };
    run_count_cases(
        {
            {"planet_n", -1, {}, "", planets_as_read},
            {"planet_n", 0, {}, "", planets_as_read},
            {"planet_n", -32768, {}, "", planets_as_read},
            {"planet_n", 360, {"d"}, "", count_kept(360, true)},
            {"planet_n", 361, {}, " n_planets = 361 \n A saved game holds no more than 360 planets \n", {}},
            {"planet_n", 32767, {}, " n_planets = 32767 \n A saved game holds no more than 360 planets \n", {}},
        },
        [](SaveGame& g, int v) { g.planet_n = static_cast<std::int16_t>(v); });
    run_count_cases(
        {
            {"star_n", -1, {}, "", stars_as_read},
            {"star_n", 0, {}, "", stars_as_read},
            {"star_n", 72, {"d"}, "", count_kept(72, false)},
            {"star_n", 73, {}, " n_stars = 73 \n A saved game holds no more than 72 stars \n", {}},
        },
        [](SaveGame& g, int v) { g.star_n = static_cast<std::int16_t>(v); });
}

// ship_n: at most 88. A count below 1 puts no ship in use: the ships and the
// count go out as read. At 88 every ship of the table's first 88 is handled
// and the count is the survivors.
TEST(BadInput, ShipCountAtItsLimits) {
    auto ships_as_read = [](const RunResult& r) {
        EXPECT_EQ(r.out->ship_n, r.in.ship_n);
        for (std::size_t i = 0; i < ship_count; ++i)
            EXPECT_TRUE(test_support::same_bytes(r.out->ship[i], r.in.ship[i])) << "ship " << i;
    };
    // Every one of the 88 ships is looked at: the count is those not removed.
    auto survivors_counted = [](const RunResult& r) {
        const RunState s = state_for(123, {"z"});
        int survivors = 0;
        for (int i = 0; i < 88; ++i) {
            const s_ship_data& ship = r.in.ship[static_cast<std::size_t>(i)];
            const bool guardian = text_of(ship.d.name) == "Guardian";
            if (s.settings.rename_orion && guardian) continue;
            if (ship.owner >= 9 && !guardian) continue;  // z: monsters removed
            if (is_player_slot(ship.owner) && s.slot_of_old[static_cast<std::size_t>(ship.owner)] >= s.players_in_play)
                continue;
            ++survivors;
        }
        EXPECT_EQ(r.out->ship_n, survivors);
    };
    const std::string too_many = " At the start of a game there should be no more than 88!!! \n";
    run_count_cases(
        {
            {"ship_n", -1, {}, "", ships_as_read},
            {"ship_n", 0, {}, "", ships_as_read},
            {"ship_n", -32768, {}, "", ships_as_read},
            {"ship_n", 88, {"z"}, "", survivors_counted},
            {"ship_n", 89, {}, " n_ships = 89 \n" + too_many, {}},
            {"ship_n", 500, {}, " n_ships = 500 \n" + too_many, {}},
        },
        [](SaveGame& g, int v) { g.ship_n = static_cast<std::int16_t>(v); });
}

// player_n is never used as a bound: with players reshuffled it becomes the
// number kept, otherwise it is copied, whatever it held.
TEST(BadInput, PlayerCountIsRewrittenOrCopied) {
    const int kept = state_for(123).players_in_play;
    std::vector<CountCase> cases;
    for (const int v : {-1, 0, 8, 9, 32767}) {
        cases.push_back({"player_n", v, {}, "", [kept](const RunResult& r) { EXPECT_EQ(r.out->player_n, kept); }});
        cases.push_back({"player_n with p", v, {"p"}, "", [v](const RunResult& r) { EXPECT_EQ(r.out->player_n, v); }});
    }
    run_count_cases(cases, [](SaveGame& g, int v) { g.player_n = static_cast<std::int16_t>(v); });
}

// ---- Owners and indexes -------------------------------------------------------

constexpr int edge_values[] = {-128, -1, 0, 7, 8, 127};

// A home colony must belong to a player while players are reshuffled; with
// them kept (p) a home colony of no player is dropped. A colony in a record
// after the eight homes stops the run unless its owner is -1.
TEST(BadInput, ColonyOwners) {
    for (const int v : edge_values) {
        const RunResult home = run_edited({}, [v](SaveGame& g) { g.colony[3].owner = static_cast<std::int8_t>(v); });
        if (is_player_slot(v)) {
            EXPECT_EQ(home.status, exit_complete) << v;
        } else {
            EXPECT_EQ(home.status, exit_stopped) << v;
            EXPECT_TRUE(
                home.transcript.ends_with(" home colony 3 has no owner \n This utility is meant for games with 8 "
                                          "players; use the p parameter for fewer. \n" +
                                          fatal_wait))
                << v << home.transcript;
        }

        const RunResult kept = run_edited({"p"}, [v](SaveGame& g) { g.colony[3].owner = static_cast<std::int8_t>(v); });
        ASSERT_EQ(kept.status, exit_complete) << v;
        const auto empty = std::count_if(kept.out->colony.begin(), kept.out->colony.begin() + held_colony_count,
                                         [](const s_colony& c) { return c.owner == -1; });
        EXPECT_EQ(empty, is_player_slot(v) ? 2 : 3) << "with p, owner " << v;

        for (const int position : {8, 9, 10, 32, 249}) {  // 32: the first of the second transfer
            const RunResult spare = run_edited({}, [&](SaveGame& g) {
                g.colony[static_cast<std::size_t>(position)].owner = static_cast<std::int8_t>(v);
                g.colony[static_cast<std::size_t>(position)].planet = 77;
            });
            if (v == -1) {
                EXPECT_EQ(spare.status, exit_complete) << position;
                continue;
            }
            EXPECT_EQ(spare.status, exit_stopped) << position << " " << v;
            EXPECT_TRUE(spare.transcript.ends_with(" more than 8 colonies ! found colony " + std::to_string(position) +
                                                   " on planet 77 \n At the start of a game there should be no "
                                                   "more than 8\n!!!" +
                                                   fatal_wait))
                << spare.transcript;
        }
    }
}

// Indexes into the planet and star tables, at every edge: a value that names
// no record in use is carried, never followed.
TEST(BadInput, PlanetAndStarIndexes) {
    for (const int v : {-32768, -128, -1, 0, 7, 8, 127, 299, 300, 359, 360, 32767}) {
        // A home colony's planet, for an imposed species to fit.
        const std::int64_t clock =
            clock_where([](const RunState& s) { return s.species_of_slot[s.slot_of_old[2]] != -1; });
        const RunResult colony = run_edited(
            {}, [v](SaveGame& g) { g.colony[2].planet = static_cast<std::int16_t>(v); }, {}, clock);
        ASSERT_EQ(colony.status, exit_complete) << v;
        const auto moved = std::find_if(colony.out->colony.begin(), colony.out->colony.begin() + 8,
                                        [&](const s_colony& c) { return c.planet == v; });
        EXPECT_NE(moved, colony.out->colony.begin() + 8) << "the colony keeps planet " << v;

        // A free planet's colony index: -1 is none, 0..7 a home colony, anything else a colony the output lacks.
        const RunResult planet =
            run_edited({}, [v](SaveGame& g) { g.planet[299].colony_index = static_cast<std::int16_t>(v); });
        ASSERT_EQ(planet.status, exit_complete) << v;
        const int now = planet.out->planet[299].colony_index;
        if (is_player_slot(v)) {
            EXPECT_TRUE(now == -1 || is_player_slot(now)) << v << " became " << now;
        } else {
            EXPECT_EQ(now, -1) << v;
        }
    }
    for (const int v : edge_values) {
        const RunResult star =
            run_edited({"a"}, [v](SaveGame& g) { g.planet[299].star_index = static_cast<std::int8_t>(v); });
        ASSERT_EQ(star.status, exit_complete) << v;
        EXPECT_EQ(star.out->planet[299].star_index, v);
    }
}

// A star's owner is never consulted; its settler (colonize_player) is: a
// player slot follows its player, any other value leaves the star as read.
TEST(BadInput, StarOwnersAndSettlers) {
    const std::int64_t clock = clock_where([](const RunState& s) { return s.players_in_play < 8; });
    const RunState state = state_for(clock);
    for (const int v : edge_values) {
        const RunResult owner = run_edited(
            {}, [v](SaveGame& g) { g.star[20].owner = static_cast<std::int8_t>(v); }, {}, clock);
        ASSERT_EQ(owner.status, exit_complete) << v;
        EXPECT_EQ(owner.out->star[20].owner, v);

        const RunResult settler = run_edited(
            {}, [v](SaveGame& g) { g.star[20].colonize_player = static_cast<std::int8_t>(v); }, {}, clock);
        ASSERT_EQ(settler.status, exit_complete) << v;
        const s_star_data& out = settler.out->star[20];
        const s_star_data& in = settler.in.star[20];
        if (!is_player_slot(v)) {
            EXPECT_EQ(out.colonize_player, v);
            EXPECT_EQ(out.owner, in.owner);
            EXPECT_EQ(out.has_colony, in.has_colony);
            continue;
        }
        const int slot = state.slot_of_old[static_cast<std::size_t>(v)];
        if (slot < state.players_in_play) {
            EXPECT_EQ(out.owner, slot) << v;
            EXPECT_EQ(out.has_colony, static_cast<std::int8_t>(1u << slot)) << v;
        } else {
            EXPECT_EQ(out.owner, -1) << v;
            EXPECT_EQ(out.has_colony, 0) << v;
        }
    }
}

// A ship of a player slot follows its player; owners 9 and up are monsters;
// any other owner (-128, -1, 8) is left alone and the ship kept.
TEST(BadInput, ShipOwners) {
    for (const int v : edge_values) {
        for (const bool remove_monsters : {false, true}) {
            const std::vector<std::string> args =
                remove_monsters ? std::vector<std::string>{"z"} : std::vector<std::string>{};
            const RunState state = state_for(123, args);
            const RunResult r = run_edited(args, [v](SaveGame& g) {
                g.ship[5].owner = static_cast<std::int8_t>(v);
                set_text(g.ship[5].d.name, "Probe");
            });
            ASSERT_EQ(r.status, exit_complete) << v;
            const auto end = r.out->ship.begin() + std::max<int>(0, r.out->ship_n);
            const auto probe = std::find_if(r.out->ship.begin(), end,
                                            [](const s_ship_data& s) { return text_of(s.d.name) == "Probe"; });
            bool stays = true;
            int owner = v;
            if (is_player_slot(v)) {
                owner = state.slot_of_old[static_cast<std::size_t>(v)];
                stays = owner < state.players_in_play;
            } else if (v >= 9) {
                stays = !remove_monsters;
            }
            EXPECT_EQ(probe != end, stays) << "owner " << v << (remove_monsters ? " with z" : "");
            if (probe != end) {
                EXPECT_EQ(probe->owner, owner) << v;
            }
        }
    }
}

// Technology application numbers of leaders and government codes of species
// are indexes into tables: numbers past the table count as not removed, codes
// past the government rules get none of them.
TEST(BadInput, ApplicationNumbersAndGovernmentCodes) {
    for (const int v : {0, 7, 8, 127, 128, 211, 212, 255}) {
        const RunResult r = run_edited({}, [v](SaveGame& g) {
            for (auto& l : g.leader)
                l.tech_application = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), 1};
        });
        ASSERT_EQ(r.status, exit_complete) << v;
        if (v >= 212) {
            for (const auto& l : r.out->leader) EXPECT_EQ(l.tech_application[0], v);
        }
    }
    const std::int64_t clock = clock_where([](const RunState& s) {
        return std::any_of(s.species_of_slot.begin(), s.species_of_slot.end(), [](std::int8_t x) { return x != -1; });
    });
    for (const int v : edge_values) {
        const RunResult r = run_edited(
            {}, {},
            [v](Catalogue& c) {
                ProfileBytes every_byte{};
                every_byte.fill(static_cast<std::int8_t>(v));
                for (auto& sp : c) sp.profile = profile_of(every_byte);
            },
            clock);
        EXPECT_EQ(r.status, exit_complete) << v;
    }
}

// ---- Names that fill their field ------------------------------------------

template <std::size_t N>
std::array<std::int8_t, N> filled(char c) {
    std::array<std::int8_t, N> field;
    field.fill(static_cast<std::int8_t>(c));
    return field;
}

// A field holding exactly these N characters, with no zero.
template <std::size_t N>
std::array<std::int8_t, N> exactly(std::string_view text) {
    std::array<std::int8_t, N> field{};
    EXPECT_EQ(text.size(), N);
    std::copy_n(text.begin(), std::min(N, text.size()), field.begin());
    return field;
}

// A new name written over a field that had no zero: the name, its zero, and
// the old bytes after it.
template <std::size_t N>
bool renamed_over(const std::array<std::int8_t, N>& field, char old) {
    const auto text = text_of(field);
    if (text.size() >= N) return false;
    return std::all_of(field.begin() + static_cast<std::ptrdiff_t>(text.size()) + 1, field.end(),
                       [old](std::int8_t b) { return b == old; });
}

// The description is printed whole and no further; it is text, never a format.
TEST(BadInput, DescriptionFillingItsField) {
    const RunResult full = run_edited({}, [](SaveGame& g) { g.header.description = filled<35>('D'); });
    ASSERT_EQ(full.status, exit_complete);
    EXPECT_EQ(full.transcript.rfind(" description = " + std::string(35, 'D') + "\n", 0), 0u) << full.transcript;

    const RunResult format = run_edited({}, [](SaveGame& g) { set_text(g.header.description, "%s%n%d%%%x"); });
    ASSERT_EQ(format.status, exit_complete);
    EXPECT_EQ(format.transcript.rfind(" description = %s%n%d%%%x\n", 0), 0u) << format.transcript;
}

// Star, leader, player and ship names with no zero: carried whole, or
// replaced by a new name that keeps the old bytes after its zero.
TEST(BadInput, NamesFillingTheirFields) {
    const std::int64_t clock = clock_where([](const RunState& s) {
        return s.players_in_play < 8 &&
               std::any_of(s.species_of_slot.begin(), s.species_of_slot.end(), [](std::int8_t x) { return x != -1; });
    });
    const RunResult r = run_edited(
        {},
        [](SaveGame& g) {
            for (auto& s : g.star) s.name = filled<15>('N');
            for (auto& l : g.leader) l.name = filled<15>('L');
            for (auto& p : g.player) {
                p.name = filled<20>('P');
                p.race_name = filled<15>('Q');
            }
            for (auto& s : g.ship) s.d.name = filled<16>('G');
        },
        [](Catalogue& c) {
            for (auto& sp : c) {
                sp.name = filled<20>('S');
                sp.race_name = filled<15>('R');
            }
        },
        clock);
    ASSERT_EQ(r.status, exit_complete) << r.transcript;
    int renamed = 0;
    for (int i = 0; i < r.out->star_n; ++i) {
        const auto& name = r.out->star[static_cast<std::size_t>(i)].name;
        if (name == filled<15>('N')) continue;
        ++renamed;
        EXPECT_TRUE(renamed_over(name, 'N')) << "star " << i;
        EXPECT_NE(std::find(star_names.begin(), star_names.end(), text_of(name)), star_names.end()) << "star " << i;
    }
    EXPECT_GT(renamed, 0) << "the stars of dropped players are renamed";
    for (const auto& l : r.out->leader)
        EXPECT_TRUE(l.name == filled<15>('L') || (text_of(l.name) == "Ulvek" && renamed_over(l.name, 'L')));
    int imposed = 0;
    for (const auto& p : r.out->player) {
        if (p.name == filled<20>('S')) {
            ++imposed;
            EXPECT_EQ(p.race_name, filled<15>('R'));
        } else {
            EXPECT_EQ(p.name, filled<20>('P'));
            EXPECT_EQ(p.race_name, filled<15>('Q'));
        }
    }
    EXPECT_GT(imposed, 0) << "an imposed species' full-width names are copied whole";
    for (const auto& s : r.out->ship) EXPECT_EQ(s.d.name, filled<16>('G'));
}

// A ship is the Guardian only when its name is exactly "Guardian": one that
// continues past it to the end of its field is another ship and stays when
// Orion is renamed.
TEST(BadInput, AGuardianNameFillingItsFieldIsNoGuardian) {
    // Orion renamed, and monsters kept (a Guardian that is no Guardian would be one).
    const std::int64_t clock =
        clock_where([](const RunState& s) { return s.settings.rename_orion && !s.settings.remove_monsters; });
    const RunResult guardian = run_edited({}, {}, {}, clock);
    ASSERT_EQ(guardian.status, exit_complete);
    const auto is_named = [](const SaveGame& g, std::string_view name) {
        return std::any_of(g.ship.begin(), g.ship.begin() + std::max<int>(0, g.ship_n),
                           [&](const s_ship_data& s) { return text_of(s.d.name) == name; });
    };
    EXPECT_FALSE(is_named(*guardian.out, "Guardian")) << "renaming Orion removes its Guardian";

    const RunResult other = run_edited(
        {}, [](SaveGame& g) { g.ship[0].d.name = exactly<16>("GuardianXXXXXXXX"); }, {}, clock);
    ASSERT_EQ(other.status, exit_complete);
    EXPECT_TRUE(is_named(*other.out, "GuardianXXXXXXXX"));
}

// ---- Command lines -----------------------------------------------------------

// Arguments of any bytes and any length are read for their letters alone.
TEST(BadInput, CommandLinesOfAnyBytes) {
    const std::vector<std::vector<std::string>> lines = {
        {""},
        {"", "", ""},
        {"\xff\xfe\x80", "\x01\x7f"},
        {std::string(100000, 'x')},
        {"%s%n", "--help=%s"},  // not exactly --help: letters
        {std::string("l\0p", 3)},
        std::vector<std::string>(1000, "p"),
    };
    for (const auto& args : lines) {
        const RunResult r = run_edited(args, {});
        EXPECT_EQ(r.status, exit_complete) << args.size();
        EXPECT_TRUE(r.out) << args.size();
    }
}

}  // namespace
}  // namespace korvane
