#include "roll/rolls.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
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

// Makes text(i, state) for every i below `count` on up to `threads` threads
// (the calling one among them), each with its own state from make_state(),
// and hands each text to `write` in the order of i as soon as it and those
// before it are made: the thread that makes the text the output waits for
// writes it, and those after it that are made. The first failure, a text's
// or a write's, stops the others and is thrown here; nothing after it is
// written.
template <class MakeState, class Text>
void write_in_order(std::size_t count, unsigned threads, const MakeState& make_state, const Text& text,
                    const std::function<void(std::string_view)>& write) {
    if (threads <= 1 || count <= 1) {
        auto state = make_state();
        for (std::size_t i = 0; i < count; ++i) write(text(i, state));
        return;
    }
    const std::size_t most_ahead = rows_ahead_a_thread * threads;
    // A text goes from its maker to the output through its slot and its
    // flag; one thread at a time writes (`writing`). Whoever gives up the
    // writing looks again for a text made meanwhile, whose maker found the
    // writing taken: one of the two always sees the other, as every atomic
    // here is sequentially consistent. A maker too far ahead of the output
    // says so (makers_waiting) before it looks at `written` again, and a
    // writer looks for such makers after it has moved `written` on.
    std::vector<std::string> texts(count);
    const auto made = std::make_unique<std::atomic<bool>[]>(count);
    std::atomic<std::size_t> next{0}, written{0}, makers_waiting{0};
    std::atomic<bool> writing{false}, stopped{false};
    std::mutex guard;
    std::condition_variable output_moved;
    std::exception_ptr failure;
    const auto fail = [&] {
        const std::lock_guard lock(guard);
        if (!failure) failure = std::current_exception();
        stopped = true;
        output_moved.notify_all();
    };
    const auto write_made = [&] {
        while (!stopped && written < count && made[written] && !writing.exchange(true)) {
            for (std::size_t i; !stopped && (i = written) < count && made[i];) {
                write(texts[i]);
                std::string().swap(texts[i]);
                ++written;
            }
            writing = false;
            // The waiting makers are woken once for all the texts just written.
            if (makers_waiting > 0) {
                const std::lock_guard lock(guard);
                output_moved.notify_all();
            }
        }
    };
    const auto make_texts = [&] {
        try {
            auto state = make_state();
            for (std::size_t i; !stopped && (i = next.fetch_add(1)) < count;) {
                if (i >= written + most_ahead) {
                    std::unique_lock lock(guard);
                    ++makers_waiting;
                    output_moved.wait(lock, [&] { return stopped || i < written + most_ahead; });
                    --makers_waiting;
                    if (stopped) return;
                }
                texts[i] = text(i, state);
                made[i] = true;
                write_made();
            }
        } catch (...) {
            fail();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < std::min<std::size_t>(threads, count); ++t) helpers.emplace_back(make_texts);
    make_texts();
    for (auto& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

// What every roll of one game reads, loaded once: the game (a game that does
// not load stops every run before anything is compared) and the catalogue.
class GameRolls {
public:
    GameRolls(const std::vector<std::string>& letters, const MemoryFiles& files)
        : letters_(letters),
          files_(files),
          before_(files.game ? game_from_bytes(*files.game) : std::nullopt),
          species_(files.species ? catalogue_from_bytes(*files.species) : std::nullopt) {}

    RollRow roll(int seed, GameNamer* namer) const {
        if (before_) return explore_roll(letters_, seed, files_, *before_, species_ ? &*species_ : nullptr, namer);
        RollRow row;
        row.seed = seed;
        row.clock = clock_for_seed(seed);
        row.ending = stop_words(run_in_memory(letters_, row.clock, files_));
        return row;
    }

private:
    const std::vector<std::string>& letters_;
    const MemoryFiles& files_;
    std::optional<SaveGame> before_;
    std::optional<Catalogue> species_;
};

// The rows' document without its rows: its text before the first row and
// after the last, laid out as Json::dump(indent) lays out the whole.
struct RowsDocument {
    std::string head, tail;
};
RowsDocument rows_document(std::size_t shown, std::size_t total, const std::vector<std::string>& letters, int indent) {
    Json::array_t described;
    for (const auto& c : columns)
        described.push_back(json_object(json_member("name", std::string(c.name)),
                                        json_member("about", std::string(c.about)), json_member("numeric", c.numeric)));
    const Json document =
        json_object(json_member("schema", "korvane-rolls"), json_member("schema_version", rolls_schema_version),
                    json_member("letters", letters), json_member("total", total), json_member("shown", shown),
                    json_member("columns", std::move(described)), json_member("rows", Json::array()));
    // The rows come last: the document's text ends with their empty "[]".
    const std::string around = document.dump(indent);
    if (shown == 0) return {around, ""};
    const std::size_t inside = around.rfind("[]") + 1;
    const std::string closing = indent >= 0 ? "\n" + std::string(static_cast<std::size_t>(indent), ' ') : "";
    return {around.substr(0, inside), closing + around.substr(inside)};
}

// A row's text in the document: after a comma but for the first, and in a
// layout with lines on a line of its own at the depth of the rows, as the
// document's dump would reach it.
std::string row_text(const RollRow& row, bool first, int indent) {
    std::string text = first ? "" : ",";
    const bool lines = indent >= 0;
    const auto step = static_cast<unsigned>(lines ? indent : 0);
    if (lines) text.append("\n").append(2 * step, ' ');
    nlohmann::detail::serializer<Json> out(nlohmann::detail::output_adapter<char>(text), ' ',
                                           nlohmann::detail::error_handler_t::strict);
    out.dump(row_json(row), lines, false, step, 2 * step);
    return text;
}

// The document around the rows, each row's text(i, state) written in order
// between them.
template <class MakeState, class Text>
void write_document(std::size_t shown, std::size_t total, const std::vector<std::string>& letters, int indent,
                    unsigned threads, const MakeState& make_state, const Text& text,
                    const std::function<void(std::string_view)>& write) {
    const RowsDocument document = rows_document(shown, total, letters, indent);
    write(document.head);
    write_in_order(shown, threads, make_state, text, write);
    if (!document.tail.empty()) write(document.tail);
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
    const GameRolls game(letters, files);
    // Each roll is independent of the others and lands in its seed's place,
    // so the rows do not depend on which thread ran which roll.
    std::vector<RollRow> rows(std::min(work.count, roll_count));
    share_out(rows.size(), work.threads, namer_of(work), [&](std::size_t i, std::unique_ptr<GameNamer>& namer) {
        rows[i] = game.roll(lowest_seed + static_cast<int>(i), namer.get());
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

Json row_json(const RollRow& r) {
    Json::object_t row;
    row.reserve(columns.size() + 1);
    for (const auto& c : columns) {
        Cell value = cell(r, c.name);
        row.emplace_back(c.name, value.number                                      ? Json(*value.number)
                                 : (c.numeric || (!r.facts && c.name != "ending")) ? Json(nullptr)
                                                                                   : Json(std::move(value.text)));
    }
    row.emplace_back("summary", r.facts ? facts_json(*r.facts) : Json(nullptr));
    return Json(std::move(row));
}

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
    write_document(
        rows.size(), total, letters, layout.indent, layout.threads, [] { return 0; },
        [&](std::size_t i, int&) { return row_text(*rows[i], i == 0, layout.indent); }, write);
}

void write_rolls_json_as_made(const std::vector<std::string>& letters, const MemoryFiles& files, const RollsWork& work,
                              int indent, const std::function<void(std::string_view)>& write) {
    keep_freed_memory();
    const GameRolls game(letters, files);
    write_document(
        std::min(work.count, roll_count), roll_count, letters, indent, work.threads, namer_of(work),
        [&](std::size_t i, std::unique_ptr<GameNamer>& namer) {
            return row_text(game.roll(lowest_seed + static_cast<int>(i), namer.get()), i == 0, indent);
        },
        write);
}

std::string rolls_json(const std::vector<RollRow*>& rows, std::size_t total, const std::vector<std::string>& letters,
                       const JsonLayout& layout) {
    std::string text;
    write_rolls_json(rows, total, letters, layout, [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace korvane::tools
