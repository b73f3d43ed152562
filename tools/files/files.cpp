#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "catalogue/bundled_catalogue.h"
#include "catalogue/species_json.h"
#include "platform/directory_names.h"
#include "platform/process_guard.h"
#include "platform/replacing_file.h"
#include "run/driver.h"
#include "sample/generate.h"
#include "words/game_text.h"
#include "words/printable.h"

namespace korvane::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view standard_input = "standard input";

[[noreturn]] void fail(const fs::path& path, const std::string& what) {
    throw ToolError(input_name(path) + ": " + what);
}

// The name a path has on the disk: paths are named from the current
// directory, as the command line gives them.
std::string on_disk(const fs::path& path) { return path.string(); }

// korvane's inputs, in any letter case.
bool is_run_input_name(const std::string& leaf) {
    return equal_ignoring_case(leaf, input_file) || equal_ignoring_case(leaf, species_file);
}

// A standard descriptor closed at start holds the null device: what is
// written there would be lost and reading it finds nothing, so it is
// refused. `path` is the name given for it, or - (said plainly).
void refuse_closed(int descriptor, const fs::path& path) {
    if (!closed_at_start(descriptor)) return;
    constexpr std::string_view names[] = {"standard input", "standard output", "standard error"};
    const std::string what = std::string(names[descriptor]) + " is closed";
    if (path == standard_stream) throw ToolError(what);
    fail(path, what);
}

// What the tools say of an input that was not opened.
std::string refusal_text(const InputRefusal& refused) {
    switch (refused.reason) {
        case InputRefusal::Reason::cannot_open:
            return "cannot open: " + refused.error;
        case InputRefusal::Reason::cannot_status:
            return "cannot read: " + refused.error;
        case InputRefusal::Reason::not_regular:
            break;
    }
    return "is " + std::string(kind_name(refused.kind)) + "; only regular files are read";
}

}  // namespace

std::string input_name(const fs::path& path) {
    return path == standard_stream ? std::string(standard_input) : printable(path.string());
}

std::string input_file_name(const fs::path& path) {
    return path == standard_stream ? std::string(standard_input) : path.filename().string();
}

// ---- What the command reads ---------------------------------------------------

void CommandFiles::remember(const fs::path& path, std::optional<FileIdentity> identity, bool game) {
    read_.push_back({path, identity, game});
}

// The file of an open descriptor, told by the system (fstat), when it is a
// regular file: only such a file is written over. A terminal, a pipe or a
// device is none, though standard input and output may both be the same
// one (a terminal; on Windows every pipe and console tells the same
// identity), as `cat` holds. None too when the descriptor cannot be had,
// which its write then reports.
std::optional<FileIdentity> CommandFiles::descriptor_file(int descriptor, const std::string& shown) {
    const auto status = descriptor_status(disk_, descriptor);
    if (!status) return std::nullopt;
    if (!*status) throw ToolError(shown + ": cannot look up: " + status->error_text());
    if ((*status)->kind != FileKind::regular) return std::nullopt;
    return (*status)->identity;
}

// Up to `limit` bytes of standard input, through the disk's descriptor; its
// file, as the system tells it, is remembered as read.
InputBytes CommandFiles::read_standard_input(std::size_t limit) {
    refuse_closed(0, standard_stream);
    const auto file = disk_.open_descriptor(0);
    if (!file) fail(standard_stream, "cannot read: " + file.error_text());
    InputBytes input;
    input.bytes.resize(limit);
    const auto got = disk_.read_up_to(*file, input.bytes);
    const auto status = got ? disk_.status(*file) : Result<FileStatus>(DiskError{got.error()});
    disk_.close(*file);
    if (!got) fail(standard_stream, "cannot read: " + got.error_text());
    if (!status) throw ToolError(std::string(standard_input) + ": cannot look up: " + status.error_text());
    input.bytes.resize(*got);
    remember(standard_stream, status->identity, false);
    return input;
}

InputBytes CommandFiles::read_input(const fs::path& path, std::size_t limit) {
    if (path == standard_stream) return read_standard_input(limit);
    // The program's own way in: opened without waiting, the kind told by the system.
    const std::string name = on_disk(path);
    if (const auto descriptor = disk_.descriptor_named(name)) refuse_closed(*descriptor, path);
    auto opened = open_regular_file(disk_, name);
    if (const auto* refused = std::get_if<InputRefusal>(&opened)) fail(path, refusal_text(*refused));
    const auto [file, status] = std::get<OpenInput>(opened);
    remember(path, status.identity, false);
    InputBytes input{std::vector<std::byte>(static_cast<std::size_t>(std::min<std::uint64_t>(limit, status.size))),
                     status.size};
    const auto read = disk_.read(file, input.bytes);
    disk_.close(file);
    if (!read) {
        if (read.error() != 0) fail(path, "cannot read: " + read.error_text());
        fail(path, "ended before the " + with_commas(status.size) + " bytes the system told");
    }
    return input;
}

std::string too_long_text(std::optional<std::uint64_t> size, std::size_t limit) {
    return (size ? with_commas(*size) + " bytes" : std::string("more than ") + with_commas(limit) + " bytes") +
           "; at most " + with_commas(limit) + " are read";
}

std::vector<std::byte> CommandFiles::read_file(const fs::path& path, std::size_t limit) {
    // One byte more than allowed tells a file that is too long.
    InputBytes input = read_input(path, limit + 1);
    const std::uint64_t size = input.size.value_or(input.bytes.size());
    if (size > limit) fail(path, too_long_text(input.size, limit));
    return std::move(input.bytes);
}

std::string CommandFiles::read_text(const fs::path& path, std::size_t limit) {
    const auto bytes = read_file(path, limit);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

SaveGame CommandFiles::load_game(const fs::path& path) {
    const InputBytes input = read_input(path, save_file_size);
    if (path != standard_stream) read_.back().game = true;
    auto game = game_from_bytes(input.bytes);
    if (!game) fail(path, with_commas(input.bytes.size()) + " bytes; a saved game has " + with_commas(save_file_size));
    return *game;
}

Catalogue CommandFiles::load_catalogue(const fs::path& path, std::size_t* extra) {
    // One byte more tells standard input that holds more than a catalogue.
    const InputBytes input = read_input(path, species_file_size + 1);
    auto catalogue = catalogue_from_bytes(input.bytes);
    if (!catalogue)
        fail(path, with_commas(input.bytes.size()) + " bytes; a species catalogue has " +
                       with_commas(species_file_size) + " (20 records of 71 bytes)");
    if (extra) *extra = static_cast<std::size_t>(input.size.value_or(input.bytes.size()) - species_file_size);
    return *catalogue;
}

bool CommandFiles::exists(const fs::path& path) {
    const auto status = disk_.status_of(on_disk(path));
    if (status) return true;
    if (status.error() == ENOENT) return false;
    fail(path, "cannot look up: " + status.error_text());
}

void CommandFiles::require_directory(const fs::path& path) {
    const auto status = disk_.status_of(on_disk(path));
    if (!status && status.error() != ENOENT && status.error() != ENOTDIR)
        fail(path, "cannot look up: " + status.error_text());
    if (!status || status->kind != FileKind::directory) throw ToolError(printable(path.string()) + ": not a directory");
}

void CommandFiles::will_read_game_in(const fs::path& dir, const RunNames& names) {
    for (const std::string& name : {names.game, names.species}) {
        const fs::path path = dir / name;
        const auto status = disk_.status_of(on_disk(path));
        if (!status && status.error() != ENOENT) fail(path, "cannot look up: " + status.error_text());
        remember(path, status ? std::optional(status->identity) : std::nullopt, name == names.game);
    }
}

// ---- Where an output may go ---------------------------------------------------

// The file the links at a name lead to; a link that cannot be followed is
// a refusal, as where it leads cannot be checked.
fs::path CommandFiles::link_end(const fs::path& path) {
    auto end = disk_.link_end(on_disk(path));
    if (!end) fail(path, "cannot look up: " + end.error_text());
    return fs::path(std::move(*end));
}

// The directory that holds a file, when there is one; a failure to look is
// a refusal, as the output's place could not be checked.
std::optional<FileIdentity> CommandFiles::directory_of(const fs::path& file) {
    const fs::path parent = file.parent_path();
    const auto status = disk_.status_of(parent.empty() ? "." : on_disk(parent));
    if (!status) {
        if (status.error() == ENOENT || status.error() == ENOTDIR) return std::nullopt;
        fail(file, "cannot look up its folder: " + status.error_text());
    }
    if (status->kind != FileKind::directory) return std::nullopt;
    return status->identity;
}

// No output is written over a file the command reads.
void CommandFiles::refuse_inputs(const std::string& shown, const std::optional<FileIdentity>& identity) {
    if (!identity) return;
    for (const ReadFile& read : read_)
        if (read.identity == identity)
            throw ToolError(shown + ": is the same file as the input " + input_name(read.path) +
                            "; choose another output");
}

// The game's own save5.gam and species.new, in any letter case, beside it
// as named and beside the file its links lead to, are no place for an
// output either, whether they exist or not: korvane would read them.
void CommandFiles::refuse_beside_a_game(const fs::path& output, const fs::path& target) {
    for (const fs::path& name : {output, target}) {
        const std::string leaf = name.filename().string();
        if (!is_run_input_name(leaf)) continue;
        const auto directory = directory_of(name);
        if (!directory) continue;
        for (const ReadFile& read : read_) {
            if (!read.game) continue;
            if (directory_of(read.path) == directory || directory_of(link_end(read.path)) == directory)
                fail(output, "is the " + leaf + " beside the game " + printable(read.path.string()) +
                                 " that this command reads; choose another output");
        }
    }
}

// What a write may put its file in place of: nothing, a regular file
// (through links, which stay), or a link that leads nowhere (replaced).
// Anything else (a directory, a device such as /dev/null, or a link to one)
// is refused: a rename over it would destroy it. A name that cannot be
// looked up is refused too: what it is cannot be known.
void CommandFiles::refuse_unless_replaceable(const fs::path& path, Existing existing, bool dash_is_a_stream) {
    const std::string name = on_disk(path);
    const auto link = disk_.is_link(name);
    if (!link) fail(path, "cannot look up: " + link.error_text());
    const auto status = disk_.status_of(name);  // through a link
    if (!status && status.error() != ENOENT) fail(path, "cannot look up: " + status.error_text());
    if (status && status->kind != FileKind::regular)
        fail(path, (*link ? "is a link to " : "is ") + std::string(kind_name(status->kind)) +
                       "; only regular files are written" + (dash_is_a_stream ? " (- is standard output)" : ""));
    if ((status || *link) && existing == Existing::keep) fail(path, "exists already; use --force to replace it");
}

void CommandFiles::check_file_output(const fs::path& path, Existing existing, bool dash_is_a_stream) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") fail(path, "is not a file name");
    refuse_unless_replaceable(path, existing, dash_is_a_stream);
    const fs::path target = link_end(path);
    const auto status = disk_.status_of(on_disk(target));
    if (!status && status.error() != ENOENT) fail(path, "cannot look up: " + status.error_text());
    refuse_inputs(input_name(path), status ? std::optional(status->identity) : std::nullopt);
    refuse_beside_a_game(path, target);
}

// A descriptor's file is compared with the inputs by what the system tells
// of it, as `cat` refuses an output that is its input.
void CommandFiles::check_descriptor_output(int descriptor, const fs::path& path) {
    refuse_closed(descriptor, path);
    const std::string shown = path == standard_stream ? "standard output" : input_name(path);
    refuse_inputs(shown, descriptor_file(descriptor, shown));
}

bool CommandFiles::names_descriptor(const fs::path& path) {
    return path != standard_stream && disk_.descriptor_named(on_disk(path)).has_value();
}

// Looked at again only once the command has read another file.
void CommandFiles::require_standard_output() {
    if (standard_output_checked_ == read_.size()) return;
    check_descriptor_output(1, standard_stream);
    standard_output_checked_ = read_.size();
}

void CommandFiles::refuse_console_onto_inputs() {
    refuse_inputs("standard output", descriptor_file(1, "standard output"));
}

void CommandFiles::check_output(const fs::path& path, Existing existing, bool dash_is_a_stream) {
    if (path == standard_stream) return require_standard_output();
    if (const auto descriptor = disk_.descriptor_named(on_disk(path)))
        return check_descriptor_output(*descriptor, path);
    check_file_output(path, existing, dash_is_a_stream);
}

// ---- Writing ------------------------------------------------------------------

void CommandFiles::print(std::string_view text) {
    require_standard_output();
    if (const auto put = put_standard_output(text); !put)
        throw ToolError("standard output: cannot write: " + put.error_text());
}

// Written after what waits in the C library's buffer (korvane's console),
// through a handle of its own kept for the command's every write.
Result<> CommandFiles::put_standard_output(std::string_view text) {
    std::fflush(stdout);
    if (!standard_output_) {
        const auto file = disk_.open_descriptor(1);
        if (!file) return DiskError{file.error()};
        standard_output_ = *file;
    }
    auto written = disk_.write(*standard_output_, std::as_bytes(std::span<const char>(text.data(), text.size())));
    if (written) written = disk_.flush(*standard_output_);
    return written;
}

// What standard output's handle had to say was said at its flush.
CommandFiles::~CommandFiles() {
    if (standard_output_) disk_.close(*standard_output_);
}

// Written after what went there before, never synced.
void CommandFiles::write_descriptor(int descriptor, const fs::path& path, std::span<const std::byte> bytes) {
    std::fflush(stdout);
    const auto file = disk_.open_descriptor(descriptor);
    if (!file) fail(path, "cannot write: " + file.error_text());
    auto written = disk_.write(*file, bytes);
    if (written) written = disk_.flush(*file);
    const auto closed = disk_.close(*file);
    if (!written) fail(path, "cannot write: " + written.error_text());
    if (!closed) fail(path, "cannot write: " + closed.error_text());
}

bool CommandFiles::write_file(const fs::path& path, std::span<const std::byte> bytes, Existing existing) {
    if (path == standard_stream) {
        print(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return false;
    }
    const std::string name = on_disk(path);
    if (const auto descriptor = disk_.descriptor_named(name)) {
        check_descriptor_output(*descriptor, path);
        write_descriptor(*descriptor, path, bytes);
        return false;
    }
    check_file_output(path, existing, true);
    ReplacingFile out(disk_, name);
    auto failure = out.create();
    if (failure) fail(path, "cannot create a file beside it: " + failure->error);
    // A file replaced keeps its permissions (a private one stays private).
    const auto replaced = disk_.status_of(name);
    if (!replaced && replaced.error() != ENOENT) fail(path, "cannot look up: " + replaced.error_text());
    if (replaced && replaced->kind == FileKind::regular && (failure = out.keep_permissions(*replaced)))
        fail(path, "cannot keep its permissions: " + failure->error);
    if (const auto written = disk_.write(out.handle(), bytes); !written)
        fail(path, "cannot write: " + written.error_text());
    if ((failure = out.finish())) fail(path, "cannot write: " + failure->error);
    if ((failure = out.commit(existing == Existing::replace))) {
        if (existing == Existing::keep && failure->error_number == EEXIST)
            fail(path, "exists already; use --force to replace it");
        // After the rename the file is there: only its durability is in doubt.
        if (failure->in_place()) fail(path, "written, but may not survive a power cut: " + failure->error);
        fail(path, (existing == Existing::replace ? "cannot replace: " : "cannot create: ") + failure->error);
    }
    return true;
}

bool CommandFiles::write_text(const fs::path& path, std::string_view text, Existing existing) {
    return write_file(path, std::as_bytes(std::span<const char>(text.data(), text.size())), existing);
}

Catalogue bundled_catalogue() {
    auto catalogue = catalogue_from_bytes(bundled_catalogue_bytes());
    if (!catalogue) throw ToolError("the bundled catalogue was not packed whole");
    return *catalogue;
}

// ---- korvane's files in a directory ---------------------------------------------

// The folder and every one above it that is missing, from the top down, as
// `mkdir -p` makes them; one made meanwhile by someone else will do. A
// failure is told of the folder asked for.
void CommandFiles::make_directory(const fs::path& dir) {
    std::vector<fs::path> missing;
    for (fs::path at = dir; !at.empty() && !exists(at); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at)
        if (const auto made = disk_.make_directory(on_disk(*at)); !made && made.error() != EEXIST)
            fail(dir, "cannot create: " + made.error_text());
}

RunNames CommandFiles::names_in(const fs::path& dir, bool run_refuses) {
    DirectoryNames names(disk_, on_disk(dir));
    RunNames spelled = run_names(names);
    if (spelled.several && !run_refuses) fail(dir, *spelled.several);
    return spelled;
}

std::vector<fs::path> CommandFiles::write_sample(const fs::path& dir, std::uint32_t seed, bool force) {
    const RunNames names = names_in(dir);
    const fs::path game = dir / names.game, species = dir / names.species;
    const Existing existing = force ? Existing::replace : Existing::keep;
    // Both names are checked before either file is written.
    for (const auto& p : {game, species}) check_output(p, existing);
    make_directory(dir);
    write_file(game, to_bytes(make_sample_game(seed)), existing);
    write_file(species, to_bytes(bundled_catalogue()), existing);
    return {game, species};
}

fs::path CommandFiles::write_bundled_catalogue(const fs::path& dir, bool force) {
    const fs::path species = dir / names_in(dir).species;
    make_directory(dir);
    write_file(species, to_bytes(bundled_catalogue()), force ? Existing::replace : Existing::keep);
    return species;
}

}  // namespace korvane::tools
