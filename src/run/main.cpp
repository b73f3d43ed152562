// The shipped program: a run at the wall clock's time.
#include <ctime>

#include "run/run_process.h"

int main(int argc, char** argv) {
    return korvane::run_process(argc, argv, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
}
