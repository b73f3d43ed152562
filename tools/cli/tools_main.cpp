// korvane-tools: the companion program. Subcommands show a saved game, tell
// what a run changed, draw the galaxy, unpack and pack species catalogues,
// put the bundled catalogue where a player needs it, write a sample game to
// try Korvane on, and roll korvane's run at a known clock.
//
// Exit statuses: 0 success, 1 a problem with a file or a stream, 2 a usage
// error; `diff`: 0 the games are the same, 1 they differ, 2 trouble.
#include <CLI/CLI.hpp>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include "catalogue/species_json.h"
#include "files/files.h"
#include "hash/game_hash.h"
#include "log/spoiler.h"
#include "map/map.h"
#include "platform/process_guard.h"
#include "readings/diff.h"
#include "readings/show.h"
#include "roll/roll.h"
#include "roll/rolls.h"
#include "roll/rolls_query.h"
#include "run/driver.h"
#include "seeds/roll_code.h"
#include "seeds/seed.h"
#include "words/printable.h"

namespace {

using namespace korvane;
using namespace korvane::tools;

constexpr int exit_ok = 0;
constexpr int exit_problem = 1;
constexpr int exit_usage = 2;
constexpr int exit_same = 0;
constexpr int exit_different = 1;
constexpr int exit_trouble = 2;

constexpr std::string_view program = "korvane-tools";

// A usage error found outside the option parser.
struct UsageError {
    std::string message;
    CLI::App* command;
};

// Text to standard output, or to a file for `-o FILE`; true when a file
// was written (not a stream, nor a descriptor the name stands for).
bool emit(const std::string& text, const std::string& output) {
    if (!output.empty()) return write_text(output, text);
    write_standard_output(text);
    return false;
}

void note(const std::string& text) { std::cerr << program << ": " << text << "\n"; }

struct ShowOptions {
    std::string save;
    bool json = false;
};

struct DiffOptions {
    std::string before, after, species;
    bool json = false, verbose = false, summary = false;
    std::optional<std::string> letters;
    std::optional<int> seed;
    std::optional<std::int64_t> clock;
};

struct MapOptions {
    std::vector<std::string> saves;
    std::string output, species, before, letters;
    std::optional<int> seed;
};

struct SpeciesOptions {
    std::string input, output;
};

struct SampleOptions {
    std::uint32_t seed = 1;
    std::string dir;
    bool force = false;
};

struct CatalogueOptions {
    std::string dir = ".";
    bool force = false;
};

int run_show(const ShowOptions& o) {
    const SaveGame game = load_game(o.save);
    emit(o.json ? show_json(game).dump(2) + "\n" : show_text(game), "");
    return exit_ok;
}

GameFile game_file(const std::string& path, const SaveGame& game) {
    return {input_file_name(path), sha256_hex(to_bytes(game))};
}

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
std::optional<FileBytes> directory_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    return read_file(path);
}

int run_rolls(const RollsOptions& o) {
    // The table is all it makes: none without somewhere to show it.
    require_standard_output();
    const std::filesystem::path dir = o.dir;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw ToolError(printable(o.dir) + ": not a directory");
    const RunNames names = names_in(dir);
    const MemoryFiles files{directory_file(dir / names.game), directory_file(dir / names.species), std::nullopt};
    // Every part of the query was checked as it was parsed; every row shown carries its hash.
    const RollQuery query = read_roll_query(o.where, o.sort.value_or(""), o.limit).query.value();
    const RollsNeeded needed = rolls_needed(query);
    const RollsWork work{usable_processors(), hashing_namer, needed.count};
    auto rows =
        explore_rolls(o.letters, files, needed.name_as_made ? work : RollsWork{work.threads, nullptr, work.count});
    const auto shown = select_rows(rows, query);
    if (!needed.name_as_made) name_rows(shown, o.letters, files, work);
    if (o.json) {
        write_rolls_json(shown, roll_count, o.letters, {2, work.threads}, write_standard_output);
        write_standard_output("\n");
    } else if (o.csv) {
        emit(rolls_csv(shown), "");
    } else {
        emit(rolls_text(shown, roll_count), "");
    }
    // Programs read standard output; the count goes to standard error beside it.
    if (o.json || o.csv) std::cerr << count_line(shown.size(), roll_count);
    return exit_ok;
}

int run_diff(const DiffOptions& o) {
    const SaveGame before = load_game(o.before), after = load_game(o.after);
    // The roll is traced on the catalogue given, else on the bundled one.
    const Catalogue species = o.species.empty() ? bundled_catalogue() : load_catalogue(o.species);
    const FileBytes species_bytes = to_bytes(species);
    const TraceCatalogue catalogue{species_bytes, sha256_hex(species_bytes),
                                   species_bytes == to_bytes(bundled_catalogue())};
    RollLabel roll{o.letters, o.seed, o.clock};
    if (o.clock && !o.seed) roll.seed = seed_of_clock(*o.clock);
    const SpoilerLog log = traced_spoiler_log(before, after, species, catalogue, game_file(o.before, before),
                                              game_file(o.after, after), roll);
    emit(o.json      ? spoiler_json(log).dump(2) + "\n"
         : o.summary ? spoiler_summary_text(log)
                     : spoiler_text(log, o.verbose),
         "");
    return to_bytes(before) == to_bytes(after) ? exit_same : exit_different;
}

int run_map(const MapOptions& o) {
    std::optional<Catalogue> species;
    if (!o.species.empty()) species = load_catalogue(o.species);
    if (o.saves.size() == 2 && !o.before.empty()) throw ToolError("map: --before goes with one game, the one after");
    const std::string before_path = o.saves.size() == 2 ? o.saves[0] : o.before;
    const std::string& last_path = o.saves.back();
    const SaveGame last = load_game(last_path);
    std::optional<SaveGame> before;
    std::optional<MapGame> before_named;
    if (!before_path.empty()) {
        before = load_game(before_path);
        before_named = MapGame{input_file_name(before_path), sha256_hex(to_bytes(*before))};
    }
    std::optional<MapRoll> roll;
    if (o.seed) {
        roll = MapRoll{*o.seed, {}, species ? sha256_hex(read_file(o.species)) : ""};
        std::istringstream words(o.letters);
        for (std::string word; words >> word;) roll->args.push_back(word);
    }
    const MapFrame frame{map_about(before_named, {input_file_name(last_path), sha256_hex(to_bytes(last))}, roll),
                         o.saves.size() == 1};
    const std::string svg =
        before ? galaxy_svg(*before, last,
                            {"before: " + input_file_name(before_path), "after: " + input_file_name(last_path)},
                            species ? &*species : nullptr, frame)
               : galaxy_svg(last, input_file_name(last_path), frame.about);
    if (emit(svg, o.output)) note("wrote " + printable(o.output));
    return exit_ok;
}

int run_unpack(const SpeciesOptions& o) {
    std::size_t extra = 0;
    const Catalogue species = load_catalogue(o.input, &extra);
    if (extra > 0)
        note(printable(o.input) + ": the bytes after the 20 records (" + with_commas(extra) +
             " or more) are not part of the catalogue and are left out");
    emit(catalogue_to_text(species), o.output);
    return exit_ok;
}

int run_pack(const SpeciesOptions& o) {
    const PackResult result = catalogue_from_text(read_text(o.input));
    const std::string input = input_name(o.input);
    if (!result.catalogue) {
        for (const auto& e : result.errors) note(input + ": " + e);
        note(input + ": " + std::to_string(result.problems) + (result.problems == 1 ? " problem" : " problems") +
             "; nothing written");
        return exit_problem;
    }
    write_file(o.output, to_bytes(*result.catalogue));
    return exit_ok;
}

int run_sample(const SampleOptions& o) {
    // Each file written is told there; the check comes before the first.
    require_standard_output();
    for (const auto& path : write_sample(o.dir, o.seed, o.force)) emit("wrote " + printable(path.string()) + "\n", "");
    return exit_ok;
}

int run_catalogue(const CatalogueOptions& o) {
    if (o.dir == standard_stream) {
        write_file(o.dir, to_bytes(bundled_catalogue()));
        return exit_ok;
    }
    require_standard_output();
    emit("wrote " + printable(write_bundled_catalogue(o.dir, o.force).string()) + "\n", "");
    return exit_ok;
}

// ---- The command line ----------------------------------------------------------

// A command's name with those of the commands above it ("korvane-tools species pack").
std::string command_path(const CLI::App& command) {
    std::string path = command.get_name();
    for (const CLI::App* up = command.get_parent(); up != nullptr; up = up->get_parent())
        path = up->get_name() + " " + path;
    return path;
}

// The command a usage error belongs to: the innermost one named on the line.
CLI::App& innermost(CLI::App& app) {
    for (CLI::App* sub : app.get_subcommands())
        if (sub->parsed()) return innermost(*sub);
    return app;
}

int usage_error(const std::string& message, CLI::App& command) {
    // The usage line of the command's help; the commands keep CLI11's own formatter.
    std::string usage = CLI::Formatter().make_usage(&command, command_path(command));
    if (usage.ends_with('\n')) usage.pop_back();
    std::cerr << program << ": " << message << "\n"
              << usage << "\nRun '" << command_path(command) << " --help' for more.\n";
    return exit_usage;
}

// A clock is a whole number of seconds in decimal that fits 64 bits: the
// option's own conversion would clamp a larger one and take 0x10 as hex.
const CLI::Validator clock_seconds(
    [](std::string& text) -> std::string {
        std::int64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || at != end)
            return "'" + shortened(text) + "' is not a whole number of seconds from " + std::to_string(INT64_MIN) +
                   " to " + std::to_string(INT64_MAX);
        return {};
    },
    "SECONDS");

// A check of an option's value whose failure is a usage error of `command`
// in the check's own words: CLI11 would put the option's name and a colon
// before them. `problem` returns what is wrong, or nothing.
using Problem = std::function<std::optional<std::string>(const std::string&)>;
CLI::Validator usage_check(CLI::App* command, Problem problem) {
    return CLI::Validator(
        [command, problem = std::move(problem)](std::string& value) -> std::string {
            if (auto wrong = problem(value)) throw UsageError{std::move(*wrong), command};
            return {};
        },
        "");
}

// "--sort=" gives its option no value: the parser would take the next
// word for it ("--sort= --limit 2" sorting by "--limit").
void refuse_empty_value(const std::string& word, CLI::App& command) {
    if (!word.starts_with("--") || !word.ends_with('=') || word.size() < 4) return;
    const std::string name = word.substr(0, word.size() - 1);
    throw UsageError{"'" + shortened(word) + "' gives " + shortened(name) + " no value", &command};
}

// A word where a command expects one of its subcommands must name one:
// the parser would only say that a subcommand is required. No option
// before "--" is left without its value.
void check_subcommand_words(CLI::App& app, int argc, char** argv) {
    CLI::App* command = &app;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") return;
        refuse_empty_value(word, *command);
        if (!word.empty() && word[0] == '-') continue;
        if (command->get_subcommands({}).empty()) continue;
        CLI::App* sub = nullptr;
        try {
            sub = command->get_subcommand(word);
        } catch (const CLI::OptionNotFound&) {
            throw UsageError{"unknown subcommand '" + shortened(word) + "'", command};
        }
        command = sub;
    }
}

// A subcommand as added to the command line: the command the parser fills,
// and what runs it once the line is parsed.
struct Subcommand {
    CLI::App* command;
    std::function<int()> run;
    int failure = exit_problem;  // the status when it fails with a ToolError
    bool runs_korvane = false;   // korvane's run, which a closed console never stops
};

// The options of one subcommand, kept alive by its handler.
template <class Options>
std::shared_ptr<Options> options_for() {
    return std::make_shared<Options>();
}

Subcommand add_show(CLI::App& app) {
    auto o = options_for<ShowOptions>();
    auto* cmd = app.add_subcommand("show", "A readable summary of a saved game");
    cmd->add_option("SAVE", o->save, "The saved game (for example save5.gam; - for standard input)")->required();
    cmd->add_flag("--json", o->json, "Write the summary as JSON");
    return {cmd, [o] { return run_show(*o); }};
}

Subcommand add_diff(CLI::App& app) {
    auto o = options_for<DiffOptions>();
    auto* cmd =
        app.add_subcommand("diff", "The spoiler log: what a run changed, summary first (exit 0 same, 1 different)");
    cmd->add_option("BEFORE", o->before, "The game before the run (save5.gam)")->required();
    cmd->add_option("AFTER", o->after, "The game after the run (save6.gam)")->required();
    cmd->add_option("--species", o->species, "The catalogue the run used (species.new), to name imposed species");
    cmd->add_flag("--json", o->json, "Write the whole log as JSON");
    cmd->add_flag("-v,--verbose", o->verbose, "Every planet, star, leader and changed record");
    cmd->add_flag("--summary", o->summary, "The log's header and summary alone");
    cmd->add_option("--letters", o->letters, "The letters of the roll, for the log's header");
    auto* clock =
        cmd->add_option("--clock", o->clock, "The clock of the roll, for the log's header")->check(clock_seconds);
    cmd->add_option("--seed", o->seed, "The seed of the roll, for the log's header")
        ->check(CLI::Range(lowest_seed, highest_seed))
        ->excludes(clock);
    return {cmd, [o] { return run_diff(*o); }, exit_trouble};
}

Subcommand add_map(CLI::App& app) {
    auto o = options_for<MapOptions>();
    auto* cmd = app.add_subcommand("map", "An SVG picture of the galaxy; two games are drawn side by side");
    cmd->add_option("SAVE", o->saves, "One saved game, or two (before and after)")->required()->expected(1, 2);
    cmd->add_option("-o,--output", o->output, "The SVG file to write (standard output when not given, or -)");
    cmd->add_option("--species", o->species,
                    "The catalogue the run used (species.new), to tell imposed species in the legend");
    cmd->add_option("--before", o->before,
                    "The game before the run: one game is drawn alone in the colours and marks of the pair");
    cmd->add_option("--seed", o->seed, "The seed of the roll, for the title block (with --species, its code)")
        ->check(CLI::Range(lowest_seed, highest_seed));
    cmd->add_option("--letters", o->letters, "The letters of the roll, for its code");
    return {cmd, [o] { return run_map(*o); }};
}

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
    return {cmd, [unpack_cmd, unpack, pack] { return *unpack_cmd ? run_unpack(*unpack) : run_pack(*pack); }};
}

Subcommand add_catalogue(CLI::App& app) {
    auto o = options_for<CatalogueOptions>();
    auto* cmd =
        app.add_subcommand("catalogue", "Put the bundled species.new into a directory, for korvane to read there");
    cmd->add_option("-o,--output", o->dir,
                    "The directory (default: the current one; created when missing; - for standard output)");
    cmd->add_flag("--force", o->force, "Replace an existing species.new");
    return {cmd, [o] { return run_catalogue(*o); }};
}

Subcommand add_sample(CLI::App& app) {
    auto o = options_for<SampleOptions>();
    auto* cmd = app.add_subcommand("sample", "Write a generated start-of-game save5.gam and the bundled species.new");
    cmd->add_option("--seed", o->seed, "Seed of the generated game (default 1)");
    cmd->add_option("-o,--output", o->dir, "The directory to write into (created when missing)")
        ->required()
        ->check(usage_check(cmd, [](const std::string& dir) -> std::optional<std::string> {
            if (dir != standard_stream) return std::nullopt;
            return "sample writes two files into a directory; '-' is not one";
        }));
    cmd->add_flag("--force", o->force, "Replace save5.gam and species.new if they exist");
    return {cmd, [o] { return run_sample(*o); }};
}

// A word among korvane's letters (after "--") that is one of the command's
// own options: the player meant the option, which would be taken for letters.
std::optional<std::string> option_among_letters(const CLI::App& command, const std::string& word) {
    const std::string name = word.substr(0, word.find('='));
    if (!name.starts_with('-') || name == "-" || command.get_option_no_throw(name) == nullptr) return std::nullopt;
    return "'" + shortened(word) + "' is one of " + command.get_name() +
           "'s options, here taken for korvane's letters: put the options before '--'";
}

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
    return {cmd, [o, now] { return run_roll(*o, now); }, exit_problem, true};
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

Subcommand add_rolls(CLI::App& app) {
    auto o = options_for<RollsOptions>();
    auto* cmd = app.add_subcommand(
        "rolls", "Every galaxy the game can become: all 1,999 seeds run in memory, one row each, nothing written");
    cmd->add_option("LETTERS", o->letters, "korvane's command line (put -- before letters that start with -)");
    cmd->add_option("-C", o->dir, "The directory of save5.gam and species.new (default: the current one)");
    cmd->add_option("--where", o->where,
                    "COLUMN=VALUE, or !=, <, <=, >, >= on numbers, ~ (contains) on texts, hash=DIGITS (its start); "
                    "given again, all must hold (players>=6 orion=kept species~drift)")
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
    return {cmd, [o] { return run_rolls(*o); }};
}

// Both standard streams flushed; a write that failed on either ends with
// the command's status for a failure.
int checked_exit(int status, int failure) {
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        note("standard output: cannot write");
        return failure;
    }
    std::cerr.flush();
    if (!std::cerr || std::fflush(stderr) != 0 || std::ferror(stderr)) return failure;
    return status;
}

// What SIGPIPE and SIGXFSZ did when the process started.
using SignalHandler = void (*)(int);
struct SignalsBefore {
    SignalHandler pipe = SIG_DFL;
    SignalHandler file_size = SIG_DFL;
};

// A reader that leaves ends a tool quietly, as it ends any Unix tool.
void restore_pipe_signal([[maybe_unused]] SignalHandler pipe_before) {
#ifdef SIGPIPE
    std::signal(SIGPIPE, pipe_before);
#endif
}

// korvane's run ends by a file-size limit as korvane does: the process is
// readied again with SIGXFSZ as it was, so that the signal removes the
// temporary file and then ends the process. False as prepare_process.
bool restore_file_size_signal([[maybe_unused]] SignalHandler file_size_before) {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, file_size_before);
    return static_cast<bool>(prepare_process());
#else
    return true;
#endif
}

// Parses the command line; a usage error, help or the version is told and
// ends the program with its status, which is returned.
std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv) {
    try {
        check_subcommand_words(app, argc, argv);
        app.parse(argc, argv);
    } catch (const UsageError& e) {
        return usage_error(e.message, *e.command);
    } catch (const CLI::CallForHelp&) {
        write_standard_output(innermost(app).help());
        return exit_ok;
    } catch (const CLI::CallForAllHelp&) {
        write_standard_output(app.help("", CLI::AppFormatMode::All));
        return exit_ok;
    } catch (const CLI::CallForVersion&) {
        write_standard_output(std::string(program) + " " KORVANE_VERSION "\n");
        return exit_ok;
    } catch (const CLI::ParseError& e) {
        return usage_error(shortened(e.what(), 200), innermost(app));
    }
    return std::nullopt;
}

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
        "author species catalogues, put the bundled catalogue in place, and make a sample game.",
        std::string(program)};
    app.set_version_flag("--version", std::string(program) + " " KORVANE_VERSION);
    app.require_subcommand(1);
    std::vector<Subcommand> subcommands;
    for (const auto& [name, add] : subcommand_table)
        if (argc < 2 || !named_subcommand(argv[1]) || name == argv[1]) subcommands.push_back(add(app));
    if (const auto status = parse_command_line(app, argc, argv)) return *status;

    for (const Subcommand& sub : subcommands) {
        if (!sub.command->parsed()) continue;
        failure = sub.failure;
        // No output of the command is written over a file it reads.
        const CommandFiles files;
        if (!sub.runs_korvane) restore_pipe_signal(before.pipe);
        if (sub.runs_korvane && !restore_file_size_signal(before.file_size)) return exit_stopped;
        try {
            return sub.run();
        } catch (const ToolError& e) {
            note(e.what());
            return sub.failure;
        }
    }
    return exit_usage;  // not reached: the parser requires one subcommand
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with EFBIG, which is reported and
    // leaves no part of a file, rather than end the process (roll aside).
    SignalsBefore before;
#ifdef SIGXFSZ
    before.file_size = std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    before.pipe = std::signal(SIGPIPE, SIG_DFL);
#endif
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
