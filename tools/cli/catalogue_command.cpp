// `korvane-tools catalogue`: the bundled species.new put into a directory.
#include <string>

#include "cli/command_line.h"
#include "files/files.h"

namespace korvane::tools::cli {
namespace {

// Writes the bundled catalogue to standard output or into a directory, as the parsed options say.
struct CatalogueOptions {
    std::string dir = ".";
    bool force = false;
};

int run_catalogue(const CatalogueOptions& o, CommandFiles& files) {
    // Only the catalogue's bytes go out here; a "wrote" line would mix with them.
    if (o.dir == standard_stream) {
        files.write_file(o.dir, to_bytes(bundled_catalogue()));
        return exit_ok;
    }
    // Comes before the write, because tell_written prints the path afterwards.
    files.require_standard_output();
    tell_written(files, {files.write_bundled_catalogue(o.dir, o.force)});
    return exit_ok;
}

}  // namespace

Subcommand add_catalogue(CLI::App& app) {
    auto o = options_for<CatalogueOptions>();
    auto* cmd =
        app.add_subcommand("catalogue", "Put the bundled species.new into a directory, for korvane to read there");
    cmd->add_option("-o,--output", o->dir,
                    "The directory (default: the current one; created when missing; - for standard output)");
    cmd->add_flag("--force", o->force, "Replace an existing species.new");
    // Parsing fills the options after this function returns, so the callback reads them only when
    // it runs.
    return {cmd, [o](CommandFiles& files) { return run_catalogue(*o, files); }};
}

}  // namespace korvane::tools::cli
