#include "run/run_process.h"

#include <string>
#include <vector>

#include "platform/process_guard.h"
#include "platform/stdio_console.h"
#include "platform/system_disk.h"
#include "run/driver.h"

namespace korvane {

int run_process(int argc, char** argv, Clock clock) {
    if (!prepare_process()) return exit_stopped;
    StdioConsole console;
    SystemDisk disk;
    Environment env{console, disk, clock};
    return run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), env);
}

}  // namespace korvane
