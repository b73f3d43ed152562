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

int run_show(const ShowOptions& o, CommandFiles& files) {
    const SaveGame game = files.load_game(o.save);
    emit(files, o.json ? show_json(game).dump(2) + "\n" : show_text(game), "");
    return exit_ok;
}

}  // namespace

Subcommand add_show(CLI::App& app) {
    auto o = options_for<ShowOptions>();
    auto* cmd = app.add_subcommand("show", "A readable summary of a saved game");
    cmd->add_option("SAVE", o->save, "The saved game (for example save5.gam; - for standard input)")->required();
    cmd->add_flag("--json", o->json, "Write the summary as JSON");
    return {cmd, [o](CommandFiles& files) { return run_show(*o, files); }};
}

}  // namespace korvane::tools::cli
