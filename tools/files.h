// Files for the tools: whole-file reads and writes with messages that name
// the file, and the saved game and catalogue loaded with their size checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/save_game.h"
#include "species/species.h"
#include "state/run_state.h"

namespace korvane::tools {

// A problem the tool reports and stops on; the text names the file.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::byte> read_file(const std::filesystem::path& path);
std::string read_text(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::span<const std::byte> bytes);
void write_text(const std::filesystem::path& path, std::string_view text);

// A saved game: the first 208,000 bytes of the file; a shorter file is refused.
SaveGame load_game(const std::filesystem::path& path);

// A species catalogue: the first 1,420 bytes of the file; a shorter file is
// refused. `extra` receives the number of bytes after them, which no run reads.
Catalogue load_catalogue(const std::filesystem::path& path, std::size_t* extra = nullptr);

// The bundled catalogue, packed. It is checked by the tests, so a failure
// here means the build itself is broken.
Catalogue bundled_catalogue();

// Writes save5.gam (a generated start-of-game saved game) and species.new
// (the bundled catalogue) into `dir`, creating it. Existing files are
// replaced only with `force`. Returns the paths written.
std::vector<std::filesystem::path> write_sample(const std::filesystem::path& dir, std::uint32_t seed, bool force);

}  // namespace korvane::tools
