// The saved games a run reads and writes, by the names the game gives them:
// the driver opens them and the guide names them in its advice.
#pragma once

#include <string_view>

namespace korvane {

inline constexpr std::string_view input_file = "save5.gam";
inline constexpr std::string_view output_file = "save6.gam";

}  // namespace korvane
