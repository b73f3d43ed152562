// `korvane-tools rolls`: the 1,999 rolls of a directory's game, as rows.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "files/files.h"
#include "roll/rolls.h"
#include "roll/rolls_query.h"
#include "run/driver.h"
#include "words/printable.h"

namespace korvane::tools::cli {
namespace {

struct RollsOptions {
    std::vector<std::string> letters;
    std::string dir = ".";
    std::vector<std::string> where;
    std::optional<std::string> sort;
    std::optional<std::size_t> limit;
    bool json = false, csv = false;
};

// A file of the directory for a run in memory; a missing one stays missing,
// as the run would find it.
std::optional<FileBytes> directory_file(CommandFiles& files, const std::filesystem::path& path) {
    if (!files.exists(path)) return std::nullopt;
    return files.read_file(path);
}

int run_rolls(const RollsOptions& o, CommandFiles& command_files) {
    // The table is all it makes: none without somewhere to show it.
    command_files.require_standard_output();
    const std::filesystem::path dir = o.dir;
    command_files.require_directory(dir);
    const RunNames names = command_files.names_in(dir);
    const MemoryFiles files{directory_file(command_files, dir / names.game),
                            directory_file(command_files, dir / names.species), std::nullopt};
    // Standard output is no file that was read.
    command_files.require_standard_output();
    // Every part of the query was checked as it was parsed; every row shown carries its hash.
    const RollQuery query = read_roll_query(o.where, o.sort.value_or(""), o.limit).query.value();
    const RollsNeeded needed = rolls_needed(query);
    const RollsWork work{usable_processors(), hashing_namer, needed.count};
    const auto print = [&command_files](std::string_view text) { command_files.print(text); };
    if (o.json && needed.shown_as_made) {
        write_rolls_json_as_made(o.letters, files, work, 2, print);
        print("\n");
        std::cerr << count_line(work.count, roll_count);
        return exit_ok;
    }
    auto rows =
        explore_rolls(o.letters, files, needed.name_as_made ? work : RollsWork{work.threads, nullptr, work.count});
    const auto shown = select_rows(rows, query);
    if (!needed.name_as_made) name_rows(shown, o.letters, files, work);
    if (o.json) {
        write_rolls_json(shown, roll_count, o.letters, {2, work.threads}, print);
        print("\n");
    } else if (o.csv) {
        emit(command_files, rolls_csv(shown), "");
    } else {
        emit(command_files, rolls_text(shown, roll_count), "");
    }
    // Programs read standard output; the count goes to standard error beside it.
    if (o.json || o.csv) std::cerr << count_line(shown.size(), roll_count);
    return exit_ok;
}

// A part of the query in its own words, or nothing when it reads as one.
template <class Parse>
auto query_problem(std::string_view option, Parse parse) {
    return [option, parse](const std::string& text) -> std::optional<std::string> {
        std::string error;
        if (parse(text, &error)) return std::nullopt;
        return std::string(option) + " " + shortened(error, 200);
    };
}

}  // namespace

Subcommand add_rolls(CLI::App& app) {
    auto o = options_for<RollsOptions>();
    auto* cmd = app.add_subcommand(
        "rolls", "Every galaxy the game can become: all 1,999 seeds run in memory, one row each, nothing written");
    cmd->add_option("LETTERS", o->letters, "korvane's command line (put -- before letters that start with -)");
    cmd->add_option("-C", o->dir, "The directory of save5.gam and species.new (default: the current one)");
    cmd->add_option("--where", o->where,
                    "COLUMN=VALUE, or !=, <, <=, >, >= on numbers, ~ (contains) on texts, hash=DIGITS (its start); "
                    "given again, all must hold (players>=6 orion=none species~drift)")
        ->allow_extra_args(false)
        ->check(usage_check(cmd, query_problem("--where", [](const std::string& text, std::string* error) {
                                return parse_condition(text, error).has_value();
                            })));
    cmd->add_option("--sort", o->sort, "Order by this column; -COLUMN from the highest")
        ->check(usage_check(cmd, query_problem("--sort", [](const std::string& text, std::string* error) {
                                return parse_sort(text, error).has_value();
                            })));
    cmd->add_option("--limit", o->limit, "Show at most this many rows")
        ->check(usage_check(cmd, [](const std::string& text) -> std::optional<std::string> {
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) return std::nullopt;
            return "--limit takes a whole number of rows, 0 or more, not '" + shortened(text) + "'";
        }));
    auto* json = cmd->add_flag("--json", o->json, "Write the rows as JSON");
    cmd->add_flag("--csv", o->csv, "Write the rows as CSV")->excludes(json);
    std::string columns_help = "Columns:";
    for (const auto& c : roll_columns()) columns_help += "\n  " + std::string(c.name) + ": " + std::string(c.about);
    cmd->footer(columns_help);
    return {cmd, [o](CommandFiles& files) { return run_rolls(*o, files); }};
}

}  // namespace korvane::tools::cli
