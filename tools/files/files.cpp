#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "catalogue/bundled_catalogue.h"
#include "catalogue/species_json.h"
#include "platform/directory_names.h"
#include "platform/process_guard.h"
#include "platform/replacing_file.h"
#include "platform/system_disk.h"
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

std::string reason(int error) { return std::strerror(error != 0 ? error : EIO); }

// A file the command has read: no output is written over it, and none
// over the save5.gam or species.new beside a game.
struct ReadFile {
    fs::path path;
    FileIdentity identity;
    bool game = false;
};

// The files of the command running now, if one is.
std::vector<ReadFile>* command_files = nullptr;

void remember(const fs::path& path, const FileIdentity& identity) {
    if (command_files) command_files->push_back({path, identity});
}

const std::vector<ReadFile>& files_read() {
    static const std::vector<ReadFile> none;
    return command_files ? *command_files : none;
}

std::optional<FileIdentity> directory_of(const fs::path& file) {
    SystemDisk disk(file.parent_path().string());
    const auto status = disk.status_of(".");
    if (!status || status->kind != FileKind::directory) return std::nullopt;
    return status->identity;
}

// The file a name leads to after its links, named from where the name is.
fs::path link_end(const fs::path& path) {
    SystemDisk disk(path.parent_path().string());
    return path.parent_path() / disk.link_end(path.filename().string());
}

// The game's own save5.gam and species.new, beside it as named and beside
// the file its links lead to, are no place for an output either.
void refuse_beside_a_game(const fs::path& output, const fs::path& target) {
    for (const fs::path& name : {output, target}) {
        const std::string leaf = name.filename().string();
        if (!equal_ignoring_case(leaf, input_file) && !equal_ignoring_case(leaf, species_file)) continue;
        const auto directory = directory_of(name);
        if (!directory) continue;
        for (const ReadFile& read : files_read()) {
            if (!read.game) continue;
            if (directory_of(read.path) == directory || directory_of(link_end(read.path)) == directory)
                fail(output, "is the " + leaf + " beside the game " + printable(read.path.string()) +
                                 " that this command reads; choose another output");
        }
    }
}

// No output is written over a file the command reads.
void refuse_inputs(Disk& disk, const fs::path& output, const std::string& target) {
    if (const auto status = disk.status_of(target))
        for (const ReadFile& read : files_read())
            if (read.identity == status->identity)
                fail(output,
                     "is the same file as the input " + printable(read.path.string()) + "; choose another output");
    refuse_beside_a_game(output, output.parent_path() / target);
}

// What a write may put its file in place of: nothing, a regular file
// (through links, which stay), or a link that leads nowhere (replaced).
// Anything else (a directory, a device such as /dev/null, or a link to one)
// is refused: a rename over it would destroy it.
void refuse_unless_replaceable(Disk& disk, const fs::path& path, Existing existing, bool dash_is_a_stream) {
    std::error_code ec;
    const bool link = fs::is_symlink(fs::symlink_status(path, ec));
    const auto status = disk.status_of(path.filename().string());  // through a link
    if (status && status->kind != FileKind::regular)
        fail(path, (link ? "is a link to " : "is ") + std::string(kind_name(status->kind)) +
                       "; only regular files are written" + (dash_is_a_stream ? " (- is standard output)" : ""));
    if ((status || link) && existing == Existing::keep) fail(path, "exists already; use --force to replace it");
}

void check_output_on(Disk& disk, const fs::path& path, Existing existing, bool dash_is_a_stream) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") fail(path, "is not a file name");
    refuse_unless_replaceable(disk, path, existing, dash_is_a_stream);
    refuse_inputs(disk, path, disk.link_end(name.string()));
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

// Written as standard output is: after what went there before, never synced.
void write_descriptor(Disk& disk, int descriptor, const fs::path& path, std::span<const std::byte> bytes) {
    refuse_closed(descriptor, path);
    std::fflush(stdout);
    const auto file = disk.open_descriptor(descriptor);
    if (!file) fail(path, "cannot write: " + file.error_text());
    auto written = disk.write(*file, bytes);
    if (written) written = disk.flush(*file);
    const auto closed = disk.close(*file);
    if (!written) fail(path, "cannot write: " + written.error_text());
    if (!closed) fail(path, "cannot write: " + closed.error_text());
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

// Up to `limit` bytes of standard input.
InputBytes read_standard_input(std::size_t limit) {
    refuse_closed(0, standard_stream);
    InputBytes input;
    input.bytes.resize(limit);
    const std::size_t got = std::fread(input.bytes.data(), 1, limit, stdin);
    if (got < limit && std::ferror(stdin)) fail(standard_stream, "cannot read: " + reason(errno));
    input.bytes.resize(got);
    return input;
}

}  // namespace

std::string input_name(const fs::path& path) {
    return path == standard_stream ? std::string(standard_input) : printable(path.string());
}

std::string input_file_name(const fs::path& path) {
    return path == standard_stream ? std::string(standard_input) : path.filename().string();
}

InputBytes read_input(const fs::path& path, std::size_t limit) {
    if (path == standard_stream) return read_standard_input(limit);
    // The program's own way in: opened without waiting, the kind told by the system.
    SystemDisk disk(path.parent_path().string());
    const std::string name = path.filename().string();
    if (const auto descriptor = disk.descriptor_named(name)) refuse_closed(*descriptor, path);
    auto opened = open_regular_file(disk, name);
    if (const auto* refused = std::get_if<InputRefusal>(&opened)) fail(path, refusal_text(*refused));
    const auto [file, status] = std::get<OpenInput>(opened);
    remember(path, status.identity);
    InputBytes input{std::vector<std::byte>(static_cast<std::size_t>(std::min<std::uint64_t>(limit, status.size))),
                     status.size};
    if (const auto read = disk.read(file, input.bytes); !read) {
        if (read.error() != 0) fail(path, "cannot read: " + read.error_text());
        fail(path, "ended before the " + with_commas(status.size) + " bytes the system told");
    }
    return input;
}

std::string too_long_text(std::optional<std::uint64_t> size, std::size_t limit) {
    return (size ? with_commas(*size) + " bytes" : std::string("more than ") + with_commas(limit) + " bytes") +
           "; at most " + with_commas(limit) + " are read";
}

std::vector<std::byte> read_file(const fs::path& path, std::size_t limit) {
    // One byte more than allowed tells a file that is too long.
    InputBytes input = read_input(path, limit + 1);
    const std::uint64_t size = input.size.value_or(input.bytes.size());
    if (size > limit) fail(path, too_long_text(input.size, limit));
    return std::move(input.bytes);
}

std::string read_text(const fs::path& path, std::size_t limit) {
    const auto bytes = read_file(path, limit);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void require_standard_output() { refuse_closed(1, standard_stream); }

void write_standard_output(std::string_view text) {
    require_standard_output();
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const int error = errno;
        // Reported here once: the last check of the streams need not say it again.
        std::clearerr(stdout);
        throw ToolError("standard output: cannot write: " + reason(error));
    }
}

struct CommandFiles::Files {
    std::vector<ReadFile> read;
    std::vector<ReadFile>* before = nullptr;
};

CommandFiles::CommandFiles() : files_(std::make_unique<Files>()) {
    files_->before = std::exchange(command_files, &files_->read);
}

CommandFiles::~CommandFiles() { command_files = files_->before; }

bool names_descriptor(const fs::path& path) {
    if (path == standard_stream) return false;
    SystemDisk disk(path.parent_path().string());
    return disk.descriptor_named(path.filename().string()).has_value();
}

void check_output(const fs::path& path, Existing existing, bool dash_is_a_stream) {
    if (path == standard_stream) return require_standard_output();
    SystemDisk disk(path.parent_path().string());
    if (const auto descriptor = disk.descriptor_named(path.filename().string()))
        return refuse_closed(*descriptor, path);
    check_output_on(disk, path, existing, dash_is_a_stream);
}

bool write_file(const fs::path& path, std::span<const std::byte> bytes, Existing existing) {
    if (path == standard_stream) {
        write_standard_output(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return false;
    }
    SystemDisk disk(path.parent_path().string());
    const std::string name = path.filename().string();
    if (const auto descriptor = disk.descriptor_named(name)) {
        write_descriptor(disk, *descriptor, path, bytes);
        return false;
    }
    check_output_on(disk, path, existing, true);
    ReplacingFile out(disk, name);
    auto failure = out.create();
    if (failure) fail(path, "cannot create a file beside it: " + failure->error);
    // A file replaced keeps its permissions (a private one stays private).
    const auto replaced = disk.status_of(name);
    if (replaced && replaced->kind == FileKind::regular && (failure = out.keep_permissions(*replaced)))
        fail(path, "cannot keep its permissions: " + failure->error);
    if (const auto written = disk.write(out.handle(), bytes); !written)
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

bool write_text(const fs::path& path, std::string_view text, Existing existing) {
    return write_file(path, std::as_bytes(std::span<const char>(text.data(), text.size())), existing);
}

SaveGame load_game(const fs::path& path) {
    const InputBytes input = read_input(path, save_file_size);
    if (path != standard_stream && command_files) command_files->back().game = true;
    auto game = game_from_bytes(input.bytes);
    if (!game) fail(path, with_commas(input.bytes.size()) + " bytes; a saved game has " + with_commas(save_file_size));
    return *game;
}

Catalogue load_catalogue(const fs::path& path, std::size_t* extra) {
    // One byte more tells standard input that holds more than a catalogue.
    const InputBytes input = read_input(path, species_file_size + 1);
    auto catalogue = catalogue_from_bytes(input.bytes);
    if (!catalogue)
        fail(path, with_commas(input.bytes.size()) + " bytes; a species catalogue has " +
                       with_commas(species_file_size) + " (20 records of 71 bytes)");
    if (extra) *extra = static_cast<std::size_t>(input.size.value_or(input.bytes.size()) - species_file_size);
    return *catalogue;
}

Catalogue bundled_catalogue() {
    auto catalogue = catalogue_from_bytes(bundled_catalogue_bytes());
    if (!catalogue) throw ToolError("the bundled catalogue was not packed whole");
    return *catalogue;
}

namespace {

void make_directory(const fs::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) fail(dir, "cannot create: " + ec.message());
}

}  // namespace

RunNames names_in(const fs::path& dir) {
    SystemDisk disk(dir.string());
    DirectoryNames names(disk);
    RunNames spelled = run_names(names);
    if (spelled.several) fail(dir, *spelled.several);
    return spelled;
}

std::vector<fs::path> write_sample(const fs::path& dir, std::uint32_t seed, bool force) {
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

fs::path write_bundled_catalogue(const fs::path& dir, bool force) {
    const fs::path species = dir / names_in(dir).species;
    make_directory(dir);
    write_file(species, to_bytes(bundled_catalogue()), force ? Existing::replace : Existing::keep);
    return species;
}

}  // namespace korvane::tools
