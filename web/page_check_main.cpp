// korvane-page-check: the page's roll as a native program, to hold the page
// to. It runs `korvane ARGS...` at a given clock on a saved game (and a
// catalogue, else the bundled one) in memory, and writes into a directory
// what the page shows: console.txt, summary.txt, map.svg, status, and
// save6.gam when the run completes.
#include <CLI/CLI.hpp>
#include <iostream>

#include "files.h"
#include "page_roll.h"

int main(int argc, char** argv) {
    CLI::App app{"The page's roll, run natively, for comparing the page with", "korvane-page-check"};
    std::int64_t clock = 0;
    std::string game, species, out;
    std::vector<std::string> args;
    app.add_option("--clock", clock, "Calendar time of the run, in seconds")->required();
    app.add_option("--game", game, "The saved game (save5.gam)")->required();
    app.add_option("--species", species, "The species catalogue (else the bundled one)");
    app.add_option("--out", out, "The directory to write into (it must exist)")->required();
    app.add_option("ARGS", args, "The arguments of korvane");
    app.allow_extras(false);
    app.prefix_command(false);
    CLI11_PARSE(app, argc, argv);

    namespace tools = korvane::tools;
    try {
        std::optional<korvane::FileBytes> catalogue;
        if (!species.empty()) catalogue = tools::read_file(species);
        const auto roll = korvane::web::roll_for_page(args, clock, tools::read_file(game), catalogue);
        const std::filesystem::path dir = out;
        tools::write_text(dir / "console.txt", korvane::web::console_text(roll.run.events));
        tools::write_text(dir / "summary.txt", roll.summary);
        tools::write_text(dir / "map.svg", roll.map_svg);
        tools::write_text(dir / "status", std::to_string(roll.run.status) + "\n");
        if (roll.run.status == 0 && roll.run.output) tools::write_file(dir / "save6.gam", *roll.run.output);
    } catch (const tools::ToolError& e) {
        std::cerr << "korvane-page-check: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
