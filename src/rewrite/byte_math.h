// Arithmetic on the saved game's one-byte fields, shared by the passes.
#pragma once

#include <algorithm>
#include <cstdint>

namespace korvane {

// Limit x to lo..hi.
constexpr std::int8_t limited(std::int8_t x, int lo, int hi) noexcept {
    return static_cast<std::int8_t>(std::clamp(static_cast<int>(x), lo, hi));
}

// x + delta, the sum taken in 8 bits as the fields store it (it wraps), then
// limited to lo..hi.
constexpr std::int8_t shifted(std::int8_t x, std::int8_t delta, int lo, int hi) noexcept {
    return limited(static_cast<std::int8_t>(x + delta), lo, hi);
}

}  // namespace korvane
