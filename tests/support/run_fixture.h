// A complete run in memory: a generated game and catalogue on a MemoryDisk,
// a transcript console and a fixed clock.
#pragma once

#include <string>
#include <vector>

#include "platform/memory_disk.h"
#include "platform/transcript_console.h"
#include "run/driver.h"
#include "run/startup.h"
#include "sample/generate.h"

namespace korvane::test_support {

struct RunFixture {
    MemoryDisk disk;
    TranscriptConsole console;
    std::int64_t clock = 123;

    RunFixture() {
        disk.files["save5.gam"] = to_bytes(make_sample_game(1));
        disk.files["species.new"] = to_bytes(make_sample_catalogue(1));
    }

    int run(std::vector<std::string> args = {}) {
        Environment env{console, disk, [this] { return clock; }};
        return korvane::run(std::move(args), env);
    }

    MemoryDisk::Bytes& file(const std::string& name) { return disk.files.at(name); }
    bool has(const std::string& name) const { return disk.files.contains(name); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, bytes] : disk.files) out.push_back(name);
        return out;
    }
};

}  // namespace korvane::test_support
