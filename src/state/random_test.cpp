/*
 * Pins the generator, the seed and the shuffle to exact values, so that a change to the
 * arithmetic, or to the number or order of draws, fails here.
 */
#include "state/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

TEST(Random, KnownSequences) {
    Random one(1);
    EXPECT_EQ(one.draw(), 346);
    EXPECT_EQ(one.draw(), 130);
    // Seed 0 first steps to state 1, whose upper bits are 0, and from there follows the sequence
    // of seed 1.
    Random zero(0);
    EXPECT_EQ(zero.draw(), 0);
    EXPECT_EQ(zero.draw(), 346);
    EXPECT_EQ(zero.draw(), 130);
    EXPECT_EQ(zero.taken(), 3u);
}

TEST(Random, ValuesStayInFifteenBits) {
    Random r(65535);
    for (int i = 0; i < 100000; ++i) {
        const int v = r.draw();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(Random, SeedFromTheLowSixteenBitsOfTheTime) {
    struct Case {
        std::int64_t seconds;
        std::uint16_t seed;
    };
    // A negative remainder wraps when read as unsigned, so -1 is expected as 65535 and -768 as
    // 64768.
    const Case cases[] = {
        {999, 999},
        {1000, 0},
        {1234, 234},
        {0xFFFF, 65535},        // -1
        {0x8000, 65536 - 768},  // -32768 % 1000 is -768
        {0x10005, 5},           // only the low half counts
        {1766400000, static_cast<std::uint16_t>(static_cast<std::int16_t>(1766400000 & 0xFFFF) % 1000)},
    };
    for (const auto& c : cases) EXPECT_EQ(seed_from_time(c.seconds), c.seed) << c.seconds;
}

TEST(Random, PickitTakesOneDraw) {
    Random r(1);
    EXPECT_EQ(pick_one_of(r, 4, 5, 6), 5);  // 346 % 3 == 1
    EXPECT_EQ(r.taken(), 1u);
}

TEST(Shuffle, SortsByKeyThenIndex) {
    // The two keys of 5 tie, so index 1 goes before 2; keys 17 and 99 follow, giving 1, 2, 0, 3.
    std::vector<ShuffleKey> who = {{17, 0}, {5, 1}, {5, 2}, {99, 3}};
    EXPECT_EQ(sorted_indexes(who), (std::vector<std::int8_t>{1, 2, 0, 3}));
    EXPECT_LT(compare_keys({5, 1}, {5, 2}), 0);
    // A larger key outweighs a smaller index.
    EXPECT_GT(compare_keys({6, 0}, {5, 9}), 0);
    EXPECT_EQ(compare_keys({5, 2}, {5, 2}), 0);
}

TEST(Shuffle, KeySortDrawsOneKeyPerItemInOrder) {
    Random r(42);
    const auto order = key_sort_shuffle(r, 20);
    EXPECT_EQ(r.taken(), 20u);

    // The same keys, drawn by hand, sorted the same way.
    Random again(42);
    // Both generators start from 42, so the n-th draw here has to become the key of item n, as it
    // does in the shuffle.
    std::vector<ShuffleKey> who;
    for (int i = 0; i < 20; ++i)
        who.push_back({static_cast<std::int8_t>(again.draw() % 99 + 1), static_cast<std::int8_t>(i)});
    EXPECT_EQ(order, sorted_indexes(who));

    std::vector<std::int8_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);  // a permutation
}

}  // namespace
}  // namespace korvane
