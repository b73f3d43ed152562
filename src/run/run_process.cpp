#include "run/run_process.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_guard.h"
#include "platform/stdio_console.h"
#include "platform/system_disk.h"
#include "run/driver.h"
#include "species/species.h"

namespace korvane {
namespace {

// The regular file a standard descriptor writes to; none when it is closed,
// the platform cannot tell, or it is a terminal, a pipe or a device, which no
// input can be: the inputs are regular files, or the run refuses them.
std::optional<FileIdentity> standard_file(Disk& disk, int descriptor) {
    const auto status = descriptor_status(disk, descriptor);
    if (!status || !*status || (*status)->kind != FileKind::regular) return std::nullopt;
    return (*status)->identity;
}

// The input, as the directory spells it, that is the file `written`:
// whatever went there would change the player's file.
std::optional<std::string> input_that_is(DirectoryNames& names, Disk& disk,
                                         const std::optional<FileIdentity>& written) {
    if (!written) return std::nullopt;
    for (const std::string_view input : {input_file, species_file}) {
        const std::string name = names.find(input).name;
        if (const auto status = disk.status_of(name); status && status->identity == *written) return name;
    }
    return std::nullopt;
}

// Before anything is written: standard output or standard error that is
// save5.gam or species.new gets nothing, nor does save6.gam; the refusal is
// said on the other one, unless it is an input too. The directory is read
// only when a descriptor leads to a regular file.
bool refuse_standard_inputs(Disk& disk) {
    const auto output_file = standard_file(disk, 1), error_file = standard_file(disk, 2);
    if (!output_file && !error_file) return false;
    DirectoryNames names(disk);
    const auto output = input_that_is(names, disk, output_file), error = input_that_is(names, disk, error_file);
    if (!output && !error) return false;
    StdioConsole console;
    if (output && !error)
        console.report("korvane", "standard output is " + *output + "; nothing was written");
    else if (error && !output)
        console.print("korvane: standard error is " + *error + "; nothing was written\n");
    return true;
}

}  // namespace

int run_process(int argc, char** argv, Clock clock) {
    // Said on standard error, if there is one: without the null device no
    // descriptor found closed can be made safe, so nothing is opened.
    if (const auto readied = prepare_process(); !readied) {
        StdioConsole().report("fopen", std::string(null_device) + ": " + std::strerror(readied.error));
        return exit_stopped;
    }
    SystemDisk disk;
    if (refuse_standard_inputs(disk)) return exit_stopped;
    StdioConsole console;
    Environment env{console, disk, clock};
    return run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), env);
}

}  // namespace korvane
