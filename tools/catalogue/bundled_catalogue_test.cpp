// The bundled catalogue and `sample`: twenty distinct species on the scales
// the rewrite works with, and a sample directory that Korvane can run in.
#include "catalogue/bundled_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "catalogue/species_json.h"
#include "files/files.h"
#include "platform/system_disk.h"
#include "sample/generate.h"
#include "savegame/text.h"
#include "support/scratch_directory.h"

namespace korvane::tools {
namespace {

bool one_of(int v, std::initializer_list<int> allowed) {
    return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

// The sets drop duplicates, so their sizes reach species_count only when no two species share a
// name and no two share a race name.
TEST(BundledCatalogue, HoldsTwentyDistinctSpeciesWhoseNamesFitTheirFields) {
    const Catalogue c = bundled_catalogue();
    std::set<std::string> names, races;
    for (const auto& sp : c) {
        const auto name = text_of(sp.name), race = text_of(sp.race_name);
        EXPECT_FALSE(name.empty());
        EXPECT_FALSE(race.empty());
        // With room for the terminating zero, so a player record shows exactly this text.
        EXPECT_LT(name.size(), sp.name.size()) << name;
        // Strictly less: a field of N bytes may hold at most N - 1 characters here, although the
        // reader of the JSON accepts a text that fills all N.
        EXPECT_LT(race.size(), sp.race_name.size()) << race;
        names.insert(std::string(name));
        races.insert(std::string(race));
    }
    EXPECT_EQ(names.size(), species_count);
    EXPECT_EQ(races.size(), species_count);
}

// The tools read the bytes the build packed: the packer makes the same of
// the readable catalogue they carry, and a player's catalogue of those bytes
// is told as the bundled one, another as not.
TEST(BundledCatalogue, TheBytesPackedAtBuildTimeAreTheReadableCatalogues) {
    // Packs the JSON again at run time, to compare the result with the bytes the build stored.
    const auto packed = catalogue_from_text(bundled_catalogue_json());
    ASSERT_TRUE(packed.catalogue.has_value());
    const auto bytes = to_bytes(*packed.catalogue);
    const auto bundled = bundled_catalogue_bytes();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), bundled.begin(), bundled.end()));
    EXPECT_TRUE(is_bundled_catalogue(bytes));
    auto other = bytes;
    // One flipped bit keeps the length the same, so only a comparison of the contents can tell
    // this catalogue apart.
    other[5] ^= std::byte{1};
    EXPECT_FALSE(is_bundled_catalogue(other));
    // A prefix that matches as far as it goes must be refused too; the four-iterator std::equal
    // does so because the lengths differ.
    EXPECT_FALSE(is_bundled_catalogue(std::span(bytes).first(bytes.size() - 1)));
}

// The sample races are drawn within the bundled catalogue's ranges: the
// generator's table of them is the catalogue's, and every race keeps to it.
TEST(SampleGame, DrawsItsRacesWithinTheBundledCataloguesRanges) {
    const Catalogue c = bundled_catalogue();
    // Row k of the ranges belongs to profile byte k + 1, because byte 0 is the government code,
    // which has no range in this table.
    for (std::size_t k = 0; k < catalogue_bonus_ranges.size(); ++k) {
        const auto value = [&](const s_species& sp) { return profile_bytes(sp.profile)[k + 1]; };
        const auto [least, most] =
            std::minmax_element(c.begin(), c.end(), [&](const auto& a, const auto& b) { return value(a) < value(b); });
        // Equality at both ends means that a range wider than the catalogue fails just as a
        // narrower one does. When a bonus in the catalogue changes its least or greatest value,
        // the generator's table has to change with it.
        EXPECT_EQ(catalogue_bonus_ranges[k].least, value(*least)) << profile_field_names[k + 1];
        EXPECT_EQ(catalogue_bonus_ranges[k].most, value(*most)) << profile_field_names[k + 1];
    }
    // The seeds are fixed at 1 to 30, and the seed goes into every message, so a failing game can
    // be generated again.
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        const SaveGame g = make_sample_game(seed);
        for (const auto& player : g.player) {
            const s_race_profile& r = player.profile;
            const ProfileBytes bytes = profile_bytes(r);
            const std::string who = "game " + std::to_string(seed) + " " + std::string(text_of(player.name));
            for (std::size_t k = 0; k < catalogue_bonus_ranges.size(); ++k) {
                EXPECT_GE(bytes[k + 1], catalogue_bonus_ranges[k].least) << who << " " << profile_field_names[k + 1];
                EXPECT_LE(bytes[k + 1], catalogue_bonus_ranges[k].most) << who << " " << profile_field_names[k + 1];
            }
            // The trait bytes run from first_trait_byte to the end of the profile, and each is a
            // plain 0 or 1.
            for (std::size_t k = first_trait_byte; k < profile_byte_count; ++k)
                EXPECT_TRUE(one_of(bytes[k], {0, 1})) << who << " " << profile_field_names[k];
            EXPECT_FALSE(r.low_g_world && r.heavy_g_world) << who;
            EXPECT_FALSE(r.creative && r.uncreative) << who;
            EXPECT_FALSE(r.charismatic && r.repulsive) << who;
        }
    }
}

// These limits bind the bundled data, not the file format. The reader takes any signed byte, so a
// pop_growth_bonus of 30 would pack without complaint and fail only here.
TEST(BundledCatalogue, KeepsEveryProfileOnTheScalesOfTheRewrite) {
    for (const auto& sp : bundled_catalogue()) {
        const s_race_profile& r = sp.profile;
        const std::string who(text_of(sp.name));
        EXPECT_TRUE(r.current_government >= 0 && r.current_government <= 7) << who;
        EXPECT_TRUE(one_of(r.pop_growth_bonus, {-50, 0, 50, 100})) << who;
        EXPECT_TRUE(one_of(r.food_bonus, {-1, 0, 1, 2})) << who;
        EXPECT_TRUE(one_of(r.production_bonus, {-1, 0, 1, 2})) << who;
        EXPECT_TRUE(one_of(r.research_bonus, {-1, 0, 1, 2})) << who;
        EXPECT_TRUE(one_of(r.tax_bonus, {-1, 0, 1})) << who;
        EXPECT_TRUE(one_of(r.ship_defense, {0, 25, 50})) << who;
        EXPECT_TRUE(one_of(r.ship_attack, {-20, 0, 20})) << who;
        EXPECT_TRUE(one_of(r.ground_combat_bonus, {-10, 0, 10, 20})) << who;
        EXPECT_TRUE(one_of(r.spying_bonus, {-10, 0, 10, 20})) << who;
        for (std::size_t k = first_trait_byte; k < profile_byte_count; ++k)
            EXPECT_TRUE(one_of(profile_bytes(r)[k], {0, 1})) << who << " " << profile_field_names[k];
        // Traits that exclude each other are never given together.
        EXPECT_FALSE(r.low_g_world && r.heavy_g_world) << who;
        EXPECT_FALSE(r.creative && r.uncreative) << who;
        EXPECT_FALSE(r.charismatic && r.repulsive) << who;
        // All four conduct codes share the range 0 to 5, the alternatives included, since a coin
        // flip may pass either one to the player.
        for (const int code : {sp.personality, sp.objectives, sp.alt_personality, sp.alt_objectives})
            EXPECT_TRUE(code >= 0 && code <= 5) << who;
    }
}

TEST(BundledCatalogue, GivesTheHomeWorldTraitsToSeveralSpecies) {
    // So that a demo run shows home worlds fitted to imposed species.
    int low_g = 0, large = 0, rich = 0, ancient = 0;
    for (const auto& sp : bundled_catalogue()) {
        // Each comparison adds 0 or 1, so the totals count species and do not sum trait values.
        low_g += sp.profile.low_g_world != 0;
        large += sp.profile.large_home_world != 0;
        rich += sp.profile.rich_home_world != 0;
        ancient += sp.profile.ancient_home_world != 0;
    }
    EXPECT_GE(low_g, 2);
    EXPECT_GE(large, 2);
    EXPECT_GE(rich, 1);
    EXPECT_GE(ancient, 1);
}

// The files of a scratch directory, through the system's disk.
class SampleDirectory : public test_support::ScratchDirectory {
protected:
    // Declared before files, which is built from it: members are initialised in the order of their
    // declaration.
    SystemDisk disk;
    CommandFiles files{disk};
};

TEST_F(SampleDirectory, HoldsTheGeneratedGameAndTheBundledCatalogue) {
    // The test creates neither "new" nor "place", so write_sample has to make both levels itself.
    // The last argument is the force flag, off here.
    const auto written = files.write_sample(dir / "new" / "place", 42, false);
    ASSERT_EQ(written.size(), 2u);
    // Generates the game a second time from seed 42, so this also checks that equal seeds give
    // equal bytes.
    EXPECT_EQ(files.read_file(dir / "new" / "place" / "save5.gam"), to_bytes(make_sample_game(42)));
    EXPECT_EQ(files.read_file(dir / "new" / "place" / "species.new"), to_bytes(bundled_catalogue()));
    EXPECT_EQ(std::filesystem::file_size(dir / "new" / "place" / "species.new"), species_file_size);
}

TEST_F(SampleDirectory, NeverReplacesAFileUnlessForced) {
    std::filesystem::create_directories(dir);
    files.write_text(dir / "save5.gam", "a real game");
    // A try block instead of EXPECT_THROW, so that the text of the error can be checked as well as
    // its type.
    try {
        files.write_sample(dir, 1, false);
        FAIL() << "an existing save5.gam was replaced";
    } catch (const ToolError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "save5.gam").string() + ": exists already; use --force to replace it");
    }
    EXPECT_EQ(files.read_text(dir / "save5.gam"), "a real game");
    // The refusal over save5.gam must leave no half-written sample, so species.new may not have
    // appeared either.
    EXPECT_FALSE(std::filesystem::exists(dir / "species.new"));
    CommandFiles(disk).write_sample(dir, 1, true);  // another command, which has read nothing
    // The old text had 11 bytes, so the full size shows that the forced write replaced it.
    EXPECT_EQ(std::filesystem::file_size(dir / "save5.gam"), save_file_size);
}

TEST_F(SampleDirectory, RefusesFilesTooShortForWhatTheyShouldHold) {
    std::filesystem::create_directories(dir);
    files.write_text(dir / "short.gam", std::string(1000, 'x'));
    // One byte short of the 20 * 71 = 1,420 a catalogue needs, the closest length that must be
    // refused.
    files.write_text(dir / "short.new", std::string(1419, 'x'));
    try {
        files.load_game(dir / "short.gam");
        FAIL();
    } catch (const ToolError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "short.gam").string() + ": 1,000 bytes; a saved game has 208,000");
    }
    try {
        files.load_catalogue(dir / "short.new");
        FAIL();
    } catch (const ToolError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "short.new").string() +
                                             ": 1,419 bytes; a species catalogue has 1,420 (20 records of 71 bytes)");
    }
    // Too long is accepted where too short is not: of 1,425 bytes the first 1,420 make the
    // catalogue, and the 5 left over are reported through the second argument.
    files.write_text(dir / "long.new", std::string(1425, 'x'));
    std::size_t extra = 0;
    files.load_catalogue(dir / "long.new", &extra);
    EXPECT_EQ(extra, 5u);
}

}  // namespace
}  // namespace korvane::tools
