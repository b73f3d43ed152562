// `korvane-tools map`: the SVG picture of one game or two.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "files/files.h"
#include "hash/game_hash.h"
#include "map/map.h"
#include "seeds/seed.h"
#include "words/printable.h"

namespace korvane::tools::cli {
namespace {

struct MapOptions {
    std::vector<std::string> saves;
    std::string output, species, before, letters;
    std::optional<int> seed;
};

int run_map(const MapOptions& o, CommandFiles& files) {
    std::optional<Catalogue> species;
    if (!o.species.empty()) species = files.load_catalogue(o.species);
    if (o.saves.size() == 2 && !o.before.empty()) throw ToolError("map: --before goes with one game, the one after");
    const std::string before_path = o.saves.size() == 2 ? o.saves[0] : o.before;
    const std::string& last_path = o.saves.back();
    const SaveGame last = files.load_game(last_path);
    std::optional<SaveGame> before;
    std::optional<MapGame> before_named;
    if (!before_path.empty()) {
        before = files.load_game(before_path);
        before_named = MapGame{input_file_name(before_path), sha256_hex(to_bytes(*before))};
    }
    std::optional<MapRoll> roll;
    if (o.seed) {
        roll = MapRoll{*o.seed, {}, species ? sha256_hex(files.read_file(o.species)) : ""};
        std::istringstream words(o.letters);
        for (std::string word; words >> word;) roll->args.push_back(word);
    }
    const MapFrame frame{map_about(before_named, {input_file_name(last_path), sha256_hex(to_bytes(last))}, roll),
                         o.saves.size() == 1};
    const std::string svg =
        before ? galaxy_svg(*before, last,
                            {"before: " + input_file_name(before_path), "after: " + input_file_name(last_path)},
                            species ? &*species : nullptr, frame)
               : galaxy_svg(last, input_file_name(last_path), frame.about);
    if (emit(files, svg, o.output)) note("wrote " + printable(o.output));
    return exit_ok;
}

}  // namespace

Subcommand add_map(CLI::App& app) {
    auto o = options_for<MapOptions>();
    auto* cmd = app.add_subcommand("map", "An SVG picture of the galaxy; two games are drawn side by side");
    cmd->add_option("SAVE", o->saves, "One saved game, or two (before and after)")->required()->expected(1, 2);
    cmd->add_option("-o,--output", o->output, "The SVG file to write (standard output when not given, or -)");
    cmd->add_option("--species", o->species,
                    "The catalogue the run used (species.new), to tell imposed species in the legend");
    cmd->add_option("--before", o->before,
                    "The game before the run: one game is drawn alone in the colours and marks of the pair");
    cmd->add_option("--seed", o->seed, "The seed of the roll, for the title block (with --species, its code)")
        ->check(CLI::Range(lowest_seed, highest_seed));
    cmd->add_option("--letters", o->letters, "The letters of the roll, for its code");
    return {cmd, [o](CommandFiles& files) { return run_map(*o, files); }};
}

}  // namespace korvane::tools::cli
