// Wires the real world in: the process's console, the current directory and
// the wall clock.
#include <ctime>
#include <string>
#include <vector>

#include "platform/stdio_console.h"
#include "run/driver.h"

int main(int argc, char** argv) {
    korvane::StdioConsole console;
    korvane::StdioDisk disk;
    korvane::Environment env{console, disk, [] { return static_cast<std::int64_t>(std::time(nullptr)); }};
    return korvane::run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), env);
}
