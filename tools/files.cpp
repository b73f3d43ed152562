#include "files.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "bundled_catalogue.h"
#include "sample/generate.h"
#include "species_json.h"

namespace korvane::tools {
namespace {

std::string reason() { return errno != 0 ? std::strerror(errno) : "failed"; }

std::string with_commas(std::size_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::vector<std::byte> read_file(const std::filesystem::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError(path.string() + ": cannot open: " + reason());
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ToolError(path.string() + ": cannot read: " + reason());
    std::vector<std::byte> bytes(chars.size());
    if (!chars.empty()) std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

std::string read_text(const std::filesystem::path& path) {
    const auto bytes = read_file(path);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void write_file(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw ToolError(path.string() + ": cannot create: " + reason());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw ToolError(path.string() + ": cannot write: " + reason());
}

void write_text(const std::filesystem::path& path, std::string_view text) {
    write_file(path, std::as_bytes(std::span<const char>(text.data(), text.size())));
}

SaveGame load_game(const std::filesystem::path& path) {
    const auto bytes = read_file(path);
    auto game = game_from_bytes(bytes);
    if (!game)
        throw ToolError(path.string() + ": " + with_commas(bytes.size()) + " bytes; a saved game has " +
                        with_commas(save_file_size));
    return *game;
}

Catalogue load_catalogue(const std::filesystem::path& path, std::size_t* extra) {
    const auto bytes = read_file(path);
    auto catalogue = catalogue_from_bytes(bytes);
    if (!catalogue)
        throw ToolError(path.string() + ": " + with_commas(bytes.size()) + " bytes; a species catalogue has " +
                        with_commas(species_file_size) + " (20 records of 71 bytes)");
    if (extra) *extra = bytes.size() - species_file_size;
    return *catalogue;
}

Catalogue bundled_catalogue() {
    auto result = catalogue_from_text(bundled_catalogue_json());
    if (!result.catalogue) throw ToolError("the bundled catalogue does not pack: " + result.errors.front());
    return *result.catalogue;
}

std::vector<std::filesystem::path> write_sample(const std::filesystem::path& dir, std::uint32_t seed, bool force) {
    const std::filesystem::path game = dir / "save5.gam", species = dir / "species.new";
    if (!force)
        for (const auto& p : {game, species})
            if (std::filesystem::exists(p)) throw ToolError(p.string() + ": exists already; use --force to replace it");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw ToolError(dir.string() + ": cannot create: " + ec.message());
    write_file(game, to_bytes(make_sample_game(seed)));
    write_file(species, to_bytes(bundled_catalogue()));
    return {game, species};
}

}  // namespace korvane::tools
