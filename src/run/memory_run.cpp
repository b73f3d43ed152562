/*
 * Wires one run to a disk and a console held in memory, then moves what they gathered into the
 * result.
 */
#include "run/memory_run.h"

#include "platform/memory_disk.h"
#include "platform/transcript_console.h"
#include "run/driver.h"
#include "savegame/layout.h"
#include "species/species.h"

namespace korvane {

MemoryRunResult run_in_memory(const std::vector<std::string>& args, std::int64_t clock, const MemoryFiles& files) {
    // The files are read where they are; the game written is given its
    // whole size at once.
    MemoryDisk disk;
    if (files.game) disk.lent[std::string(input_file)] = *files.game;
    if (files.species) disk.lent[std::string(species_file)] = *files.species;
    if (files.output) disk.lent[std::string(output_file)] = *files.output;
    disk.new_file_room = save_file_size;
    TranscriptConsole console;
    MemoryRunResult result;
    // The run fills in trouble through this pointer, so result has to exist before env.
    Environment env{console, disk, [clock] { return clock; }, &result.trouble};

    result.status = run(args, env);
    result.transcript = std::move(console.transcript);
    result.out = std::move(console.out);
    result.err = std::move(console.err);
    result.waits = console.waits;
    result.events = std::move(console.events);
    // A newly written game is in files and is looked for first. After a stop the old output is
    // still only lent, so its bytes are copied; with neither, output stays empty.
    if (const auto it = disk.files.find(std::string(output_file)); it != disk.files.end())
        result.output = std::move(it->second);
    else if (const auto kept = disk.lent.find(std::string(output_file)); kept != disk.lent.end())
        result.output.emplace(kept->second.begin(), kept->second.end());
    return result;
}

}  // namespace korvane
