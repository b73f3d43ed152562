#include "roll/rolls.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sstream>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

#include "files/files.h"
#include "hash/game_hash.h"
#include "log/spoiler_log.h"
#include "run/driver.h"
#include "seeds/seed.h"
#include "words/game_text.h"
#include "words/printable.h"

namespace korvane::tools {
namespace {

// The stop's own last line: what it says went wrong.
std::string stop_words(const MemoryRunResult& result) {
    std::string out = result.out;
    if (const auto at = out.rfind(fatal_text_no_newline); at != std::string::npos) out.resize(at);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
    }
    return lines.empty() ? std::string("stopped") : "stopped: " + lines.back();
}

const std::vector<Column> columns = {
    {"seed", "the seed, -999 to 999", true},
    {"clock", "a clock that gives it: the one roll --seed uses", true},
    {"ending", "complete, or the stop the run makes", false},
    {"players", "players in play", true},
    {"slots", "their slots", false},
    {"imposed", "how many of them have a species imposed", true},
    {"species", "the species imposed, SPECIES@SLOT (in the text table: SPECIES (slot N))", false},
    {"standout", "what stands out in the imposed races, by slot", false},
    {"orion", "the Orion plan the game shows: none, or renamed, new planet, asteroid, joined by +", false},
    {"monsters", "space monster ships removed", true},
    {"artifacts", "planets that gained artifacts", true},
    {"gems", "planets that gained gems", true},
    {"gold", "planets that gained gold", true},
    {"technologies", "technology applications taken out", true},
    {"nearest_rival", "distance from your home to the nearest rival home, in hundredths of the galaxy's span", true},
    {"rivals_near", "rival homes near yours: within the radius the spoiler log's start section tells", true},
    {"hash", "the first 12 digits of the SHA-256 of its save6.gam", false},
};

// A stopped roll's row cut to 100 columns, "..." where its words were cut:
// --csv and --json give them whole.
std::string within_width(std::string line) {
    constexpr std::size_t width = 100;
    if (line.size() <= width) return line;
    line.resize(width - 3);
    return line + "...";
}

std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (const char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A row of the JSON: every column, and the summary of a complete roll.
Json row_json(const RollRow& r) {
    Json row = Json::object();
    for (const auto& c : columns) {
        const Cell value = cell(r, c.name);
        row[std::string(c.name)] = value.number                                      ? Json(*value.number)
                                   : (c.numeric || (!r.facts && c.name != "ending")) ? Json(nullptr)
                                                                                     : Json(value.text);
    }
    row["summary"] = r.facts ? facts_json(*r.facts) : Json(nullptr);
    return row;
}

// Runs work(i, state) for every i below `count`, shared out among up to
// `threads` threads (the calling one among them), each with its own state
// from make_state(). The first failure stops the others and is thrown here.
template <class MakeState, class Work>
void share_out(std::size_t count, unsigned threads, const MakeState& make_state, const Work& work) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_guard;
    const auto take_work = [&] {
        try {
            auto state = make_state();
            for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i, state);
        } catch (...) {
            const std::lock_guard lock(failure_guard);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < std::min<std::size_t>(threads, count); ++t) helpers.emplace_back(take_work);
    take_work();
    for (auto& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

// A worker's namer, or none.
auto namer_of(const RollsWork& work) {
    return [namers = work.namers] { return namers ? namers() : std::unique_ptr<GameNamer>(); };
}

}  // namespace

RollRow explore_roll(const std::vector<std::string>& letters, int seed, const MemoryFiles& files,
                     const SaveGame& before, const Catalogue* species, GameNamer* name_game) {
    RollRow row;
    row.seed = seed;
    row.clock = clock_for_seed(seed);
    const MemoryRunResult result = run_in_memory(letters, row.clock, files);
    if (result.status != exit_complete || !result.output) {
        row.ending = stop_words(result);
        return row;
    }
    const auto after = game_from_bytes(*result.output);
    row.ending = "complete";
    row.facts = roll_facts(before, *after, species);
    if (name_game) row.hash = name_game->name(*result.output);
    return row;
}

void keep_freed_memory() {
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)kept;
#endif
}

unsigned usable_processors() {
#if defined(__linux__)
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) == 0) return std::max(1, CPU_COUNT(&usable));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<RollRow> explore_rolls(const std::vector<std::string>& letters, const MemoryFiles& files,
                                   const RollsWork& work) {
    keep_freed_memory();
    // A game that does not load stops every run before anything is compared.
    const std::optional<SaveGame> before = files.game ? game_from_bytes(*files.game) : std::nullopt;
    const std::optional<Catalogue> species = files.species ? catalogue_from_bytes(*files.species) : std::nullopt;
    const auto roll_of = [&](int seed, GameNamer* namer) {
        if (before) return explore_roll(letters, seed, files, *before, species ? &*species : nullptr, namer);
        RollRow row;
        row.seed = seed;
        row.clock = clock_for_seed(seed);
        row.ending = stop_words(run_in_memory(letters, row.clock, files));
        return row;
    };
    // Each roll is independent of the others and lands in its seed's place,
    // so the rows do not depend on which thread ran which roll.
    std::vector<RollRow> rows(std::min(work.count, roll_count));
    share_out(rows.size(), work.threads, namer_of(work), [&](std::size_t i, std::unique_ptr<GameNamer>& namer) {
        rows[i] = roll_of(lowest_seed + static_cast<int>(i), namer.get());
    });
    return rows;
}

void name_rows(const std::vector<RollRow*>& rows, const std::vector<std::string>& letters, const MemoryFiles& files,
               const RollsWork& work) {
    if (!work.namers) return;
    keep_freed_memory();
    share_out(rows.size(), work.threads, namer_of(work), [&](std::size_t i, std::unique_ptr<GameNamer>& namer) {
        RollRow& row = *rows[i];
        if (!row.facts) return;
        const auto game = run_in_memory(letters, row.clock, files).output;
        if (game) row.hash = namer->name(*game);
    });
}

const std::vector<Column>& roll_columns() { return columns; }

Cell cell(const RollRow& row, std::string_view column) {
    if (column == "seed") return {std::to_string(row.seed), row.seed};
    if (column == "clock") return {std::to_string(row.clock), row.clock};
    if (column == "ending") return {row.ending, std::nullopt};
    if (column == "hash") return {row.hash, std::nullopt};
    if (!row.facts) return {"", std::nullopt};
    const RollFacts& f = *row.facts;
    const auto count = [](long long n) { return Cell{std::to_string(n), n}; };
    if (column == "players") return count(static_cast<long long>(f.players.size()));
    if (column == "slots") return {slots_text(f), std::nullopt};
    if (column == "imposed") return count(f.imposed_count());
    if (column == "species") return {imposed_text(f), std::nullopt};
    if (column == "standout") return {standout_text(f), std::nullopt};
    if (column == "orion") return {f.orion.plan(), std::nullopt};
    if (column == "monsters") return count(f.monsters_removed);
    if (column == "artifacts") return count(f.artifacts_placed);
    if (column == "gems") return count(f.gems_placed);
    if (column == "gold") return count(f.gold_placed);
    if (column == "technologies") return count(f.technologies_removed);
    const PlayerFacts* you = !f.players.empty() && f.players.front().slot == 0 ? &f.players.front() : nullptr;
    if (column == "nearest_rival")
        return you && you->nearest_rival ? count(*you->nearest_rival) : Cell{"", std::nullopt};
    if (column == "rivals_near") return you ? count(you->rivals_near) : Cell{"", std::nullopt};
    return {"", std::nullopt};
}

std::string count_line(std::size_t shown, std::size_t total) {
    return with_commas(shown) + " of " + with_commas(total) + (total == 1 ? " roll" : " rolls") + "\n";
}

std::string rolls_text(const std::vector<RollRow*>& rows, std::size_t total) {
    std::ostringstream out;
    out << " seed  clock  players  imposed  orion              monsters  art  gems  gold  tech  rival  near  hash\n";
    for (const RollRow* r : rows) {
        const std::string lead = right_aligned(std::to_string(r->seed), 5) + right_aligned(std::to_string(r->clock), 7);
        if (!r->facts) {
            out << within_width(lead + "  " + printable(r->ending)) << "\n";
            continue;
        }
        const auto n = [&](std::string_view column, std::size_t width) {
            return right_aligned(cell(*r, column).text, width);
        };
        out << lead << n("players", 9) << n("imposed", 9) << "  " << padded(cell(*r, "orion").text, 17)
            << n("monsters", 10) << n("artifacts", 5) << n("gems", 6) << n("gold", 6) << n("technologies", 6)
            << n("nearest_rival", 7) << n("rivals_near", 6) << "  " << r->hash << "\n";
        // The species imposed, by name and slot, on lines of their own.
        if (r->facts->imposed_count() > 0)
            out << wrap_items("              ", {printable(imposed_words(*r->facts))}, 14) << "\n";
    }
    out << count_line(rows.size(), total);
    return out.str();
}

std::string rolls_csv(const std::vector<RollRow*>& rows) {
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i) out += std::string(i ? "," : "") + std::string(columns[i].name);
    out += "\n";
    for (const RollRow* r : rows) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            out += std::string(i ? "," : "") + csv_field(cell(*r, columns[i].name).text);
        out += "\n";
    }
    return out;
}

void write_rolls_json(const std::vector<RollRow*>& rows, std::size_t total, const std::vector<std::string>& letters,
                      const JsonLayout& layout, const std::function<void(std::string_view)>& write) {
    Json described = Json::array();
    for (const auto& c : columns) described.push_back({{"name", c.name}, {"about", c.about}, {"numeric", c.numeric}});
    Json document = Json::object();
    document["schema"] = "korvane-rolls";
    document["schema_version"] = rolls_schema_version;
    document["letters"] = letters;
    document["total"] = total;
    document["shown"] = rows.size();
    document["columns"] = std::move(described);
    document["rows"] = Json::array();
    // The rows come last: the document's text ends with their empty "[]",
    // into which each row's own text goes, laid out as the document's.
    const std::string around = document.dump(layout.indent);
    const std::size_t empty_rows = around.rfind("[]");
    if (rows.empty()) {
        write(around);
        return;
    }
    write(std::string_view(around).substr(0, empty_rows + 1));
    const bool lines = layout.indent >= 0;
    const std::string row_indent(lines ? 2 * static_cast<std::size_t>(layout.indent) : 0, ' ');
    const auto row_text = [&](std::size_t i) {
        const std::string alone = row_json(*rows[i]).dump(layout.indent);
        std::string text = i == 0 ? "" : ",";
        if (!lines) return text + alone;
        text.reserve(alone.size() + alone.size() / 8);
        text += "\n" + row_indent;
        // A JSON text has no line break within a string: each one is the
        // layout's, and takes the depth of the rows.
        for (std::size_t from = 0;;) {
            const std::size_t end = alone.find('\n', from);
            if (end == std::string::npos) return text.append(alone, from);
            text.append(alone, from, end + 1 - from).append(row_indent);
            from = end + 1;
        }
    };
    // A few rows a thread at a time, written in order as each batch is made.
    constexpr std::size_t rows_a_thread = 16;
    std::vector<std::string> batch(std::min(rows.size(), rows_a_thread * std::max(1u, layout.threads)));
    for (std::size_t first = 0; first < rows.size(); first += batch.size()) {
        const std::size_t count = std::min(batch.size(), rows.size() - first);
        share_out(
            count, layout.threads, [] { return 0; }, [&](std::size_t i, int&) { batch[i] = row_text(first + i); });
        for (std::size_t i = 0; i < count; ++i) write(batch[i]);
    }
    if (lines) write("\n" + std::string(static_cast<std::size_t>(layout.indent), ' '));
    write(std::string_view(around).substr(empty_rows + 1));
}

std::string rolls_json(const std::vector<RollRow*>& rows, std::size_t total, const std::vector<std::string>& letters,
                       const JsonLayout& layout) {
    std::string text;
    write_rolls_json(rows, total, letters, layout, [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace korvane::tools
