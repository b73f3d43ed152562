// The run's one random source: a 32-bit linear congruential generator seeded
// once from the clock. Every random choice of a run is a draw from it, in a
// fixed order, so a run is reproducible from its seed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

class Random {
public:
    explicit Random(std::uint16_t seed) noexcept : state_(seed) {}
    virtual ~Random() = default;

    // The next value, from 0 to 32767.
    int draw() noexcept {
        ++taken_;
        return next();
    }

    // One draw modulo n. REQUIRES: n > 0.
    int draw(int n) noexcept { return draw() % n; }

    // One coin flip: 1 counts as heads.
    int coin() noexcept { return draw(2); }

    // How many values have been taken since seeding (for tests and tools).
    std::uint64_t taken() const noexcept { return taken_; }

protected:
    // Advances the state: bits 16 to 30 of state * 22695477 + 1. Tests
    // replace it with a scripted sequence.
    virtual int next() noexcept {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state_;
    std::uint64_t taken_ = 0;
};

// The seed from the calendar time: the low 16 bits read as a signed number,
// its remainder by 1000 with the sign of the time, read back as unsigned.
std::uint16_t seed_from_time(std::int64_t seconds) noexcept;
// The same seed as a signed number, -999 .. 999: the one a run at that
// calendar time is told by, and made again with.
int seed_of_clock(std::int64_t clock) noexcept;

// Returns a, b or c on one draw modulo 3.
std::int16_t pick_one_of(Random& random, std::int16_t a, std::int16_t b, std::int16_t c) noexcept;

// A pair of the shuffle key table.
struct ShuffleKey {
    std::int8_t key;
    std::int8_t index;
};

// Negative, zero or positive as a sorts before, level with or after b: key
// first, then index.
int compare_keys(const ShuffleKey& a, const ShuffleKey& b) noexcept;

// Sorts the pairs and returns their indexes in sorted order.
std::vector<std::int8_t> sorted_indexes(std::span<ShuffleKey> who);

// The key-sort shuffle of n items: draws a key r % 99 + 1 for each index in
// turn, and returns the indexes in key order.
std::vector<std::int8_t> key_sort_shuffle(Random& random, int n);

}  // namespace korvane
