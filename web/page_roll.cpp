#include "page_roll.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "map.h"
#include "roll.h"
#include "roll_code.h"
#include "rolls.h"
#include "savegame/save_game.h"
#include "species/species.h"
#include "spoiler.h"

namespace korvane::web {
namespace {

// How the console shows a wait that was answered.
constexpr std::string_view enter_mark = "[Enter]";

// The games are large (208,000 bytes each): they live on the heap.
std::unique_ptr<SaveGame> game_of(const FileBytes& bytes) {
    auto game = game_from_bytes(bytes);
    return game ? std::make_unique<SaveGame>(*game) : nullptr;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

}  // namespace

PageRoll roll_for_page(const std::vector<std::string>& args, std::int64_t clock, const FileBytes& game,
                       const std::optional<FileBytes>& species) {
    const int seed = tools::seed_of_clock(clock);
    return {run_in_memory(args, clock, {game, species ? *species : bundled_species(), std::nullopt}), seed,
            tools::repeat_command(args, seed)};
}

std::optional<PageReport> report_for_page(const ReportGame& before, const ReportGame& after,
                                          const std::optional<FileBytes>& species, const std::vector<std::string>& args,
                                          std::int64_t clock) {
    const auto first = game_of(*before.bytes), second = game_of(*after.bytes);
    if (!first || !second) return std::nullopt;
    const auto catalogue = catalogue_from_bytes(species ? *species : bundled_species());
    const Catalogue* imposed = catalogue ? &*catalogue : nullptr;
    const tools::RollLabel roll{joined(args), tools::seed_of_clock(clock), clock};
    tools::SpoilerLog log =
        tools::spoiler_log(*first, *second, imposed, {before.name, before.sha256}, {after.name, after.sha256}, roll);
    // As the tools' diff does for a roll told in full: run again, it must make this very game.
    if (imposed) log.roll_makes_this_game = tools::roll_makes_game(roll, *first, *imposed, *second);
    return PageReport{tools::spoiler_summary_text(log), tools::spoiler_text(log, false),
                      tools::galaxy_svg(*first, *second, {"before: " + before.name, "after: " + after.name}, imposed)};
}

PageRolls rolls_for_page(const std::vector<std::string>& args, const FileBytes& game,
                         const std::optional<FileBytes>& species, const std::vector<std::string>& where,
                         const std::string& sort, std::size_t limit) {
    tools::RollQuery query;
    for (const auto& text : where) {
        std::string error;
        const auto condition = tools::parse_condition(text, &error);
        if (!condition) return {error, {}, {}};
        query.where.push_back(*condition);
    }
    if (!sort.empty()) {
        const std::string column = sort.starts_with('-') ? sort.substr(1) : sort;
        const auto& columns = tools::roll_columns();
        if (std::none_of(columns.begin(), columns.end(), [&](const auto& c) { return c.name == column; }))
            return {column + " is not a column", {}, {}};
        query.sort = sort;
    }
    if (limit > 0) query.limit = limit;

    auto rows = tools::explore_rolls(args, {game, species ? *species : bundled_species(), std::nullopt});
    const auto shown = tools::select_rows(rows, query);
    return {{}, tools::rolls_json(shown, rows.size(), args).dump(), tools::count_line(shown.size(), rows.size())};
}

std::string code_for_page(int seed, const std::vector<std::string>& args, const std::string& game_sha256,
                          const std::optional<std::string>& species_sha256) {
    return tools::roll_code(seed, args, game_sha256, species_sha256.value_or(std::string(bundled_species_sha256())));
}

PageCode open_code_for_page(const std::string& text, const std::string& game_sha256,
                            const std::optional<std::string>& species_sha256) {
    const auto read = tools::read_roll_code(text);
    if (!read.code) return {read.error, 0, 0, {}};
    const std::string species = species_sha256.value_or(std::string(bundled_species_sha256()));
    if (const auto mismatch = tools::roll_code_mismatch(*read.code, game_sha256, species)) return {*mismatch, 0, 0, {}};
    return {{}, read.code->seed, tools::clock_for_seed(read.code->seed), read.code->letters};
}

std::string console_text(const std::vector<ConsoleEvent>& events) {
    std::string text;
    for (const auto& e : events) switch (e.kind) {
            case ConsoleEvent::Kind::printed:
                text += e.text;
                break;
            case ConsoleEvent::Kind::reported:
                text += e.text + "\n";
                break;
            case ConsoleEvent::Kind::waited:
                text += std::string(enter_mark) + "\n";
                break;
        }
    return text;
}

}  // namespace korvane::web
