// A preloaded time(): the clock of a process test. The calendar time is
// KORVANE_FIXED_TIME, in seconds, so the real program draws from a known seed.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* out) {
    const char* fixed = std::getenv("KORVANE_FIXED_TIME");
    const std::time_t now = fixed ? static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10)) : 0;
    if (out) *out = now;
    return now;
}
