// Compiled, not run: a call of format() whose argument does not fit its
// pattern must not compile (with format warnings as errors), and the same
// call with a fitting argument must.
#include "platform/format.h"

std::string call() {
#ifdef KORVANE_MISFIT
    return korvane::format(" n_ships = %d \n", "eighty-nine");
#else
    return korvane::format(" n_ships = %d \n", 89);
#endif
}
