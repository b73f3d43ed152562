// `korvane-tools show`: the summary of one saved game, as text or JSON.
#include "cli/command_line.h"
#include "files/files.h"
#include "readings/show.h"

namespace korvane::tools::cli {
namespace {

struct ShowOptions {
    std::string save;
    bool json = false;
};

int run_show(const ShowOptions& o) {
    const SaveGame game = load_game(o.save);
    emit(o.json ? show_json(game).dump(2) + "\n" : show_text(game), "");
    return exit_ok;
}

}  // namespace

Subcommand add_show(CLI::App& app) {
    auto o = options_for<ShowOptions>();
    auto* cmd = app.add_subcommand("show", "A readable summary of a saved game");
    cmd->add_option("SAVE", o->save, "The saved game (for example save5.gam; - for standard input)")->required();
    cmd->add_flag("--json", o->json, "Write the summary as JSON");
    return {cmd, [o] { return run_show(*o); }};
}

}  // namespace korvane::tools::cli
