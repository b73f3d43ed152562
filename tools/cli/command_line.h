// The command line of korvane-tools: what every subcommand shares (its
// statuses, its output, its checks of option values, the parser's usage
// errors), and each subcommand's entry, one file each (show_command.cpp and
// the others), which holds its options, its set-up and its run.
//
// Exit statuses: 0 success, 1 a problem with a file or a stream, 2 a usage
// error; `diff`: 0 the games are the same, 1 they differ, 2 trouble.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"

namespace korvane::tools::cli {

inline constexpr int exit_ok = 0;
inline constexpr int exit_problem = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_same = 0;
inline constexpr int exit_different = 1;
inline constexpr int exit_trouble = 2;

inline constexpr std::string_view program = "korvane-tools";

// A usage error found outside the option parser.
struct UsageError {
    std::string message;
    CLI::App* command;
};

// Text to standard output, or to a file for `-o FILE`; true when a file
// was written (not a stream, nor a descriptor the name stands for).
bool emit(CommandFiles& files, const std::string& text, const std::string& output);

// "wrote NAME" on standard output for each file a command has written. A
// line that cannot be written fails the command, saying which files are
// written nonetheless: they are there, whole.
void tell_written(CommandFiles& files, const std::vector<std::filesystem::path>& written);

void note(const std::string& text);

// A clock is a whole number of seconds in decimal that fits 64 bits: the
// option's own conversion would clamp a larger one and take 0x10 as hex.
extern const CLI::Validator clock_seconds;

// A check of an option's value whose failure is a usage error of `command`
// in the check's own words: CLI11 would put the option's name and a colon
// before them. `problem` returns what is wrong, or nothing.
using Problem = std::function<std::optional<std::string>(const std::string&)>;
CLI::Validator usage_check(CLI::App* command, Problem problem);

// A subcommand as added to the command line: the command the parser fills,
// and what runs it once the line is parsed.
struct Subcommand {
    CLI::App* command;
    std::function<int(CommandFiles&)> run;
    int failure = exit_problem;  // the status when it fails with a ToolError
    bool runs_korvane = false;   // korvane's run, which a closed console never stops
};

// The options of one subcommand, kept alive by its handler.
template <class Options>
std::shared_ptr<Options> options_for() {
    return std::make_shared<Options>();
}

// Each subcommand added to the command line.
Subcommand add_show(CLI::App& app);
Subcommand add_diff(CLI::App& app);
Subcommand add_map(CLI::App& app);
Subcommand add_species(CLI::App& app);
Subcommand add_catalogue(CLI::App& app);
Subcommand add_sample(CLI::App& app);
Subcommand add_roll(CLI::App& app);
Subcommand add_rolls(CLI::App& app);

// Parses the command line; a usage error, help or the version is told
// (help and the version on `files`' standard output) and ends the program
// with its status, which is returned.
std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv, CommandFiles& files);

}  // namespace korvane::tools::cli
