// A scratch directory for whole runs: each run goes through the platform's
// real disk in the directory, at a fixed clock, into a captured console.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_disk.h"
#include "platform/transcript_console.h"
#include "run/driver.h"
#include "sample/generate.h"
#include "support/scratch_directory.h"

namespace korvane::test_support {

class RunDirectory : public ScratchDirectory {
protected:
    // A generated game and catalogue, as the run reads them.
    void put_game(std::uint32_t seed) {
        put("save5.gam", to_bytes(make_sample_game(seed)));
        put("species.new", to_bytes(make_sample_catalogue(seed)));
    }

    int run_here(std::vector<std::string> args = {}) {
        SystemDisk disk(dir.string());
        Environment env{console, disk, [] { return std::int64_t{777}; }};
        return run(std::move(args), env);
    }

    TranscriptConsole console;
};

}  // namespace korvane::test_support
