// printf-style formatting of the console texts into a string.
#pragma once

#include <cstdio>
#include <string>

namespace korvane {

template <class... Args>
std::string format(const char* pattern, Args... args) {
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

}  // namespace korvane
