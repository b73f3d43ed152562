/*
 * Puts the given files on a memory disk, runs the program on it with a fixed clock and a
 * transcript console, and moves what was shown and the output file into the result.
 */
#include "run/memory_run.h"

#include "platform/memory_disk.h"
#include "platform/transcript_console.h"
#include "run/driver.h"
#include "species/species.h"

namespace korvane {

MemoryRunResult run_in_memory(const std::vector<std::string>& args, std::int64_t clock, const MemoryFiles& files) {
    MemoryDisk disk;
    if (files.game) disk.files[std::string(input_file)] = *files.game;
    if (files.species) disk.files[std::string(species_file)] = *files.species;
    if (files.output) disk.files[std::string(output_file)] = *files.output;
    TranscriptConsole console;
    Environment env{console, disk, [clock] { return clock; }};

    MemoryRunResult result;
    result.status = run(args, env);
    result.transcript = std::move(console.transcript);
    result.out = std::move(console.out);
    result.err = std::move(console.err);
    result.waits = console.waits;
    result.events = std::move(console.events);
    // A stopped run can still give an output here: the old file passed in, if the run left it
    // alone.
    if (const auto it = disk.files.find(std::string(output_file)); it != disk.files.end())
        result.output = std::move(it->second);
    return result;
}

}  // namespace korvane
