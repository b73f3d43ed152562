#include "run/run_process.h"

#include <cstring>
#include <string>

#include "platform/process_guard.h"
#include "platform/stdio_console.h"
#include "platform/system_disk.h"
#include "run/driver.h"

namespace korvane {

int run_on_real_console(std::vector<std::string> args, Disk& disk, std::function<std::int64_t()> clock,
                        std::optional<std::string_view> output) {
    StdioConsole console;
    Environment env{console, disk, std::move(clock)};
    return run(std::move(args), env, output);
}

int run_process(int argc, char** argv, Clock clock) {
    // Said on standard error, if there is one: without the null device no
    // descriptor found closed can be made safe, so nothing is opened.
    if (const auto readied = prepare_process(); !readied) {
        StdioConsole().report("fopen", std::string(null_device) + ": " + std::strerror(readied.error));
        return exit_stopped;
    }
    SystemDisk disk;
    return run_on_real_console(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), disk, clock);
}

}  // namespace korvane
