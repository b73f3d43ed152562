// korvane-page-check: the page's roll as a native program, to hold the page
// to. It runs `korvane ARGS...` at a given clock on a saved game (and a
// catalogue, else the bundled one) in memory, and writes into a directory
// what the page shows: console.txt, status, repeat.txt, advice.txt (what a
// stop's advice says on the page; empty for none) and, when the run
// makes a game, save6.gam, code.txt, summary.txt, log.txt and map.svg.
#include <CLI/CLI.hpp>
#include <iostream>

#include "files/files.h"
#include "hash/game_hash.h"
#include "page_roll.h"
#include "platform/system_disk.h"
#include "savegame/layout.h"

namespace {

using namespace korvane;

// The hashes the log and the roll code name the files by: of the bytes a
// run reads, the first 208,000 of a game and the first 1,420 of a catalogue.
std::string sha256_of_first(const FileBytes& bytes, std::size_t size) {
    return tools::sha256_hex(std::span(bytes).first(std::min(bytes.size(), size)));
}

std::string sha256_of_game(const FileBytes& bytes) { return sha256_of_first(bytes, save_file_size); }

}  // namespace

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
    CLI11_PARSE(app, argc, argv);

    try {
        SystemDisk disk;
        tools::CommandFiles files(disk);
        std::optional<FileBytes> catalogue;
        if (!species.empty()) catalogue = files.read_file(species);
        const FileBytes before = files.read_file(game);
        const auto roll = web::roll_for_page(args, clock, before, catalogue);
        const std::filesystem::path dir = out;
        files.write_text(dir / "console.txt", web::console_text(roll.run.events));
        files.write_text(dir / "status", std::to_string(roll.run.status) + "\n");
        files.write_text(dir / "repeat.txt", roll.repeat);
        files.write_text(dir / "advice.txt", roll.advice);
        if (!roll.made()) return 0;
        const FileBytes& after = *roll.run.output;
        files.write_file(dir / "save6.gam", after);
        const auto species_sha256 =
            catalogue ? std::optional(sha256_of_first(*catalogue, species_file_size)) : std::nullopt;
        files.write_text(dir / "code.txt", web::code_for_page(roll.seed, args, sha256_of_game(before), species_sha256));
        const auto report =
            web::report_for_page({std::filesystem::path(game).filename().string(), sha256_of_game(before), &before},
                                 {"save6.gam", sha256_of_game(after), &after}, catalogue, args, clock, species_sha256);
        if (!report) throw tools::ToolError(game + ": not a whole saved game");
        files.write_text(dir / "summary.txt", report->summary);
        files.write_text(dir / "log.txt", report->log);
        files.write_text(dir / "map.svg", report->map_svg);
    } catch (const tools::ToolError& e) {
        std::cerr << "korvane-page-check: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
