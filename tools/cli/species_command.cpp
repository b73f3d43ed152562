// `korvane-tools species unpack` and `pack`: species.new to JSON and back.
#include <string>

#include "catalogue/species_json.h"
#include "cli/command_line.h"
#include "files/files.h"
#include "words/game_text.h"
#include "words/printable.h"

namespace korvane::tools::cli {
namespace {

struct SpeciesOptions {
    std::string input, output;
};

int run_unpack(const SpeciesOptions& o, CommandFiles& files) {
    std::size_t extra = 0;
    const Catalogue species = files.load_catalogue(o.input, &extra);
    if (extra > 0)
        note(printable(o.input) + ": the bytes after the 20 records (" + with_commas(extra) +
             " or more) are not part of the catalogue and are left out");
    emit(files, catalogue_to_text(species), o.output);
    return exit_ok;
}

int run_pack(const SpeciesOptions& o, CommandFiles& files) {
    const PackResult result = catalogue_from_text(files.read_text(o.input));
    const std::string input = input_name(o.input);
    if (!result.catalogue) {
        for (const auto& e : result.errors) note(input + ": " + e);
        note(input + ": " + std::to_string(result.problems) + (result.problems == 1 ? " problem" : " problems") +
             "; nothing written");
        return exit_problem;
    }
    files.write_file(o.output, to_bytes(*result.catalogue));
    return exit_ok;
}

}  // namespace

Subcommand add_species(CLI::App& app) {
    auto* cmd = app.add_subcommand("species", "Unpack and pack species catalogues");
    cmd->require_subcommand(1);
    auto unpack = options_for<SpeciesOptions>();
    auto* unpack_cmd = cmd->add_subcommand("unpack", "species.new to a readable JSON catalogue");
    unpack_cmd->add_option("CATALOGUE", unpack->input, "The binary catalogue (species.new; - for standard input)")
        ->required();
    unpack_cmd->add_option("-o,--output", unpack->output,
                           "The JSON file to write (standard output when not given, or -)");
    auto pack = options_for<SpeciesOptions>();
    auto* pack_cmd = cmd->add_subcommand("pack", "A JSON catalogue to species.new, after checking every field");
    pack_cmd->add_option("CATALOGUE", pack->input, "The JSON catalogue (- for standard input)")->required();
    pack_cmd->add_option("-o,--output", pack->output, "The binary catalogue to write (- for standard output)")
        ->required();
    return {cmd, [unpack_cmd, unpack, pack](CommandFiles& files) {
                return *unpack_cmd ? run_unpack(*unpack, files) : run_pack(*pack, files);
            }};
}

}  // namespace korvane::tools::cli
