#include "files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bundled_catalogue.h"
#include "game_text.h"
#include "platform/replacing_file.h"
#include "platform/system_disk.h"
#include "printable.h"
#include "sample/generate.h"
#include "species_json.h"

namespace korvane::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view standard_input = "standard input";

[[noreturn]] void fail(const fs::path& path, const std::string& what) {
    throw ToolError(input_name(path) + ": " + what);
}

std::string reason(int error) { return std::strerror(error != 0 ? error : EIO); }

// What a write may put its file in place of: nothing, a regular file, or a
// link (replaced, never followed) that leads to a regular file or nowhere.
// Anything else (a directory, a device such as /dev/null, or a link to one
// such as /dev/stdout) is refused: a rename over it would destroy it.
void refuse_unless_replaceable(const fs::path& path, Existing existing) {
    std::error_code ec;
    const bool link = fs::is_symlink(fs::symlink_status(path, ec));
    SystemDisk disk(path.parent_path().string());
    const auto status = disk.status_of(path.filename().string());  // through a link
    if (status && status->kind != FileKind::regular)
        fail(path, (link ? "is a link to " : "is ") + std::string(kind_name(status->kind)) +
                       "; only regular files are written (- is standard output)");
    if ((status || link) && existing == Existing::keep) fail(path, "exists already; use --force to replace it");
}

// Up to `limit` bytes of standard input.
InputBytes read_standard_input(std::size_t limit) {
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
    const auto file = disk.open_read(name);
    if (!file) fail(path, "cannot open: " + disk.error_text());
    const auto status = disk.status(*file);
    if (!status) fail(path, "cannot read: " + disk.error_text());
    if (status->kind != FileKind::regular)
        fail(path, "is " + std::string(kind_name(status->kind)) + "; only regular files are read");
    InputBytes input{std::vector<std::byte>(static_cast<std::size_t>(std::min<std::uint64_t>(limit, status->size))),
                     status->size};
    if (!disk.read(*file, input.bytes)) {
        if (disk.error_code() != 0) fail(path, "cannot read: " + disk.error_text());
        fail(path, "ended before the " + with_commas(status->size) + " bytes the system told");
    }
    return input;
}

std::vector<std::byte> read_file(const fs::path& path, std::size_t limit) {
    // One byte more than allowed tells a file that is too long.
    InputBytes input = read_input(path, limit + 1);
    const std::uint64_t size = input.size.value_or(input.bytes.size());
    if (size > limit)
        fail(path,
             (input.size ? with_commas(size) + " bytes" : std::string("more than ") + with_commas(limit) + " bytes") +
                 "; at most " + with_commas(limit) + " are read");
    return std::move(input.bytes);
}

std::string read_text(const fs::path& path, std::size_t limit) {
    const auto bytes = read_file(path, limit);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void write_standard_output(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const int error = errno;
        // Reported here once: the last check of the streams need not say it again.
        std::clearerr(stdout);
        throw ToolError("standard output: cannot write: " + reason(error));
    }
}

void write_file(const fs::path& path, std::span<const std::byte> bytes, Existing existing) {
    if (path == standard_stream)
        return write_standard_output(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") fail(path, "is not a file name");
    refuse_unless_replaceable(path, existing);
    SystemDisk disk(path.parent_path().string());
    ReplacingFile out(disk, name.string());
    auto failure = out.create();
    if (failure) fail(path, "cannot create a file beside it: " + failure->error);
    // A file replaced keeps its permissions (a private one stays private).
    const auto replaced = disk.status_of(name.string());
    if (replaced && replaced->kind == FileKind::regular && (failure = out.keep_permissions(*replaced)))
        fail(path, "cannot keep its permissions: " + failure->error);
    if (!disk.write(out.handle(), bytes)) fail(path, "cannot write: " + disk.error_text());
    if ((failure = out.finish())) fail(path, "cannot write: " + failure->error);
    if ((failure = out.commit(existing == Existing::replace))) {
        if (existing == Existing::keep && disk.error_code() == EEXIST)
            fail(path, "exists already; use --force to replace it");
        // After the rename the file is there: only its durability is in doubt.
        if (failure->in_place) fail(path, "written, but may not survive a power cut: " + failure->error);
        fail(path, (existing == Existing::replace ? "cannot replace: " : "cannot create: ") + failure->error);
    }
}

void write_text(const fs::path& path, std::string_view text, Existing existing) {
    write_file(path, std::as_bytes(std::span<const char>(text.data(), text.size())), existing);
}

SaveGame load_game(const fs::path& path) {
    const InputBytes input = read_input(path, save_file_size);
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
    auto result = catalogue_from_text(bundled_catalogue_json());
    if (!result.catalogue) throw ToolError("the bundled catalogue does not pack: " + result.errors.front());
    return *result.catalogue;
}

namespace {

void make_directory(const fs::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) fail(dir, "cannot create: " + ec.message());
}

}  // namespace

std::vector<fs::path> write_sample(const fs::path& dir, std::uint32_t seed, bool force) {
    const fs::path game = dir / "save5.gam", species = dir / "species.new";
    const Existing existing = force ? Existing::replace : Existing::keep;
    // Both names are checked before either file is written.
    for (const auto& p : {game, species}) refuse_unless_replaceable(p, existing);
    make_directory(dir);
    write_file(game, to_bytes(make_sample_game(seed)), existing);
    write_file(species, to_bytes(bundled_catalogue()), existing);
    return {game, species};
}

fs::path write_bundled_catalogue(const fs::path& dir, bool force) {
    const fs::path species = dir / "species.new";
    make_directory(dir);
    write_file(species, to_bytes(bundled_catalogue()), force ? Existing::replace : Existing::keep);
    return species;
}

}  // namespace korvane::tools
