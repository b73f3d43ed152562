// Wires the real world in: the process's console, the current directory and
// the wall clock.
#include <ctime>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/stdio_console.h"
#include "platform/system_disk.h"
#include "run/driver.h"

int main(int argc, char** argv) {
    if (!korvane::prepare_process()) return korvane::exit_stopped;
    korvane::StdioConsole console;
    korvane::SystemDisk disk;
    korvane::Environment env{console, disk, [] { return static_cast<std::int64_t>(std::time(nullptr)); }};
    return korvane::run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), env);
}
