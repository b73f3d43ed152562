// The record types against their file images: whole images survive a read
// and a write, and fields decode from and encode to exactly their own bytes,
// in little-endian order and with the right signedness.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/memory_disk.h"
#include "savegame/colony.h"
#include "savegame/fields.h"
#include "savegame/header.h"
#include "savegame/layout.h"
#include "savegame/leader.h"
#include "savegame/little.h"
#include "savegame/planet.h"
#include "savegame/player.h"
#include "savegame/race_profile.h"
#include "savegame/record.h"
#include "savegame/ship.h"
#include "savegame/stream.h"
#include "species/species_record.h"

namespace korvane {
namespace {

// A reproducible byte pattern in which every byte value turns up, 0x00, 0x80
// and 0xFF included, so no field sits on a run of equal bytes.
std::vector<std::byte> varied_image(std::size_t size, std::uint32_t seed) {
    std::vector<std::byte> image(size);
    std::uint32_t x = seed * 2654435761u | 1u;
    for (auto& b : image) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::byte>(x >> 24);
    }
    return image;
}

// The record whose image leads `image`, as the stream reads it.
template <Record R>
R decode(const std::vector<std::byte>& image) {
    R r;
    std::copy_n(image.begin(), sizeof(R), image_of(r).begin());
    return r;
}

// Writes the record's image over the start of `image`, as the stream writes it.
template <Record R>
void encode(const R& r, std::vector<std::byte>& image) {
    const auto bytes = image_of(r);
    std::copy(bytes.begin(), bytes.end(), image.begin());
}

// A stream from the file "in" of a disk in memory to its new file "out".
struct StreamedFiles {
    explicit StreamedFiles(std::vector<std::byte> input)
        : in(opened(std::move(input))), out(*disk.create_new("out")), io(disk, in, out) {}
    const std::vector<std::byte>& output() { return disk.files.at("out"); }

    MemoryDisk disk;
    Disk::Handle in, out;
    SectionStream io;

private:
    Disk::Handle opened(std::vector<std::byte> input) {
        disk.files["in"] = std::move(input);
        return *disk.open_read("in");
    }
};

// ---- Whole images ----------------------------------------------------------

template <class R>
class RecordImage : public ::testing::Test {};

using RecordTypes =
    ::testing::Types<s_save_start, s_antarans, s_save_end, Pop_Info, s_colony, s_planet_data, s_star_data,
                     s_leader_data, s_race_profile, Settler_Info, s_player, s_ship_weapons, s_ship_design, s_ship_data,
                     s_species, PlanetTable, StarTable, LeaderTable, PlayerTable, HeldColonies, HeldShips>;
TYPED_TEST_SUITE(RecordImage, RecordTypes);

// Read, copied as a value and written through the section stream: the
// tables larger than one transfer (the planets, the leaders, the players,
// the held ships) cross its piece boundaries on the way.
TYPED_TEST(RecordImage, ComesBackByteForByteThroughTheStream) {
    using R = TypeParam;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const auto image = varied_image(sizeof(R), seed);
        StreamedFiles files(image);
        R read{};
        ASSERT_FALSE(files.io.read(read).has_value()) << "seed " << seed;
        const R copy = read;  // records are values
        ASSERT_FALSE(files.io.write(copy).has_value()) << "seed " << seed;
        EXPECT_EQ(files.output(), image) << "seed " << seed;
        std::array<std::byte, 1> more{};
        EXPECT_FALSE(files.disk.read(files.in, more)) << "the stream left part of the record unread";
    }
}

// A run copied record by record in pieces: every record is seen once, in
// order, and the bytes go out as they came in, whatever the run's length
// against a piece.
TEST(RecordRun, CopiedInPiecesEachRecordIsSeenOnceAndComesBackByteForByte) {
    constexpr std::size_t per_piece = largest_transfer / sizeof(s_colony);
    for (const std::size_t count :
         {std::size_t{1}, per_piece - 1, per_piece, per_piece + 1, 3 * per_piece, colony_count - held_colony_count}) {
        SCOPED_TRACE(count);
        const auto image = varied_image(count * sizeof(s_colony), static_cast<std::uint32_t>(count));
        StreamedFiles files(image);
        std::vector<std::size_t> seen;
        ASSERT_FALSE(files.io.copy_run<s_colony>(count, [&](const s_colony& record, std::size_t n) -> Outcome {
            const auto bytes = image_of(record);
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(),
                                   image.begin() + static_cast<std::ptrdiff_t>(n * sizeof(s_colony))))
                << "record " << n;
            seen.push_back(n);
            return std::nullopt;
        }));
        EXPECT_EQ(files.output(), image);
        ASSERT_EQ(seen.size(), count);
        for (std::size_t n = 0; n < count; ++n) EXPECT_EQ(seen[n], n);
    }
}

// ---- Single fields ---------------------------------------------------------

template <class F>
struct value_of {
    using type = F;
};
template <class T>
struct value_of<little<T>> {
    using type = T;
};

// A field as its record's table locates it, the bytes it occupies in the
// record's image and the value those bytes stand for; read and written
// through the member, and read through the table.
struct FieldCase {
    std::string_view field;
    std::size_t record_size;
    Field located;
    std::vector<std::uint8_t> bytes;
    std::int64_t value;
    std::int64_t (*read)(const std::vector<std::byte>& image);
    void (*write)(std::vector<std::byte>& image, std::int64_t value);
};

#define FIELD(R, member, value, ...)                                                                \
    FieldCase {                                                                                     \
#R "::" #member, sizeof(R), [] {                                                                  \
            constexpr Field f = locate(fields_of<R>, #member);                                        \
            return f;                                                                                 \
        }(),                                                                                          \
            {__VA_ARGS__}, value,                                                                     \
            [](const std::vector<std::byte>& image) -> std::int64_t { return decode<R>(image).member; }, \
            [](std::vector<std::byte>& image, std::int64_t v) {                                      \
                R r = decode<R>(image);                                                              \
                r.member = static_cast<value_of<std::remove_cvref_t<decltype(r.member)>>::type>(v);  \
                encode(r, image);                                                                    \
            } \
    }

const std::vector<FieldCase>& field_cases() {
    static const std::vector<FieldCase> cases = {
        // Header: seeds are whole 32-bit values, the colony count sits at the end.
        FIELD(s_save_start, game_type, 1, 0x01, 0x00),
        FIELD(s_save_start, multi_player_game_type, 255, 0xFF),
        FIELD(s_save_start, game_difficulty, 4, 0x04),
        FIELD(s_save_start, start_of_game_seed, 0x12345678, 0x78, 0x56, 0x34, 0x12),
        FIELD(s_save_start, start_of_game_seed, 0x80001234, 0x34, 0x12, 0x00, 0x80),
        FIELD(s_save_start, random_seed, 0xFFFFFFFF, 0xFF, 0xFF, 0xFF, 0xFF),
        FIELD(s_save_start, current_colony_count, 8, 0x08, 0x00),
        FIELD(s_save_end, ants.last_invasion_date, -300, 0xD4, 0xFE),
        FIELD(s_save_end, ants.displayed_report, -1, 0xFF),
        // Colony: signed owner, 16-bit fields at odd offsets, the unsigned last word.
        FIELD(s_colony, owner, -1, 0xFF),
        FIELD(s_colony, owner, 7, 0x07),
        FIELD(s_colony, planet, 300, 0x2C, 0x01),
        FIELD(s_colony, planet, 359, 0x67, 0x01),
        FIELD(s_colony, pop[41].silly, 0xABCD, 0xCD, 0xAB),
        FIELD(s_colony, food2_per_farmer, 6, 0x06),
        FIELD(s_colony, industry_per_worker, 5, 0x05),
        FIELD(s_colony, climate, 9, 0x09),
        FIELD(s_colony, imports[0], -2, 0xFE, 0xFF),
        FIELD(s_colony, producing[6], 0x1234, 0x34, 0x12),
        FIELD(s_colony, last_turn_building_destroyed, 65535, 0xFF, 0xFF),
        // Planet and star: masks are signed, slot 7 is the byte 0x80.
        FIELD(s_planet_data, colony_index, -1, 0xFF, 0xFF),
        FIELD(s_planet_data, colony_index, 249, 0xF9, 0x00),
        FIELD(s_planet_data, gravity_class, 1, 0x01),
        FIELD(s_planet_data, planet_special, 10, 0x0A),
        FIELD(s_star_data, x, -1000, 0x18, 0xFC),
        FIELD(s_star_data, owner, -1, 0xFF),
        FIELD(s_star_data, visited, -128, 0x80),
        FIELD(s_star_data, colonize_player, -1, 0xFF),
        FIELD(s_star_data, has_colony, -128, 0x80),
        FIELD(s_star_data, relocate_ship_to[7], 0x0102, 0x02, 0x01),
        // Leader: skill sets are whole unsigned words, applications unsigned bytes.
        FIELD(s_leader_data, xp, 0x0302, 0x02, 0x03),
        FIELD(s_leader_data, general_skills, 0x80000001, 0x01, 0x00, 0x00, 0x80),
        FIELD(s_leader_data, special_skills, 0x0000C3FF, 0xFF, 0xC3, 0x00, 0x00),
        FIELD(s_leader_data, tech_application[2], 211, 0xD3),
        FIELD(s_leader_data, skill_value, -5, 0xFB, 0xFF),
        FIELD(s_leader_data, location, 0x1234, 0x34, 0x12),
        // Player: odd offsets, the unsigned words and bytes, the per-slot tables.
        FIELD(s_player, home_planet_id, 0x0142, 0x42, 0x01),
        FIELD(s_player, home_planet_id, -2, 0xFE, 0xFF),
        FIELD(s_player, network_player_id, 0x7F01, 0x01, 0x7F),
        FIELD(s_player, player_done_flags, -1, 0xFF),
        FIELD(s_player, dead_field, 65535, 0xFF, 0xFF),
        FIELD(s_player, settlers[24].bits, 0xFC03, 0x03, 0xFC),
        FIELD(s_player, tech_applications[0], 3, 0x03),
        FIELD(s_player, tech_applications[211], -1, 0xFF),
        FIELD(s_player, research_accumulated, 0x1357, 0x57, 0x13),
        FIELD(s_player, player_tech_applications[1][0], 0x11, 0x11),
        FIELD(s_player, player_tech_applications[7][26], 0x22, 0x22),
        FIELD(s_player, ship_designs[5].date_of_design, 65534, 0xFE, 0xFF),
        FIELD(s_player, contact[7], 1, 0x01),
        FIELD(s_player, just_established_contact, -128, 0x80),
        FIELD(s_player, within_range[0], 1, 0x01),
        FIELD(s_player, total_ship_strength[7], 0xFFFFFFFE, 0xFE, 0xFF, 0xFF, 0xFF),
        FIELD(s_player, relations[3], -100, 0x9C),
        FIELD(s_player, base_relations[7], 50, 0x32),
        FIELD(s_player, tribute_treaty[0], 0x0201, 0x01, 0x02),
        FIELD(s_player, evolutionary_upgrade.warlord, -1, 0xFF),
        FIELD(s_player, applied_evolutionary_upgrade, 5, 0x05),
        FIELD(s_player, fleet_history[0], 255, 0xFF),
        FIELD(s_player, cur_map_x, -2, 0xFE, 0xFF),
        FIELD(s_player, tribute_income, 0x0A0B, 0x0B, 0x0A),
        // Ship: the design's owner and name inside the ship, the ship's owner after it.
        FIELD(s_ship_data, d.name[15], 0x41, 0x41),
        FIELD(s_ship_data, d.ship_weapon[0].specials, 0x0403, 0x03, 0x04),
        FIELD(s_ship_data, d.previous_owner, 3, 0x03),
        FIELD(s_ship_data, d.combat_speed, 200, 0xC8),
        FIELD(s_ship_data, d.date_of_design, 65535, 0xFF, 0xFF),
        FIELD(s_ship_data, owner, 9, 0x09),
        FIELD(s_ship_data, owner, -1, 0xFF),
        FIELD(s_ship_data, crew_experience, -32768, 0x00, 0x80),
        FIELD(s_ship_data, just_built, 1, 0x01),
        // Species.
        FIELD(s_species, personality, 4, 0x04),
        FIELD(s_species, alt_objectives, -3, 0xFD),
        FIELD(s_species, profile.current_government, 2, 0x02),
        FIELD(s_species, picked_evolutionary_upgrade, -1, 0xFF),
    };
    return cases;
}

#undef FIELD

std::vector<std::byte> with_bytes(std::vector<std::byte> image, const FieldCase& c) {
    std::transform(c.bytes.begin(), c.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(c.located.offset),
                   [](std::uint8_t b) { return static_cast<std::byte>(b); });
    return image;
}

TEST(RecordField, DecodesTheBytesAtItsOffsetThroughTheMemberAndTheTable) {
    for (const auto& c : field_cases()) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.located.size, c.bytes.size());
        EXPECT_EQ(c.located.count, 1u);
        for (std::uint32_t seed : {11u, 12u}) {
            const auto image = with_bytes(varied_image(c.record_size, seed), c);
            EXPECT_EQ(c.read(image), c.value);
            EXPECT_EQ(value_in(image, c.located), c.value);
        }
    }
}

TEST(RecordField, EncodesIntoItsOwnBytesAndNoOthers) {
    for (const auto& c : field_cases()) {
        SCOPED_TRACE(c.field);
        for (std::uint32_t seed : {21u, 22u}) {
            auto image = varied_image(c.record_size, seed);
            const auto expected = with_bytes(image, c);
            c.write(image, c.value);
            EXPECT_EQ(image, expected);
        }
    }
}

// ---- Race profile ----------------------------------------------------------

// Profile byte k, reached through set_profile_byte and profile_bytes, is
// byte `first + k` of the record's image, both ways.
template <Record R>
void expect_profile_byte_k_at(std::size_t first, s_race_profile R::*profile) {
    for (std::size_t k = 0; k < profile_byte_count; ++k) {
        SCOPED_TRACE(testing::Message() << "profile byte " << k << " (" << profile_field_names[k] << ")");
        auto image = varied_image(sizeof(R), static_cast<std::uint32_t>(100 + k));
        const std::size_t at = first + k;
        const auto marker = static_cast<std::int8_t>(~std::to_integer<std::uint8_t>(image[at]));

        auto expected = image;
        expected[at] = static_cast<std::byte>(marker);
        R r = decode<R>(image);
        set_profile_byte(r.*profile, k, marker);
        encode(r, image);
        EXPECT_EQ(image, expected);

        EXPECT_EQ(profile_bytes(decode<R>(expected).*profile)[k], marker);
    }
}

TEST(RaceProfile, ByteKIsPlayerByte2207PlusKAndSpeciesByte39PlusK) {
    expect_profile_byte_k_at<s_player>(2207, &s_player::profile);
    expect_profile_byte_k_at<s_player>(2238, &s_player::evolutionary_upgrade);
    expect_profile_byte_k_at<s_species>(39, &s_species::profile);
}

TEST(RaceProfile, NamesFollowTheFieldOrder) {
    // Fields that other code reaches by name, with their place in the species record.
    struct Case {
        std::string_view name;
        std::size_t species_offset;
    };
    const Case cases[] = {
        {"current_government", 39}, {"pop_growth_bonus", 40},   {"spying_bonus", 48},
        {"low_g_world", 49},        {"large_home_world", 53},   {"rich_home_world", 54},
        {"ancient_home_world", 55}, {"environment_immune", 62}, {"warlord", 69},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = std::find(profile_field_names.begin(), profile_field_names.end(), c.name);
        ASSERT_NE(it, profile_field_names.end());
        EXPECT_EQ(static_cast<std::size_t>(it - profile_field_names.begin()), c.species_offset - 39);
    }
    auto sorted = profile_field_names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name appears twice";
}

}  // namespace
}  // namespace korvane
