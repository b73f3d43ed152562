// `korvane-tools sample`: a generated save5.gam and the bundled species.new.
#include <cstdint>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "files/files.h"

namespace korvane::tools::cli {
namespace {

struct SampleOptions {
    std::uint32_t seed = 1;
    std::string dir;
    bool force = false;
};

int run_sample(const SampleOptions& o, CommandFiles& files) {
    // Each file written is told there; the check comes before the first.
    files.require_standard_output();
    tell_written(files, files.write_sample(o.dir, o.seed, o.force));
    return exit_ok;
}

}  // namespace

Subcommand add_sample(CLI::App& app) {
    auto o = options_for<SampleOptions>();
    auto* cmd = app.add_subcommand("sample", "Write a generated start-of-game save5.gam and the bundled species.new");
    cmd->add_option("--seed", o->seed, "Seed of the generated game (default 1)");
    cmd->add_option("-o,--output", o->dir, "The directory to write into (created when missing)")
        ->required()
        ->check(usage_check(cmd, [](const std::string& dir) -> std::optional<std::string> {
            if (dir != standard_stream) return std::nullopt;
            return "sample writes two files into a directory; '-' is not one";
        }));
    cmd->add_flag("--force", o->force, "Replace save5.gam and species.new if they exist");
    return {cmd, [o](CommandFiles& files) { return run_sample(*o, files); }};
}

}  // namespace korvane::tools::cli
