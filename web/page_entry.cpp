// The page's way into the program, seen from JavaScript: `roll` runs it and
// `report` tells what the game it made holds. Nothing here rewrites anything:
// the run is the program's own.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "page_bytes.h"
#include "page_roll.h"
#include "roll/rolls.h"
#include "run/usage.h"
#include "savegame/layout.h"
#include "seeds/repeat.h"
#include "seeds/roll_code.h"
#include "seeds/seed.h"
#include "state/settings.h"

namespace {

using emscripten::val;
using korvane::FileBytes;
using korvane::web::bytes_of;

std::optional<FileBytes> optional_bytes_of(const val& array) {
    if (array.isNull() || array.isUndefined()) return std::nullopt;
    return bytes_of(array);
}

std::optional<std::string> optional_text_of(const val& text) {
    if (text.isNull() || text.isUndefined()) return std::nullopt;
    return text.as<std::string>();
}

// The page hands over whole seconds it has checked.
std::int64_t clock_of(double seconds) { return static_cast<std::int64_t>(std::trunc(seconds)); }

// The game the latest roll made, kept for the view of it that roll gives.
FileBytes made_game;

// args: an array of strings; game: a Uint8Array; species: a Uint8Array, or
// null for the bundled catalogue. The result's output is null, or the game
// made as a view of the module's memory, good until the next call into
// Korvane: a caller copies it (output.slice()) to keep it, and may read it
// in place until then, with no copy made.
val roll(const val& args, double clock, const val& game, const val& species) {
    auto roll = korvane::web::roll_for_page(emscripten::vecFromJSArray<std::string>(args), clock_of(clock),
                                            bytes_of(game), optional_bytes_of(species));
    val result = val::object();
    result.set("status", roll.run.status);
    result.set("console", korvane::web::console_text(roll.run.events));
    result.set("seed", roll.seed);
    result.set("repeat", roll.repeat);
    result.set("advice", roll.advice);
    // Last: nothing after it may grow the memory the view is of.
    made_game = roll.made() ? std::move(*roll.run.output) : FileBytes{};
    result.set("output", roll.made() ? korvane::web::view_of(made_game) : val::null());
    return result;
}

// before, after: {name, sha256, bytes}; the rest as for roll, and
// speciesSha256 as for rollCode ("" when there is no digest). Null when
// either is not a whole saved game.
val report(const val& before, const val& after, const val& species, const val& args, double clock,
           const val& species_sha256) {
    const FileBytes before_bytes = bytes_of(before["bytes"]), after_bytes = bytes_of(after["bytes"]);
    const auto report = korvane::web::report_for_page(
        {before["name"].as<std::string>(), before["sha256"].as<std::string>(), &before_bytes},
        {after["name"].as<std::string>(), after["sha256"].as<std::string>(), &after_bytes}, optional_bytes_of(species),
        emscripten::vecFromJSArray<std::string>(args), clock_of(clock), optional_text_of(species_sha256));
    if (!report) return val::null();
    val result = val::object();
    result.set("summary", report->summary);
    result.set("log", report->log);
    result.set("map", report->map_svg);
    result.set("code", report->code);
    return result;
}

// Every roll, made a piece at a time: rollsStart with args, game and
// species as for roll, and seeds, an array of seeds in ascending order or
// null for all; rollsAdvance(count) makes the next rolls and gives how many
// are made of rollsToMake(); rollsSelect(where, sort, limit) with where
// an array of conditions, sort a column or "", limit 0 for all. rollsCheck
// refuses a query before any roll is made. rollsSelect's answer holds each
// row's key, its cell in the column sorted by, for rollsMerge.
std::unique_ptr<korvane::web::RollsInProgress> rolls_in_progress;

// A row's cell as JavaScript holds it: {text, number}, number null for none.
val cell_value(const korvane::tools::Cell& cell) {
    val value = val::object();
    value.set("text", cell.text);
    value.set("number", cell.number ? val(static_cast<double>(*cell.number)) : val::null());
    return value;
}

korvane::tools::Cell cell_of(const val& value) {
    const val number = value["number"];
    return {value["text"].as<std::string>(),
            number.isNull() ? std::nullopt : std::optional<long long>(static_cast<long long>(number.as<double>()))};
}

val rolls_of(const korvane::web::PageRolls& rolls) {
    val result = val::object();
    result.set("error", rolls.error);
    result.set("json", rolls.json);
    result.set("count", rolls.count);
    val keys = val::array();
    for (const auto& key : rolls.keys) keys.call<void>("push", cell_value(key));
    result.set("keys", keys);
    return result;
}

// The roll code of a roll: seed and args as for roll; gameSha256 and
// speciesSha256 (null for the bundled catalogue) of the files' first 208,000
// and 1,420 bytes.
std::string roll_code(int seed, const val& args, const std::string& game_sha256, const val& species_sha256) {
    return korvane::web::code_for_page(seed, emscripten::vecFromJSArray<std::string>(args), game_sha256,
                                       optional_text_of(species_sha256));
}

// A roll code on the files chosen: {error} when it cannot be rolled on them,
// else {error: "", seed, clock, args}.
val open_roll_code(const std::string& text, const std::string& game_sha256, const val& species_sha256) {
    const auto code = korvane::web::open_code_for_page(text, game_sha256, optional_text_of(species_sha256));
    val result = val::object();
    result.set("error", code.error);
    if (!code.error.empty()) return result;
    result.set("seed", code.seed);
    result.set("clock", static_cast<double>(code.clock));
    val args = val::array();
    for (const auto& word : code.letters) args.call<void>("push", word);
    result.set("args", args);
    return result;
}

std::optional<korvane::tools::RollQuery> query_of(const val& where, const std::string& sort, double limit,
                                                  std::string* error) {
    return korvane::web::page_query(emscripten::vecFromJSArray<std::string>(where), sort,
                                    limit > 0 ? static_cast<std::size_t>(limit) : 0, error);
}

std::string rolls_check(const val& where, const std::string& sort, double limit) {
    std::string error;
    query_of(where, sort, limit, &error);
    return error;
}

// How many rolls, from the lowest seed, the query needs made: when nothing
// picks or orders the rows, only those shown (all of them for a query
// rollsCheck refuses, which the rolls then refuse).
double rolls_needed(const val& where, const std::string& sort, double limit) {
    std::string error;
    const auto query = query_of(where, sort, limit, &error);
    return static_cast<double>(query ? korvane::tools::rolls_needed(*query).count : korvane::web::roll_count);
}

void rolls_start(const val& args, const val& game, const val& species, const val& seeds) {
    rolls_in_progress = std::make_unique<korvane::web::RollsInProgress>(
        emscripten::vecFromJSArray<std::string>(args), bytes_of(game), optional_bytes_of(species),
        seeds.isNull() ? korvane::web::RollsInProgress::every_seed() : emscripten::vecFromJSArray<int>(seeds));
}

double rolls_to_make() { return static_cast<double>(rolls_in_progress->to_make()); }

double rolls_advance(double count) {
    return static_cast<double>(rolls_in_progress->advance(static_cast<std::size_t>(count)));
}

val rolls_select(const val& where, const std::string& sort, double limit) {
    std::string error;
    const auto query = query_of(where, sort, limit, &error);
    if (!query) return rolls_of({error, {}, {}, {}});
    const auto rolls = rolls_in_progress->select(*query);
    rolls_in_progress.reset();
    return rolls_of(rolls);
}

// The rows selected from all the rolls, from those selected from each share
// of the seeds: shares, an array of {seeds, keys}, the seeds of the rows
// rollsSelect gave for a share and its keys; where, sort and limit as for
// rollsSelect. Gives {error, rows, count}, rows an array of [share, row].
val rolls_merge(const val& shares, const val& where, const std::string& sort, double limit) {
    val result = val::object();
    std::string error;
    const auto query = query_of(where, sort, limit, &error);
    std::vector<korvane::web::SharedRows> parts;
    for (const val& share : emscripten::vecFromJSArray<val>(shares)) {
        std::vector<korvane::tools::Cell> keys;
        for (const val& key : emscripten::vecFromJSArray<val>(share["keys"])) keys.push_back(cell_of(key));
        parts.push_back({emscripten::vecFromJSArray<int>(share["seeds"]), std::move(keys)});
    }
    const auto merged = query ? korvane::web::merge_rows(parts, *query) : korvane::web::MergedRows{error, {}, {}};
    result.set("error", merged.error);
    val rows = val::array();
    for (const auto& [share, row] : merged.rows) {
        val place = val::array();
        place.call<void>("push", static_cast<double>(share));
        place.call<void>("push", static_cast<double>(row));
        rows.call<void>("push", place);
    }
    result.set("rows", rows);
    result.set("count", merged.count);
    return result;
}

// The arguments (an array of strings) as korvane reads them: {counted, the
// letters that change something, upper case; deltas, {S, C, M} each the
// step its letter sets or null; ignored, for each argument the characters
// that mean nothing; command, the command line that gives these arguments;
// answered, "--help" or "--version" when korvane answers that and rolls
// nothing, else null}.
val read_letters(const val& args) {
    const auto words = emscripten::vecFromJSArray<std::string>(args);
    const auto reading = korvane::read_letters(words);
    val result = val::object();
    result.set("counted", reading.counted);
    val deltas = val::object();
    for (std::size_t i = 0; i < korvane::delta_letters.size(); ++i)
        deltas.set(std::string(1, korvane::delta_letters[i]),
                   reading.deltas[i] ? val(*reading.deltas[i]) : val::null());
    result.set("deltas", deltas);
    val ignored = val::array();
    for (const auto& characters : reading.ignored) ignored.call<void>("push", characters);
    result.set("ignored", ignored);
    result.set("command", korvane::tools::korvane_command(words));
    const auto answered = korvane::answered_word(words);
    result.set("answered", answered ? val(*answered) : val::null());
    return result;
}

// The clock `korvane-tools roll --seed` uses; the page checks the seed first.
double clock_for_seed(double seed) {
    return static_cast<double>(korvane::tools::clock_for_seed(static_cast<int>(seed)));
}

// The columns of the rows: [{name, about, numeric}].
val roll_columns() {
    val columns = val::array();
    for (const auto& c : korvane::tools::roll_columns()) {
        val column = val::object();
        column.set("name", std::string(c.name));
        column.set("about", std::string(c.about));
        column.set("numeric", c.numeric);
        columns.call<void>("push", column);
    }
    return columns;
}

}  // namespace

EMSCRIPTEN_BINDINGS(korvane_page) {
    emscripten::function("roll", &roll);
    emscripten::function("report", &report);
    emscripten::function("rollsCheck", &rolls_check);
    emscripten::function("rollsNeeded", &rolls_needed);
    emscripten::function("rollsStart", &rolls_start);
    emscripten::function("rollsAdvance", &rolls_advance);
    emscripten::function("rollsToMake", &rolls_to_make);
    emscripten::function("rollsSelect", &rolls_select);
    emscripten::function("rollsMerge", &rolls_merge);
    emscripten::function("rollColumns", &roll_columns);
    emscripten::function("rollCode", &roll_code);
    emscripten::function("openRollCode", &open_roll_code);
    emscripten::function("readLetters", &read_letters);
    // How much of a chosen file a run reads: the page hands over no more.
    emscripten::constant("gameBytes", korvane::save_file_size);
    emscripten::constant("speciesBytes", korvane::species_file_size);
    emscripten::constant("rollCount", korvane::web::roll_count);
    emscripten::constant("lowestSeed", korvane::tools::lowest_seed);
    emscripten::constant("highestSeed", korvane::tools::highest_seed);
    emscripten::function("clockForSeed", &clock_for_seed);
}
