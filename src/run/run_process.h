// The program as a process: the real console and the files of the current
// directory wired to one run. The shipped main gives it the wall clock; a
// test build gives it a fixed one, so that runs can be repeated on every
// platform and compared.
#pragma once

#include <cstdint>

namespace korvane {

using Clock = std::int64_t (*)();

// Readies the process, then runs the program on its own arguments in the
// current directory; returns the exit status.
int run_process(int argc, char** argv, Clock clock);

}  // namespace korvane
