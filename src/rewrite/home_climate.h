// The one rule for the climate of a home when the run moves home climates;
// the colony pass applies it to home colonies, the planet pass to their
// planets.
#pragma once

#include <cstdint>

#include "rewrite/byte_math.h"
#include "savegame/codes.h"

namespace korvane {

struct HomeClimate {
    std::int8_t climate;     // the new climate class
    std::int8_t food_class;  // the class whose food the home gets
};

// A home's climate moved by `climate_delta` and brought into the home range:
// capped at the highest home climate and raised to the lowest. A terran home
// keeps its class but gets the food of the highest home climate.
constexpr HomeClimate moved_home_climate(std::int8_t climate, std::int8_t climate_delta) noexcept {
    if (climate == terran_climate) return {terran_climate, highest_home_climate};
    const std::int8_t moved = shifted(climate, climate_delta, lowest_home_climate, highest_home_climate);
    return {moved, moved};
}

}  // namespace korvane
