// korvane-tools: the companion program. Subcommands show a saved game, tell
// what a run changed, draw the galaxy, unpack and pack species catalogues,
// put the bundled catalogue where a player needs it, write a sample game to
// try Korvane on, and roll korvane's run at a known clock.
//
// Exit statuses: 0 success, 1 a problem with a file or a stream, 2 a usage
// error; `diff`: 0 the games are the same, 1 they differ, 2 trouble.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "diff.h"
#include "files.h"
#include "game_hash.h"
#include "map.h"
#include "platform/process_guard.h"
#include "printable.h"
#include "roll.h"
#include "roll_code.h"
#include "rolls.h"
#include "run/driver.h"
#include "show.h"
#include "species_json.h"
#include "spoiler.h"

namespace {

using namespace korvane;
using namespace korvane::tools;

// Shared by the commands other than diff, which reads 1 and 2 differently below.
constexpr int exit_ok = 0;
constexpr int exit_problem = 1;
constexpr int exit_usage = 2;
// For diff, 1 reports a difference rather than a failure, so a ToolError raised while comparing
// has to end as exit_trouble. A script that tests for 1 would otherwise take an unreadable game
// for a changed one.
constexpr int exit_same = 0;
constexpr int exit_different = 1;
constexpr int exit_trouble = 2;

constexpr std::string_view program = "korvane-tools";

// A usage error found outside the option parser.
struct UsageError {
    std::string message;
    // Points into the App built in run_tools. The error is thrown and caught there while that App
    // is still alive, so the pointer must not be carried further out.
    CLI::App* command;
};

// Text to standard output, or to a file for `-o FILE`.
void emit(const std::string& text, const std::string& output) {
    // An empty name means that no -o was given, and "-" asks for standard output by name. Commands
    // without an -o option pass "" here.
    if (output.empty() || output == standard_stream)
        write_standard_output(text);
    else
        write_text(output, text);
}

// Goes to standard error, so that JSON, SVG or catalogue bytes on standard output are not mixed
// with messages.
void note(const std::string& text) { std::cerr << program << ": " << text << "\n"; }

// Like the other option structs, this one is bound by reference in run_tools and filled during the
// parse. Its initial values are what a command sees when an option is not given.
struct ShowOptions {
    std::string save;
    bool json = false;
};

struct DiffOptions {
    std::string before, after, species;
    bool json = false, verbose = false, summary = false;
    // Optional, so that letters given as an empty text can be told from letters not given at all;
    // the same holds for the seed and the clock.
    std::optional<std::string> letters;
    std::optional<int> seed;
    std::optional<std::int64_t> clock;
};

struct MapOptions {
    // Holds one or two names once the parse succeeds. run_map relies on that when it takes the
    // first without looking at the size.
    std::vector<std::string> saves;
    std::string output, species;
};

struct SpeciesOptions {
    std::string input, output;
};

struct SampleOptions {
    std::uint32_t seed = 1;
    // Has no default, because the parser requires -o for this command.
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

// The hash covers the game written out again by to_bytes, not the file as it was read. It
// therefore names the game held in memory, wherever it came from.
GameFile game_file(const std::string& path, const SaveGame& game) {
    // Keeps just the last part of the path: "games/save5.gam" is shown as "save5.gam", so the log
    // does not depend on where the games were kept.
    const std::string name =
        path == standard_stream ? std::string("standard input") : std::filesystem::path(path).filename().string();
    return {name, sha256_hex(to_bytes(game))};
}

struct RollsOptions {
    std::vector<std::string> letters;
    std::string dir = ".";
    // The conditions and the sort column stay as typed here. run_tools turns them into a RollQuery
    // before anything runs, while a mistake can still be answered as a usage error.
    std::vector<std::string> where;
    std::optional<std::string> sort;
    std::optional<std::size_t> limit;
    bool json = false, csv = false;
};

// A file of the directory for a run in memory; a missing one stays missing,
// as the run would find it.
std::optional<FileBytes> directory_file(const std::filesystem::path& path) {
    // With an error code, exists answers false instead of throwing, so a path that cannot be
    // looked up counts as missing too.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    return read_file(path);
}

// Reads the two input files once, then works on them in memory: all rows are made first, the query
// picks and orders those to show, and one of three writers prints them.
int run_rolls(const RollsOptions& o, const RollQuery& query) {
    const std::filesystem::path dir = o.dir;
    std::error_code ec;
    // Tested on its own because missing files are allowed below. Without this test a mistyped
    // directory would look like a directory that holds neither file.
    if (!std::filesystem::is_directory(dir, ec)) throw ToolError(printable(o.dir) + ": not a directory");
    const MemoryFiles files{directory_file(dir / input_file), directory_file(dir / species_file), std::nullopt};
    auto rows = explore_rolls(o.letters, files);
    const auto shown = select_rows(rows, query);
    // Comes after the selection, so hashes are asked for the rows to be shown and not for those
    // the query dropped.
    add_hashes(shown, o.letters, files);
    // The parser refuses --json together with --csv, so the order of these tests decides nothing.
    // The text form carries its own count, which is why it gets the total as well.
    if (o.json)
        emit(rolls_json(shown, rows.size(), o.letters).dump(2) + "\n", "");
    else if (o.csv)
        emit(rolls_csv(shown), "");
    else
        emit(rolls_text(shown, rows.size()), "");
    // Programs read standard output; the count goes to standard error beside it.
    if (o.json || o.csv) std::cerr << count_line(shown.size(), rows.size());
    return exit_ok;
}

// Builds one log from both games and prints it in the chosen form. The catalogue is optional:
// without it the log gets a null pointer and the roll is not run again.
int run_diff(const DiffOptions& o) {
    const SaveGame before = load_game(o.before), after = load_game(o.after);
    std::optional<Catalogue> species;
    if (!o.species.empty()) species = load_catalogue(o.species);
    RollLabel roll{o.letters, o.seed, o.clock};
    // The parser lets a seed or a clock through, not both. Deriving the seed here means that a
    // roll given by its clock can be checked below just like one given by its seed.
    if (o.clock && !o.seed) roll.seed = seed_of_clock(*o.clock);
    SpoilerLog log = spoiler_log(before, after, species ? &*species : nullptr, game_file(o.before, before),
                                 game_file(o.after, after), roll);
    // A roll told in full is checked: run again, it must make this very game.
    if (roll.seed && species) log.roll_makes_this_game = roll_makes_game(roll, before, *species, after);
    // JSON wins over the summary, and the summary over the full text; --verbose matters to the
    // full text alone.
    emit(o.json      ? spoiler_json(log).dump(2) + "\n"
         : o.summary ? spoiler_summary_text(log)
                     : spoiler_text(log, o.verbose),
         "");
    // The status compares the bytes of the two games rather than the log, so it is 1 for any
    // differing byte, whether or not the chosen form of the log shows it.
    return to_bytes(before) == to_bytes(after) ? exit_same : exit_different;
}

// One game gives a plain picture; two give a side-by-side picture, with each title saying which is
// before and which is after. The catalogue is used by the second form alone.
int run_map(const MapOptions& o) {
    const auto name = [](const std::string& path) {
        return path == standard_stream ? std::string("standard input")
                                       : std::filesystem::path(path).filename().string();
    };
    std::optional<Catalogue> species;
    if (!o.species.empty()) species = load_catalogue(o.species);
    const SaveGame first = load_game(o.saves[0]);
    const std::string svg =
        o.saves.size() == 1
            ? galaxy_svg(first, name(o.saves[0]))
            : galaxy_svg(first, load_game(o.saves[1]), {"before: " + name(o.saves[0]), "after: " + name(o.saves[1])},
                         species ? &*species : nullptr);
    emit(svg, o.output);
    // Said just when a file was written: with the SVG on standard output there is no file to name.
    if (!o.output.empty() && o.output != standard_stream) note("wrote " + printable(o.output));
    return exit_ok;
}

int run_unpack(const SpeciesOptions& o) {
    // Set by load_catalogue through the pointer; zero means there was nothing after the records
    // and no note is needed.
    std::size_t extra = 0;
    const Catalogue species = load_catalogue(o.input, &extra);
    if (extra > 0)
        note(printable(o.input) + ": the bytes after the 20 records (" + with_commas(extra) +
             " or more) are not part of the catalogue and are left out");
    emit(catalogue_to_text(species), o.output);
    return exit_ok;
}

// All or nothing: the output is opened for writing only after the whole catalogue was accepted, so
// a rejected one leaves an earlier file at that path as it was.
int run_pack(const SpeciesOptions& o) {
    const PackResult result = catalogue_from_text(read_text(o.input));
    const std::string input = o.input == standard_stream ? "standard input" : printable(o.input);
    if (!result.catalogue) {
        for (const auto& e : result.errors) note(input + ": " + e);
        // The count comes from problems, not from the length of errors, which holds just the first
        // few. With 40 problems the lines above may be fewer, but this one still says 40.
        note(input + ": " + std::to_string(result.problems) + (result.problems == 1 ? " problem" : " problems") +
             "; nothing written");
        return exit_problem;
    }
    write_file(o.output, to_bytes(*result.catalogue));
    return exit_ok;
}

int run_sample(const SampleOptions& o) {
    // write_sample runs once, before the loop body, so no "wrote" line appears until it has
    // returned the paths of its files.
    for (const auto& path : write_sample(o.dir, o.seed, o.force)) emit("wrote " + printable(path.string()) + "\n", "");
    return exit_ok;
}

int run_catalogue(const CatalogueOptions& o) {
    // Standard output receives the raw catalogue and nothing else. A "wrote" line there would
    // become part of the bytes, and --force has nothing to replace.
    if (o.dir == standard_stream) {
        write_file(o.dir, to_bytes(bundled_catalogue()));
        return exit_ok;
    }
    emit("wrote " + printable(write_bundled_catalogue(o.dir, o.force).string()) + "\n", "");
    return exit_ok;
}

// The usage line of a command ("Usage: korvane-tools show [OPTIONS] SAVE").
std::string usage_of(CLI::App& command) {
    // Collects the names above the command but not its own, which CLI11's help adds after the
    // prefix. For unpack this gives "korvane-tools species", and the usage line then reads
    // "korvane-tools species unpack".
    std::string path;
    for (const CLI::App* up = command.get_parent(); up != nullptr; up = up->get_parent())
        path = up->get_name() + (path.empty() ? "" : " " + path);
    const std::string help = command.help(path);
    const auto at = help.find("Usage:");
    // Cuts the one line out of the full help text; a help text without a usage line gives an empty
    // string.
    return at == std::string::npos ? std::string() : help.substr(at, help.find('\n', at) - at);
}

// The command a usage error belongs to: the innermost one named on the line.
CLI::App& innermost(CLI::App& app) {
    // Without a filter, get_subcommands lists the subcommands met on the command line. The descent
    // goes through species to unpack, and stops at the program itself when none was named.
    for (CLI::App* sub : app.get_subcommands())
        if (sub->parsed()) return innermost(*sub);
    return app;
}

// Prints the message, the usage line and a pointer to the help, then returns the status, so that
// callers can return the call itself.
int usage_error(const std::string& message, CLI::App& command) {
    std::string help_path;
    // Starts at the command itself, unlike the walk in usage_of, because this path is printed as a
    // command to type: "korvane-tools species unpack --help".
    for (const CLI::App* c = &command; c != nullptr; c = c->get_parent())
        help_path = c->get_name() + (help_path.empty() ? "" : " " + help_path);
    std::cerr << program << ": " << message << "\n"
              << usage_of(command) << "\nRun '" << help_path << " --help' for more.\n";
    return exit_usage;
}

// A word where a command expects one of its subcommands must name one:
// the parser would only say that a subcommand is required.
void check_subcommand_words(CLI::App& app, int argc, char** argv) {
    // Moves down one level for each subcommand recognised. For "species unpak" it has reached
    // species when the second word fails, so the error shows the usage of species.
    CLI::App* command = &app;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") return;
        // Skips the option but not a value after it. That suffices while the levels that have
        // subcommands offer flags alone; an option with a value there would have its value taken
        // for a subcommand.
        if (!word.empty() && word[0] == '-') continue;
        // An empty filter lists every subcommand defined, not just those parsed. A command without
        // any takes plain arguments, so the rest of the line is left to the parser.
        if (command->get_subcommands({}).empty()) return;
        CLI::App* sub = nullptr;
        try {
            sub = command->get_subcommand(word);
        } catch (const CLI::OptionNotFound&) {
            throw UsageError{"unknown subcommand '" + shortened(word) + "'", command};
        }
        command = sub;
    }
}

// Both standard streams flushed; a write that failed on either is a failure.
int checked_exit(int status) {
    // Buffered text may fail only when it is flushed, for example on a full disk, so success
    // cannot be known before this point. The C++ stream and the C stream are both tested.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        note("standard output: cannot write");
        return exit_problem;
    }
    // Comes after the test of standard output, whose note is itself written here. A failure on
    // standard error has nowhere to be told, so the status alone reports it.
    std::cerr.flush();
    if (!std::cerr || std::fflush(stderr) != 0 || std::ferror(stderr)) return exit_problem;
    return status;
}

// What SIGPIPE did when the process started.
using SignalHandler = void (*)(int);

// Works in a fixed order: describe the options, parse, settle SIGPIPE, check what the parser
// cannot, then run one command. Usage errors return before any command starts, and a ToolError
// from a command becomes its exit status here.
int run_tools(int argc, char** argv, SignalHandler pipe_before) {
    CLI::App app{
        "Companion tools for Korvane: look at saved games, see what a run changed, draw the galaxy, "
        "author species catalogues, put the bundled catalogue in place, and make a sample game.",
        std::string(program)};
    app.set_version_flag("--version", std::string(program) + " " KORVANE_VERSION);
    // Exactly one subcommand is required, and the dispatch at the end rests on it: whatever no
    // test there matches must be sample.
    app.require_subcommand(1);

    ShowOptions show;
    auto* show_cmd = app.add_subcommand("show", "A readable summary of a saved game");
    show_cmd->add_option("SAVE", show.save, "The saved game (for example save5.gam; - for standard input)")->required();
    show_cmd->add_flag("--json", show.json, "Write the summary as JSON");

    DiffOptions diff;
    auto* diff_cmd =
        app.add_subcommand("diff", "The spoiler log: what a run changed, summary first (exit 0 same, 1 different)");
    diff_cmd->add_option("BEFORE", diff.before, "The game before the run (save5.gam)")->required();
    diff_cmd->add_option("AFTER", diff.after, "The game after the run (save6.gam)")->required();
    diff_cmd->add_option("--species", diff.species,
                         "The catalogue the run used (species.new), to name imposed species");
    diff_cmd->add_flag("--json", diff.json, "Write the whole log as JSON");
    diff_cmd->add_flag("-v,--verbose", diff.verbose, "Every planet, star, leader and changed record");
    diff_cmd->add_flag("--summary", diff.summary, "The log's header and summary alone");
    diff_cmd->add_option("--letters", diff.letters, "The letters of the roll, for the log's header");
    // Kept so that --seed can exclude it; a clock already fixes a seed, and two answers could
    // disagree.
    auto* diff_clock = diff_cmd->add_option("--clock", diff.clock, "The clock of the roll, for the log's header");
    diff_cmd->add_option("--seed", diff.seed, "The seed of the roll, for the log's header")
        ->check(CLI::Range(lowest_seed, highest_seed))
        ->excludes(diff_clock);

    MapOptions map;
    auto* map_cmd = app.add_subcommand("map", "An SVG picture of the galaxy; two games are drawn side by side");
    map_cmd->add_option("SAVE", map.saves, "One saved game, or two (before and after)")->required()->expected(1, 2);
    map_cmd->add_option("-o,--output", map.output, "The SVG file to write (standard output when not given, or -)");
    map_cmd->add_option("--species", map.species,
                        "The catalogue the run used (species.new), to tell imposed species in the legend");

    auto* species_cmd = app.add_subcommand("species", "Unpack and pack species catalogues");
    species_cmd->require_subcommand(1);
    SpeciesOptions unpack;
    auto* unpack_cmd = species_cmd->add_subcommand("unpack", "species.new to a readable JSON catalogue");
    unpack_cmd->add_option("CATALOGUE", unpack.input, "The binary catalogue (species.new; - for standard input)")
        ->required();
    unpack_cmd->add_option("-o,--output", unpack.output,
                           "The JSON file to write (standard output when not given, or -)");
    SpeciesOptions pack;
    auto* pack_cmd = species_cmd->add_subcommand("pack", "A JSON catalogue to species.new, after checking every field");
    pack_cmd->add_option("CATALOGUE", pack.input, "The JSON catalogue (- for standard input)")->required();
    // Required, so binary bytes reach standard output only when "-" asks for them.
    pack_cmd->add_option("-o,--output", pack.output, "The binary catalogue to write (- for standard output)")
        ->required();

    CatalogueOptions catalogue;
    auto* catalogue_cmd =
        app.add_subcommand("catalogue", "Put the bundled species.new into a directory, for korvane to read there");
    catalogue_cmd->add_option("-o,--output", catalogue.dir,
                              "The directory (default: the current one; created when missing; - for standard output)");
    catalogue_cmd->add_flag("--force", catalogue.force, "Replace an existing species.new");

    SampleOptions sample;
    auto* sample_cmd =
        app.add_subcommand("sample", "Write a generated start-of-game save5.gam and the bundled species.new");
    sample_cmd->add_option("--seed", sample.seed, "Seed of the generated game (default 1)");
    sample_cmd->add_option("-o,--output", sample.dir, "The directory to write into (created when missing)")->required();
    sample_cmd->add_flag("--force", sample.force, "Replace save5.gam and species.new if they exist");

    RollOptions roll;
    auto* roll_cmd = app.add_subcommand(
        "roll", "Run korvane here at a known clock, then tell how to repeat the roll and the game's hash");
    auto* roll_letters = roll_cmd->add_option("LETTERS", roll.letters,
                                              "korvane's command line (put -- before letters that start with -)");
    auto* clock_opt = roll_cmd->add_option("--clock", roll.clock, "The calendar time in seconds (default: now)");
    auto* roll_seed = roll_cmd->add_option("--seed", roll.seed, "The seed, -999 to 999: a clock that gives it is used")
                          ->check(CLI::Range(lowest_seed, highest_seed))
                          ->excludes(clock_opt);
    // CLI11 runs the check before the callback, so the callback reads the code of a text already
    // found to have no error. A code pins the whole roll, hence it excludes the letters, the seed
    // and the clock.
    roll_cmd
        ->add_option_function<std::string>(
            "--code", [&roll](const std::string& text) { roll.code = read_roll_code(text).code; },
            "The roll a roll code pins, made from the same save5.gam and species.new")
        ->check([](const std::string& text) { return read_roll_code(text).error; })
        ->excludes(roll_letters)
        ->excludes(roll_seed)
        ->excludes(clock_opt);
    roll_cmd->add_option("-C", roll.dir, "Run in this directory (default: the current one)");
    roll_cmd->add_option("--output", roll.output, "Write this file of the directory instead of save6.gam");

    RollsOptions rolls;
    auto* rolls_cmd = app.add_subcommand(
        "rolls", "Every galaxy the game can become: all 1,999 seeds run in memory, one row each, nothing written");
    rolls_cmd->add_option("LETTERS", rolls.letters, "korvane's command line (put -- before letters that start with -)");
    rolls_cmd->add_option("-C", rolls.dir, "The directory of save5.gam and species.new (default: the current one)");
    // One value for each --where: an option bound to a list would otherwise go on taking words,
    // and the letters after a condition would be read as more conditions.
    rolls_cmd
        ->add_option("--where", rolls.where,
                     "COLUMN=VALUE, or !=, <, <=, >, >=; given again, all must hold (players>=6 orion=kept)")
        ->allow_extra_args(false);
    rolls_cmd->add_option("--sort", rolls.sort, "Order by this column; -COLUMN from the highest");
    rolls_cmd->add_option("--limit", rolls.limit, "Show at most this many rows");
    auto* rolls_json_flag = rolls_cmd->add_flag("--json", rolls.json, "Write the rows as JSON");
    rolls_cmd->add_flag("--csv", rolls.csv, "Write the rows as CSV")->excludes(rolls_json_flag);
    // Built from roll_columns, so the help follows that table when a column is added or renamed.
    std::string columns_help = "Columns:";
    for (const auto& c : roll_columns()) columns_help += "\n  " + std::string(c.name) + ": " + std::string(c.about);
    rolls_cmd->footer(columns_help);

    try {
        // Must come before the parse, which would report a misspelt subcommand merely as a missing
        // one.
        check_subcommand_words(app, argc, argv);
        app.parse(argc, argv);
    } catch (const UsageError& e) {
        return usage_error(e.message, *e.command);
    } catch (const CLI::CallForHelp&) {
        // CLI11 reports requests for help and version as exceptions derived from ParseError. Their
        // handlers have to stand before the one for ParseError, or --help would end as a usage
        // error.
        write_standard_output(innermost(app).help());
        return exit_ok;
    } catch (const CLI::CallForAllHelp&) {
        write_standard_output(app.help("", CLI::AppFormatMode::All));
        return exit_ok;
    } catch (const CLI::CallForVersion&) {
        write_standard_output(std::string(program) + " " KORVANE_VERSION "\n");
        return exit_ok;
    } catch (const CLI::ParseError& e) {
        // Shortened because the parser's message may quote an argument of any length.
        return usage_error(shortened(e.what(), 200), innermost(app));
    }
#ifdef SIGPIPE
    // A reader that leaves ends a tool quietly, as it ends any Unix tool;
    // roll is korvane's run, which a closed console never stops.
    if (!roll_cmd->parsed()) std::signal(SIGPIPE, pipe_before);
#else
    (void)pipe_before;
#endif
    // Elsewhere "-" means standard output, which cannot hold two files; without this test it would
    // be passed on as the name of a directory.
    if (*sample_cmd && sample.dir == standard_stream)
        return usage_error("sample writes two files into a directory; '-' is not one", *sample_cmd);

    // Filled before the dispatch, so a bad condition or column ends with the usage status and
    // before any seed is run.
    RollQuery query;
    if (*rolls_cmd) {
        for (const auto& text : rolls.where) {
            std::string error;
            const auto condition = parse_condition(text, &error);
            if (!condition) return usage_error("--where " + shortened(error, 200), *rolls_cmd);
            query.where.push_back(*condition);
        }
        if (rolls.sort) {
            std::string error;
            // "-players" sorts from the highest, so the sign is taken off for the check of the
            // name.
            const std::string column = rolls.sort->starts_with('-') ? rolls.sort->substr(1) : *rolls.sort;
            // Borrows parse_condition to look the name up: "players=0" is tried, and a complaint
            // about the value 0 is ignored. The test depends on the words "is not a column" in
            // that message, so they must change together.
            if (!parse_condition(column + "=0", &error) && error.find("is not a column") != std::string::npos)
                return usage_error("--sort " + shortened(error, 200), *rolls_cmd);
            // Passed on with its leading minus, which carries the direction.
            query.sort = rolls.sort;
        }
        query.limit = rolls.limit;
    }

    // Taken before the try block because the handler below needs it to choose the status.
    const bool diffing = diff_cmd->parsed();
    try {
        // At most one of these tests holds. species itself is not listed: it requires one
        // subcommand of its own, so either unpack or pack is set with it.
        if (*rolls_cmd) return run_rolls(rolls, query);
        if (diffing) return run_diff(diff);
        if (*show_cmd) return run_show(show);
        if (*map_cmd) return run_map(map);
        if (*unpack_cmd) return run_unpack(unpack);
        if (*pack_cmd) return run_pack(pack);
        if (*catalogue_cmd) return run_catalogue(catalogue);
        // The clock is handed over as a function, so the time is read when run_roll asks for it
        // and not before.
        if (*roll_cmd) return run_roll(roll, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
        return run_sample(sample);
    } catch (const ToolError& e) {
        note(e.what());
        return diffing ? exit_trouble : exit_problem;
    }
}

}  // namespace

// Signals are settled first, then the standard descriptors, then the command runs; the streams are
// flushed last, so that even the notes of the handlers below are covered.
int main(int argc, char** argv) {
    // A file-size limit makes a write fail with EFBIG, which is reported and
    // leaves no part of a file, rather than end the process.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    SignalHandler pipe_before = SIG_DFL;
#ifdef SIGPIPE
    // signal tells the earlier handler only by replacing it. The value found, such as an ignored
    // SIGPIPE inherited from the parent process, is handed to run_tools, which puts it back for
    // commands other than roll.
    pipe_before = std::signal(SIGPIPE, SIG_DFL);
#endif
    // As korvane does: standard descriptors found closed are opened on the
    // null device, and an interruption removes a temporary file.
    if (!prepare_process()) {
        note("cannot open the null device");
        return exit_problem;
    }
    // Starts as a failure, so each handler below has just its message to print.
    int status = exit_problem;
    try {
        // run_tools handles a ToolError from a command itself; one thrown outside its dispatch
        // arrives at the handler below. The general handlers stand last, since bad_alloc is a
        // std::exception too.
        status = run_tools(argc, argv, pipe_before);
    } catch (const ToolError& e) {
        note(e.what());
    } catch (const std::bad_alloc&) {
        note("out of memory");
    } catch (const std::exception& e) {
        note(std::string("unexpected failure: ") + e.what());
    } catch (...) {
        note("unexpected failure");
    }
    return checked_exit(status);
}
