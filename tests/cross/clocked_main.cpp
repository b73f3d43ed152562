// The program as the shipped main wires it, with the clock read from
// KORVANE_CLOCK (calendar seconds) instead of the wall: the same run can be
// repeated, on Linux and under Wine, and the two compared byte for byte.
// Built with the tests only; never shipped.
#include <cstdio>
#include <cstdlib>

#include "run/run_process.h"

namespace {

std::int64_t fixed_time = 0;

}  // namespace

int main(int argc, char** argv) {
    const char* clock = std::getenv("KORVANE_CLOCK");
    char* end = nullptr;
    if (clock != nullptr) fixed_time = std::strtoll(clock, &end, 10);
    if (clock == nullptr || *clock == '\0' || *end != '\0') {
        std::fprintf(stderr, "korvane-clocked: set KORVANE_CLOCK to a calendar time in seconds\n");
        return 2;
    }
    return korvane::run_process(argc, argv, [] { return fixed_time; });
}
