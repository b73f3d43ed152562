// `korvane-tools roll`: korvane's run in a directory at a told clock.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "platform/stdio_console.h"
#include "roll/roll.h"
#include "seeds/roll_code.h"
#include "seeds/seed.h"
#include "words/printable.h"

namespace korvane::tools::cli {
namespace {

// A word among korvane's letters (after "--") that is one of the command's
// own options: the player meant the option, which would be taken for letters.
std::optional<std::string> option_among_letters(const CLI::App& command, const std::string& word) {
    const std::string name = word.substr(0, word.find('='));
    if (!name.starts_with('-') || name == "-" || command.get_option_no_throw(name) == nullptr) return std::nullopt;
    return "'" + shortened(word) + "' is one of " + command.get_name() +
           "'s options, here taken for korvane's letters: put the options before '--'";
}

}  // namespace

Subcommand add_roll(CLI::App& app) {
    auto o = options_for<RollOptions>();
    auto* cmd = app.add_subcommand(
        "roll", "Run korvane here at a known clock, then tell how to repeat the roll and the game's hash");
    auto* letters =
        cmd->add_option("LETTERS", o->letters,
                        "korvane's command line (put -- before letters that start with -, and roll's "
                        "options before --)")
            ->check(usage_check(cmd, [cmd](const std::string& word) { return option_among_letters(*cmd, word); }));
    auto* clock =
        cmd->add_option("--clock", o->clock, "The calendar time in seconds (default: now)")->check(clock_seconds);
    auto* seed = cmd->add_option("--seed", o->seed, "The seed, -999 to 999: a clock that gives it is used")
                     ->check(CLI::Range(lowest_seed, highest_seed))
                     ->excludes(clock);
    cmd->add_option_function<std::string>(
           "--code", [o](const std::string& text) { o->code = read_roll_code(text).code; },
           "The roll a roll code pins, made from the same save5.gam and species.new")
        ->check([](const std::string& text) { return read_roll_code(text).error; })
        ->excludes(letters)
        ->excludes(seed)
        ->excludes(clock);
    cmd->add_option("-C", o->dir, "Run in this directory (default: the current one)");
    cmd->add_option("--output", o->output, "Write this file of the directory instead of save6.gam");
    cmd->add_option("--log", o->log, "Write the spoiler log to this file of the directory, beside the game");
    const auto now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    return {cmd,
            [o, now](CommandFiles& files) {
                StdioConsole console;
                return run_roll(*o, now, files, console);
            },
            exit_problem, true};
}

}  // namespace korvane::tools::cli
