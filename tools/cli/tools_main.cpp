// korvane-tools: the companion program. Subcommands show a saved game, tell
// what a run changed, draw the galaxy, unpack and pack species catalogues,
// put the bundled catalogue where a player needs it, write a sample game to
// try Korvane on, roll korvane's run at a known clock, and list every roll a
// game can become. Each subcommand is a file of its own beside this one.
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/process.h"
#include "files/files.h"
#include "platform/process_guard.h"
#include "platform/system_disk.h"
#include "run/driver.h"

namespace {

using namespace korvane;
using namespace korvane::tools;
using namespace korvane::tools::cli;

// Every subcommand, by the name it is called by. Adding one with all its
// options costs the parser several times what a whole run of korvane costs,
// so a command line that names its subcommand first gets that one alone;
// any other (help, the version, a mistake) gets them all.
struct SubcommandEntry {
    std::string_view name;
    Subcommand (*add)(CLI::App&);
};
constexpr SubcommandEntry subcommand_table[] = {
    {"show", add_show},           {"diff", add_diff},     {"map", add_map},   {"species", add_species},
    {"catalogue", add_catalogue}, {"sample", add_sample}, {"roll", add_roll}, {"rolls", add_rolls}};

bool named_subcommand(std::string_view word) {
    for (const auto& entry : subcommand_table)
        if (entry.name == word) return true;
    return false;
}

// `failure` is set to the status the command ends with when it fails.
int run_tools(int argc, char** argv, const SignalsBefore& before, int& failure) {
    CLI::App app{
        "Companion tools for Korvane: look at saved games, see what a run changed, draw the galaxy, "
        "author species catalogues, put the bundled catalogue in place, make a sample game, roll korvane's run "
        "at a known clock, and list every roll a game can become.",
        std::string(program)};
    app.set_version_flag("--version", std::string(program) + " " KORVANE_VERSION);
    app.require_subcommand(1);
    std::vector<Subcommand> subcommands;
    for (const auto& [name, add] : subcommand_table)
        if (argc < 2 || !named_subcommand(argv[1]) || name == argv[1]) subcommands.push_back(add(app));
    // No output of the command is written over a file it reads.
    SystemDisk disk;
    CommandFiles files(disk);
    if (const auto status = parse_command_line(app, argc, argv, files)) return *status;

    for (const Subcommand& sub : subcommands) {
        if (!sub.command->parsed()) continue;
        failure = sub.failure;
        if (!sub.runs_korvane) restore_pipe_signal(before.pipe);
        if (sub.runs_korvane && !restore_file_size_signal(before.file_size)) return exit_stopped;
        try {
            return sub.run(files);
        } catch (const ToolError& e) {
            note(e.what());
            return sub.failure;
        }
    }
    return exit_usage;  // not reached: the parser requires one subcommand
}

}  // namespace

int main(int argc, char** argv) {
    const SignalsBefore before = take_signals();
    // As korvane does: standard descriptors found closed are opened on the
    // null device, and an interruption removes a temporary file.
    if (const auto readied = prepare_process(); !readied) {
        note(std::string("cannot open the null device ") + null_device + ": " + std::strerror(readied.error));
        return exit_problem;
    }
    int failure = exit_problem;
    int status = -1;
    try {
        status = run_tools(argc, argv, before, failure);
    } catch (const ToolError& e) {
        note(e.what());
    } catch (const std::bad_alloc&) {
        note("out of memory");
    } catch (const std::exception& e) {
        note(std::string("unexpected failure: ") + e.what());
    } catch (...) {
        note("unexpected failure");
    }
    return checked_exit(status < 0 ? failure : status, failure);
}
