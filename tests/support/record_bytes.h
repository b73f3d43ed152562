// Comparing records by their file images, for readable failures.
#pragma once

#include <algorithm>
#include <string>

#include "savegame/record.h"

namespace korvane::test_support {

// Offset of the first byte in which two records differ, or -1 when their
// images are equal.
template <Record R>
int first_difference(const R& a, const R& b) {
    const auto x = image_of(a);
    const auto y = image_of(b);
    const auto [p, q] = std::mismatch(x.begin(), x.end(), y.begin());
    return p == x.end() ? -1 : static_cast<int>(p - x.begin());
}

// Every offset in which two records differ, as " 12 40 41".
template <Record R>
std::string differences(const R& a, const R& b) {
    const auto x = image_of(a);
    const auto y = image_of(b);
    std::string out;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) out += " " + std::to_string(i);
    return out;
}

template <Record R>
bool same_bytes(const R& a, const R& b) {
    return first_difference(a, b) == -1;
}

}  // namespace korvane::test_support
