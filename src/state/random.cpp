/*
 * Turns a clock time into a small signed seed, and makes random choices: one value of three, or an
 * order of n indexes found by drawing a key for each and sorting.
 */
#include "state/random.h"

#include <algorithm>

namespace korvane {

std::uint16_t seed_from_time(std::int64_t seconds) noexcept {
    const auto low = static_cast<std::int16_t>(static_cast<std::uint16_t>(seconds & 0xFFFF));
    // 40000 seconds read as -25536 leave -536, returned as 65000; seed_of_clock turns that back
    // into -536.
    const int remainder = low % 1000;  // truncating: keeps the sign of the time
    return static_cast<std::uint16_t>(remainder);
}

int seed_of_clock(std::int64_t clock) noexcept { return static_cast<std::int16_t>(seed_from_time(clock)); }

std::int16_t pick_one_of(Random& random, std::int16_t a, std::int16_t b, std::int16_t c) noexcept {
    switch (random.draw(3)) {
        case 0:
            return a;
        case 1:
            return b;
        default:
            return c;
    }
}

int compare_keys(const ShuffleKey& a, const ShuffleKey& b) noexcept {
    // Both sides promote to int, so the subtraction cannot overflow.
    if (a.key != b.key) return a.key - b.key;
    // Equal keys fall back to the index, so the unstable std::sort still gives one fixed order.
    return a.index - b.index;
}

std::vector<std::int8_t> sorted_indexes(std::span<ShuffleKey> who) {
    std::sort(who.begin(), who.end(), [](const ShuffleKey& a, const ShuffleKey& b) { return compare_keys(a, b) < 0; });
    std::vector<std::int8_t> order;
    order.reserve(who.size());
    for (const auto& pair : who) order.push_back(pair.index);
    return order;
}

std::vector<std::int8_t> key_sort_shuffle(Random& random, int n) {
    std::vector<ShuffleKey> who(static_cast<std::size_t>(n));
    // Keys 1 to 99 fit the byte; indexes do so only while n is at most 128.
    for (int i = 0; i < n; ++i)
        who[static_cast<std::size_t>(i)] = {static_cast<std::int8_t>(random.draw(99) + 1), static_cast<std::int8_t>(i)};
    return sorted_indexes(who);
}

}  // namespace korvane
