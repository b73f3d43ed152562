// `korvane-tools diff`: the spoiler log of two games, the roll traced on a catalogue.
#include <optional>
#include <string>

#include "catalogue/bundled_catalogue.h"
#include "cli/command_line.h"
#include "files/files.h"
#include "hash/game_hash.h"
#include "log/spoiler_log.h"
#include "seeds/seed.h"

namespace korvane::tools::cli {
namespace {

struct DiffOptions {
    std::string before, after, species;
    bool json = false, verbose = false, summary = false;
    std::optional<std::string> letters;
    std::optional<int> seed;
    std::optional<std::int64_t> clock;
};

GameFile game_file(const std::string& path, const SaveGame& game) {
    return {input_file_name(path), sha256_hex(to_bytes(game))};
}

int run_diff(const DiffOptions& o, CommandFiles& files) {
    const SaveGame before = files.load_game(o.before), after = files.load_game(o.after);
    // The roll is traced on the catalogue given, else on the bundled one.
    const Catalogue species = o.species.empty() ? bundled_catalogue() : files.load_catalogue(o.species);
    const FileBytes species_bytes = to_bytes(species);
    const TraceCatalogue catalogue{species_bytes, sha256_hex(species_bytes), is_bundled_catalogue(species_bytes)};
    RollLabel roll{o.letters, o.seed, o.clock};
    if (o.clock && !o.seed) roll.seed = seed_of_clock(*o.clock);
    const SpoilerLog log = traced_spoiler_log(before, after, species, catalogue, game_file(o.before, before),
                                              game_file(o.after, after), roll);
    emit(files,
         o.json      ? spoiler_json(log).dump(2) + "\n"
         : o.summary ? spoiler_summary_text(log)
                     : spoiler_text(log, o.verbose),
         "");
    return to_bytes(before) == to_bytes(after) ? exit_same : exit_different;
}

}  // namespace

Subcommand add_diff(CLI::App& app) {
    auto o = options_for<DiffOptions>();
    auto* cmd =
        app.add_subcommand("diff", "The spoiler log: what a run changed, summary first (exit 0 same, 1 different)");
    cmd->add_option("BEFORE", o->before, "The game before the run (save5.gam)")->required();
    cmd->add_option("AFTER", o->after, "The game after the run (save6.gam)")->required();
    cmd->add_option("--species", o->species, "The catalogue the run used (species.new), to name imposed species");
    cmd->add_flag("--json", o->json, "Write the whole log as JSON");
    cmd->add_flag("-v,--verbose", o->verbose, "Every planet, star, leader and changed record");
    cmd->add_flag("--summary", o->summary, "The log's header and summary alone");
    cmd->add_option("--letters", o->letters, "The letters of the roll, for the log's header");
    auto* clock =
        cmd->add_option("--clock", o->clock, "The clock of the roll, for the log's header")->check(clock_seconds);
    cmd->add_option("--seed", o->seed, "The seed of the roll, for the log's header")
        ->check(CLI::Range(lowest_seed, highest_seed))
        ->excludes(clock);
    return {cmd, [o](CommandFiles& files) { return run_diff(*o, files); }, exit_trouble};
}

}  // namespace korvane::tools::cli
