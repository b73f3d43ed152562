#include "run/run_process.h"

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
    if (!prepare_process()) return exit_stopped;
    SystemDisk disk;
    return run_on_real_console(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), disk, clock);
}

}  // namespace korvane
