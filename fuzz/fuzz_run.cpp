// The fuzz target: one complete run in memory per input, checked, not only
// survived. The input (see fuzz_input.h) chooses the seed, the command line,
// the species catalogue and the saved game, starting from a generated
// start-of-game game that it then edits.
//
// Every run must end in one of two ways:
// - complete, status 0: save6.gam holds exactly 208,000 bytes, the sections
//   the run copies unchanged (colony records 11 to 250, ship records 101 to
//   500, the trailer) are the input's, and the banner was the last thing shown;
// - stopped, status 1: the last thing shown is one of the program's fatal
//   texts and save6.gam is byte for byte what it was (or still missing).
// Either way save5.gam and species.new are unchanged, no temporary file is
// left behind and no file is left open. A broken rule aborts with a message.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fields.h"
#include "fuzz_input.h"
#include "platform/memory_disk.h"
#include "platform/transcript_console.h"
#include "run/driver.h"
#include "run/usage.h"
#include "sample/generate.h"

namespace korvane::fuzz {
namespace {

using Bytes = MemoryDisk::Bytes;

constexpr std::array<SampleShape, 4> shapes = {{
    {36, 300, 60, 4},  // the generator's default
    {9, 9, 1, 3},      // the smallest game it makes, at the hard level
    {72, 360, 88, 4},  // every star and planet slot in use, the most ships
    {20, 120, 30, 2},  // a level that draws the difficulty warning
}};

// Generating a game costs more than a run: each one is made once.
const Bytes& sample_game(unsigned seed, unsigned shape) {
    static std::map<unsigned, Bytes> made;
    const unsigned key = seed * 16 + shape;
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, to_bytes(make_sample_game(seed, shapes[shape]))).first;
    return it->second;
}

const Bytes& sample_catalogue(unsigned seed) {
    static std::map<unsigned, Bytes> made;
    auto it = made.find(seed);
    if (it == made.end()) it = made.emplace(seed, to_bytes(make_sample_catalogue(seed))).first;
    return it->second;
}

// Text with every byte outside printable ASCII as \xNN.
std::string printable(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F) {
            out += ch;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

struct Scene;

// The run being checked, for the report of a broken rule.
struct Checked {
    const Scene* scene = nullptr;
    const MemoryDisk* disk = nullptr;
    const TranscriptConsole* console = nullptr;
    int status = -1;
};
Checked checked;

std::string describe(const Checked& run);

[[noreturn]] void broken(const char* rule, const std::string& detail) {
    const std::string about = checked.scene != nullptr ? describe(checked) : std::string();
    std::fprintf(stderr, "\nRULE BROKEN: %s\n%s\n%s\n", rule, printable(detail).c_str(), about.c_str());
    std::fflush(stderr);
    std::abort();
}

void require(bool holds, const char* rule, const std::string& detail = {}) {
    if (!holds) broken(rule, detail);
}

std::vector<std::string> split_arguments(const std::string& line) {
    std::vector<std::string> args;
    std::string word;
    for (const char c : line) {
        if (c == ' ') {
            args.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    args.push_back(word);
    return args;
}

// Writes `value` into `width` bytes at `at`, little-endian, within `file`.
void store(Bytes& file, std::size_t at, std::size_t width, std::uint32_t value) {
    for (std::size_t i = 0; i < width && at + i < file.size(); ++i)
        file[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

std::size_t field_position(const Field& field, std::size_t record, std::size_t element) {
    const Section& s = sections[field.section];
    return s.offset + (record % s.count) * s.record_size + field.offset + (element % field.elements) * field.width;
}

std::uint32_t chosen_value(InputReader& in, std::size_t width) {
    const std::uint8_t pick = in.u8();
    if (pick & 0x80) return width == 1 ? in.u8() : width == 2 ? in.u16() : in.u32();
    constexpr std::size_t n = std::size(interesting_values);
    return static_cast<std::uint32_t>(interesting_values[pick % n]);
}

// The files of one run, as the input builds them.
struct Scene {
    std::vector<std::string> args;
    std::int64_t clock = 0;
    int fail_at = 0;  // 0: no call fails
    int fail_error = 0;
    Bytes game, catalogue;
    std::optional<Bytes> old_output, stale;
};

void apply_edit(InputReader& in, Scene& scene) {
    switch (in.u8() % Op::op_count) {
        case Op::set_field: {
            const Field& f = game_fields[in.u8() % game_fields.size()];
            const std::size_t record = in.u16(), element = in.u8();
            store(scene.game, field_position(f, record, element), f.width, chosen_value(in, f.width));
            break;
        }
        case Op::flip_bit: {
            const Field& f = game_fields[in.u8() % game_fields.size()];
            const std::size_t record = in.u16(), element = in.u8();
            const unsigned bit = in.u8() % (8 * f.width);
            const std::size_t at = field_position(f, record, element) + bit / 8;
            if (at < scene.game.size()) scene.game[at] ^= static_cast<std::byte>(1u << (bit % 8));
            break;
        }
        case Op::fill_field: {
            const Field& f = game_fields[in.u8() % game_fields.size()];
            const std::size_t at = field_position(f, in.u16(), 0);
            const std::uint8_t fill = in.u8();
            const auto b = static_cast<std::byte>(fill == 0 ? 'A' : fill);
            for (std::size_t i = 0; i < f.width * f.elements && at + i < scene.game.size(); ++i) scene.game[at + i] = b;
            break;
        }
        case Op::poke: {
            const Section& s = sections[in.u8() % (sections.size() - 1)];
            const std::size_t record = in.u16() % s.count, at = in.u16() % s.record_size;
            const std::size_t pos = s.offset + record * s.record_size + at;
            const std::uint8_t value = in.u8();
            if (pos < scene.game.size()) scene.game[pos] = static_cast<std::byte>(value);
            break;
        }
        case Op::copy_record: {
            const Section& s = sections[in.u8() % (sections.size() - 1)];
            const std::size_t from = s.offset + (in.u16() % s.count) * s.record_size;
            const std::size_t to = s.offset + (in.u16() % s.count) * s.record_size;
            if (std::max(from, to) + s.record_size <= scene.game.size())
                std::memmove(scene.game.data() + to, scene.game.data() + from, s.record_size);
            break;
        }
        case Op::set_species: {
            const Field& f = species_fields[in.u8() % species_fields.size()];
            const std::size_t record = in.u8(), element = in.u8();
            store(scene.catalogue, field_position(f, record, element), f.width, chosen_value(in, f.width));
            break;
        }
        case Op::resize: {
            const std::uint8_t which = in.u8() % 3, how = in.u8() % 4;
            const std::size_t amount = in.u16();
            Bytes* file = which == 0   ? &scene.game
                          : which == 1 ? &scene.catalogue
                                       : (scene.old_output ? &*scene.old_output : nullptr);
            if (file == nullptr) break;
            // Off by one either way, cut to a length, or grown by a few bytes.
            const std::size_t size = file->size();
            const std::size_t to = how == 0   ? size - std::min<std::size_t>(size, 1 + amount % 4)
                                   : how == 1 ? size + 1 + amount % 4
                                   : how == 2 ? amount % (size + 1)
                                              : size + amount % 1024;
            file->resize(to, std::byte{0x5A});
            break;
        }
        default:
            break;
    }
}

Scene build_scene(InputReader& in) {
    Scene scene;
    const std::uint8_t choices = in.u8();
    scene.clock = in.u16();
    if (choices & Choice::failing_call) {
        scene.fail_at = in.u16();
        scene.fail_error = fault_errors[in.u8() % std::size(fault_errors)];
    }
    std::string line;
    for (int n = in.u8() % 32; n > 0; --n) line += static_cast<char>(in.u8());
    scene.args = split_arguments(line);
    const unsigned seed = choices & Choice::sample_seed_mask;
    scene.game = sample_game(seed, (choices & Choice::sample_shape_mask) >> Choice::sample_shape_shift);
    scene.catalogue = sample_catalogue(seed);
    if (choices & Choice::old_output) scene.old_output = Bytes(100 + seed, std::byte{0x0D});
    if (choices & Choice::stale_temporary) scene.stale = Bytes(7, std::byte{0x0E});
    for (int edits = 0; !in.done() && edits < 64; ++edits) apply_edit(in, scene);
    return scene;
}

bool same_range(const Bytes& a, const Bytes& b, std::size_t from, std::size_t to) {
    return to <= from || std::memcmp(a.data() + from, b.data() + from, to - from) == 0;
}

// The name of the call made to fail, when the run got that far.
std::string failed_call(const Scene& scene, const MemoryDisk& disk) {
    if (scene.fail_at <= 0 || scene.fail_at > disk.calls()) return {};
    return disk.call_log()[static_cast<std::size_t>(scene.fail_at - 1)];
}

bool same(const Bytes& a, const Bytes& b) { return a.size() == b.size() && same_range(a, b, 0, a.size()); }

// The file of that name holds these bytes; `expected` nothing: there is no such file.
bool holds(const MemoryDisk& disk, std::string_view name, const std::optional<Bytes>& expected) {
    const auto it = disk.files.find(std::string(name));
    if (it == disk.files.end()) return !expected;
    return expected && same(it->second, *expected);
}

void check_complete(const Scene& scene, const MemoryDisk& disk, const TranscriptConsole& console) {
    require(console.transcript.ends_with(std::string(banner) + "[wait]"), "a complete run ends with the banner",
            console.transcript);
    const auto out = disk.files.find(std::string(output_file));
    require(out != disk.files.end(), "a complete run leaves save6.gam");
    const Bytes& output = out->second;
    require(output.size() == save_file_size, "save6.gam holds exactly 208,000 bytes", std::to_string(output.size()));
    require(scene.game.size() >= save_file_size, "a complete run had the whole saved game to read");
    const std::size_t colony_tail = colonies_offset + held_colony_count * colony_record_size;
    require(same_range(scene.game, output, colony_tail, planet_n_offset), "colony records 11 to 250 are copied");
    require(same_range(scene.game, output, ships_offset + held_ship_count * ship_record_size, save_file_size),
            "ship records 101 to 500 and the trailer are copied");
    // A call that fails must stop the run, unless it found a temporary name
    // taken, and the run took the next, or it found no save6.gam to replace,
    // or it was the directory's listing, without which names are taken as
    // written.
    if (const std::string call = failed_call(scene, disk); !call.empty())
        require((call == "create_new" && scene.fail_error == EEXIST) ||
                    (call == "status_of" && scene.fail_error == ENOENT) || call == "list",
                "a failed call stops the run", call);
}

// Asked for help or the version: the text alone, no wait, and no file touched.
void check_answered(const Scene& scene, const MemoryDisk& disk, const TranscriptConsole& console,
                    const std::string& text) {
    require(console.transcript == text, "--help and --version print their text and nothing else", console.transcript);
    require(disk.calls() == 0, "--help and --version open no file", std::to_string(disk.calls()));
    require(holds(disk, output_file, scene.old_output), "--help and --version leave save6.gam as it was");
}

void check_stopped(const Scene& scene, const MemoryDisk& disk, const TranscriptConsole& console) {
    // The directory's sync comes after the rename: the new file is in place,
    // and the run says so.
    if (failed_call(scene, disk) == "sync_directory") {
        const auto out = disk.files.find(std::string(output_file));
        require(out != disk.files.end() && out->second.size() == save_file_size,
                "a failed sync of the directory leaves the new save6.gam whole");
        require(console.transcript.ends_with(written_not_durable(output_file) + "[wait]"),
                "a failed sync of the directory ends by saying the game is written", console.transcript);
        return;
    }
    require(console.transcript.ends_with(std::string(fatal_text) + "[wait]") ||
                console.transcript.ends_with(std::string(fatal_text_no_newline) + "[wait]"),
            "a stopped run ends with a fatal text", console.transcript);
    require(holds(disk, output_file, scene.old_output),
            scene.old_output ? "a stop leaves the old save6.gam whole" : "a stop creates no save6.gam");
}

// The run as a broken rule reports it: its choices, the failing call, the
// files left and the end of what it showed.
std::string describe(const Checked& run) {
    const Scene& scene = *run.scene;
    const MemoryDisk& disk = *run.disk;
    std::string text =
        "status " + std::to_string(run.status) + ", clock " + std::to_string(scene.clock) + ", arguments:";
    for (const auto& a : scene.args) text += " [" + printable(a) + "]";
    text += "\nfailing call " + std::to_string(scene.fail_at) + " of " + std::to_string(disk.calls()) + " with error " +
            std::to_string(scene.fail_error);
    if (const std::string call = failed_call(scene, disk); !call.empty()) text += " (" + call + ")";
    text += "\nfiles after the run:";
    for (const auto& [name, bytes] : disk.files) text += " " + name + " (" + std::to_string(bytes.size()) + ")";
    const std::string& shown = run.console->transcript;
    text += "\nshown (the end): " + printable(shown.substr(shown.size() > 600 ? shown.size() - 600 : 0));
    return text;
}

// A temporary file left by a killed run under the first name this run tries.
constexpr std::string_view stale_name = "save6.gam.4242.tmp";

void run_scene(const Scene& scene) {
    MemoryDisk disk;
    disk.files[std::string(input_file)] = scene.game;
    disk.files["species.new"] = scene.catalogue;
    if (scene.old_output) disk.files[std::string(output_file)] = *scene.old_output;
    if (scene.stale) disk.files[std::string(stale_name)] = *scene.stale;
    const std::size_t files_before = disk.files.size();
    if (scene.fail_at > 0) disk.fail_call(scene.fail_at, scene.fail_error);

    TranscriptConsole console;
    Environment env{console, disk, [&scene] { return scene.clock; }};
    const int status = run(scene.args, env);

    checked = {&scene, &disk, &console, status};
    require(status == exit_complete || status == exit_stopped, "the status is 0 or 1", std::to_string(status));
    require(!disk.any_open(), "no file is left open");
    require(holds(disk, input_file, scene.game), "save5.gam is never changed");
    require(holds(disk, "species.new", scene.catalogue), "species.new is never changed");
    // The one file a run cannot clean up: its temporary file, when the removal
    // itself is the call that fails (after a stop for another reason).
    const bool removal_failed = failed_call(scene, disk) == "remove";
    if (scene.stale || !removal_failed)
        require(holds(disk, stale_name, scene.stale), "a stale temporary file is left alone");
    // Nothing but save6.gam may differ from the files the run was given.
    auto others = [](std::size_t files, bool with_output) { return static_cast<long>(files) - (with_output ? 1 : 0); };
    const long left = others(disk.files.size(), disk.files.contains(std::string(output_file))) -
                      others(files_before, scene.old_output.has_value());
    require(left == (removal_failed ? 1 : 0), "no temporary file is left behind", std::to_string(left));
    if (const auto answer = usage_or_version(scene.args); answer && status == exit_complete)
        check_answered(scene, disk, console, *answer);
    else if (status == exit_complete)
        check_complete(scene, disk, console);
    else
        check_stopped(scene, disk, console);
    checked = {};
}

}  // namespace
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvane::fuzz::InputReader in({data, size});
    korvane::fuzz::run_scene(korvane::fuzz::build_scene(in));
    return 0;
}
