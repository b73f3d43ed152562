// korvane-tools: the companion program. Subcommands show a saved game, tell
// what a run changed, draw the galaxy, unpack and pack species catalogues,
// and write a sample game to try Korvane on.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "diff.h"
#include "files.h"
#include "map.h"
#include "roll.h"
#include "show.h"
#include "species_json.h"

namespace {

using namespace korvane;
using namespace korvane::tools;

constexpr int exit_ok = 0;
constexpr int exit_problem = 1;

void emit(const std::string& text, const std::string& output) {
    if (output.empty() || output == "-")
        std::cout << text;
    else
        write_text(output, text);
}

struct ShowOptions {
    std::string save;
    bool json = false;
};

struct DiffOptions {
    std::string before, after, species;
    bool json = false;
};

struct MapOptions {
    std::vector<std::string> saves;
    std::string output;
};

struct SpeciesOptions {
    std::string input, output;
};

struct SampleOptions {
    std::uint32_t seed = 1;
    std::string dir;
    bool force = false;
};

int run_show(const ShowOptions& o) {
    const SaveGame game = load_game(o.save);
    const Json summary = show_json(game);
    std::cout << (o.json ? summary.dump(2) + "\n" : show_text(summary));
    return exit_ok;
}

int run_diff(const DiffOptions& o) {
    const SaveGame before = load_game(o.before), after = load_game(o.after);
    std::optional<Catalogue> species;
    if (!o.species.empty()) species = load_catalogue(o.species);
    const GameDiff d = diff_games(before, after, species ? &*species : nullptr);
    std::cout << (o.json ? diff_json(d).dump(2) + "\n" : diff_text(d));
    return exit_ok;
}

int run_map(const MapOptions& o) {
    std::vector<SaveGame> games;
    games.reserve(o.saves.size());
    for (const auto& s : o.saves) games.push_back(load_game(s));
    std::vector<MapPanel> panels;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const std::string role = games.size() == 2 ? (i == 0 ? "before: " : "after: ") : "";
        panels.push_back({role + std::filesystem::path(o.saves[i]).filename().string(), &games[i]});
    }
    emit(galaxy_svg(panels), o.output);
    if (!o.output.empty() && o.output != "-") std::cerr << "wrote " << o.output << "\n";
    return exit_ok;
}

int run_unpack(const SpeciesOptions& o) {
    std::size_t extra = 0;
    const Catalogue species = load_catalogue(o.input, &extra);
    if (extra > 0)
        std::cerr << o.input << ": the " << extra
                  << " bytes after the 20 records are not part of the catalogue and are left out\n";
    emit(catalogue_to_text(species), o.output);
    return exit_ok;
}

int run_pack(const SpeciesOptions& o) {
    const PackResult result = catalogue_from_text(read_text(o.input));
    if (!result.catalogue) {
        for (const auto& e : result.errors) std::cerr << o.input << ": " << e << "\n";
        std::cerr << o.input << ": " << result.errors.size() << (result.errors.size() == 1 ? " problem" : " problems")
                  << "; nothing written\n";
        return exit_problem;
    }
    write_file(o.output, to_bytes(*result.catalogue));
    return exit_ok;
}

int run_sample(const SampleOptions& o) {
    for (const auto& path : write_sample(o.dir, o.seed, o.force)) std::cout << "wrote " << path.string() << "\n";
    return exit_ok;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Companion tools for Korvane: look at saved games, see what a run changed, draw the galaxy, "
        "author species catalogues, and make a sample game.",
        "korvane-tools"};
    app.set_version_flag("--version", "korvane-tools " KORVANE_VERSION);
    app.require_subcommand(1);

    ShowOptions show;
    auto* show_cmd = app.add_subcommand("show", "A readable summary of a saved game");
    show_cmd->add_option("SAVE", show.save, "The saved game (for example save5.gam)")->required();
    show_cmd->add_flag("--json", show.json, "Write the summary as JSON");

    DiffOptions diff;
    auto* diff_cmd = app.add_subcommand("diff", "What a run changed, section by section");
    diff_cmd->add_option("BEFORE", diff.before, "The game before the run (save5.gam)")->required();
    diff_cmd->add_option("AFTER", diff.after, "The game after the run (save6.gam)")->required();
    diff_cmd->add_option("--species", diff.species,
                         "The catalogue the run used (species.new), to name imposed species");
    diff_cmd->add_flag("--json", diff.json, "Write the changes as JSON");

    MapOptions map;
    auto* map_cmd = app.add_subcommand("map", "An SVG picture of the galaxy; two games are drawn side by side");
    map_cmd->add_option("SAVE", map.saves, "One saved game, or two (before and after)")->required()->expected(1, 2);
    map_cmd->add_option("-o,--output", map.output, "The SVG file to write (standard output when not given)");

    auto* species_cmd = app.add_subcommand("species", "Unpack and pack species catalogues");
    species_cmd->require_subcommand(1);
    SpeciesOptions unpack;
    auto* unpack_cmd = species_cmd->add_subcommand("unpack", "species.new to a readable JSON catalogue");
    unpack_cmd->add_option("CATALOGUE", unpack.input, "The binary catalogue (species.new)")->required();
    unpack_cmd->add_option("-o,--output", unpack.output, "The JSON file to write (standard output when not given)");
    SpeciesOptions pack;
    auto* pack_cmd = species_cmd->add_subcommand("pack", "A JSON catalogue to species.new, after checking every field");
    pack_cmd->add_option("CATALOGUE", pack.input, "The JSON catalogue")->required();
    pack_cmd->add_option("-o,--output", pack.output, "The binary catalogue to write")->required();

    SampleOptions sample;
    auto* sample_cmd =
        app.add_subcommand("sample", "Write a generated start-of-game save5.gam and the bundled species.new");
    sample_cmd->add_option("--seed", sample.seed, "Seed of the generated game (default 1)");
    sample_cmd->add_option("-o,--output", sample.dir, "The directory to write into (created when missing)")->required();
    sample_cmd->add_flag("--force", sample.force, "Replace save5.gam and species.new if they exist");

    RollOptions roll;
    auto* roll_cmd = app.add_subcommand(
        "roll", "Run korvane here at a known clock, then tell how to repeat the roll and the game's hash");
    roll_cmd->add_option("LETTERS", roll.letters, "korvane's command line (put -- before letters that start with -)");
    auto* clock_opt = roll_cmd->add_option("--clock", roll.clock, "The calendar time in seconds (default: now)");
    roll_cmd->add_option("--seed", roll.seed, "The seed, -999 to 999: a clock that gives it is used")
        ->check(CLI::Range(lowest_seed, highest_seed))
        ->excludes(clock_opt);
    roll_cmd->add_option("-C", roll.dir, "Run in this directory (default: the current one)");
    roll_cmd->add_option("--output", roll.output, "Write this file of the directory instead of save6.gam");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    try {
        if (*show_cmd) return run_show(show);
        if (*diff_cmd) return run_diff(diff);
        if (*map_cmd) return run_map(map);
        if (*unpack_cmd) return run_unpack(unpack);
        if (*pack_cmd) return run_pack(pack);
        if (*sample_cmd) return run_sample(sample);
        if (*roll_cmd) return run_roll(roll, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
    } catch (const ToolError& e) {
        std::cerr << "korvane-tools: " << e.what() << "\n";
        return exit_problem;
    }
    return exit_problem;
}
