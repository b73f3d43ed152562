#include "cli/command_line.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>

#include "files/files.h"
#include "words/printable.h"

namespace korvane::tools::cli {
namespace {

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

}  // namespace

bool emit(CommandFiles& files, const std::string& text, const std::string& output) {
    if (!output.empty()) return files.write_text(output, text);
    files.print(text);
    return false;
}

void tell_written(CommandFiles& files, const std::vector<std::filesystem::path>& written) {
    try {
        for (const auto& path : written) emit(files, "wrote " + printable(path.string()) + "\n", "");
    } catch (const ToolError& e) {
        std::string names;
        for (std::size_t i = 0; i < written.size(); ++i)
            names += (i == 0 ? "" : i + 1 == written.size() ? " and " : ", ") + printable(written[i].string());
        throw ToolError(std::string(e.what()) + "; " + names + (written.size() == 1 ? " is" : " are") + " written");
    }
}

void note(const std::string& text) { std::cerr << program << ": " << text << "\n"; }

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

CLI::Validator usage_check(CLI::App* command, Problem problem) {
    return CLI::Validator(
        [command, problem = std::move(problem)](std::string& value) -> std::string {
            if (auto wrong = problem(value)) throw UsageError{std::move(*wrong), command};
            return {};
        },
        "");
}

std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv, CommandFiles& files) {
    try {
        check_subcommand_words(app, argc, argv);
        app.parse(argc, argv);
    } catch (const UsageError& e) {
        return usage_error(e.message, *e.command);
    } catch (const CLI::CallForHelp&) {
        files.print(innermost(app).help());
        return exit_ok;
    } catch (const CLI::CallForAllHelp&) {
        files.print(app.help("", CLI::AppFormatMode::All));
        return exit_ok;
    } catch (const CLI::CallForVersion&) {
        files.print(std::string(program) + " " KORVANE_VERSION "\n");
        return exit_ok;
    } catch (const CLI::ParseError& e) {
        return usage_error(shortened(e.what(), 200), innermost(app));
    }
    return std::nullopt;
}

}  // namespace korvane::tools::cli
