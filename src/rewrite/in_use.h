// The records of a table that its count says are in use.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace korvane {

// The leading `count` records of `table`: none for a count below 1, and
// never more than the table holds, so no rule can reach past it.
template <class T, std::size_t N>
std::span<T> in_use(std::array<T, N>& table, int count) noexcept {
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(N)));
    return std::span<T>(table).first(n);
}

}  // namespace korvane
