// Writes a generated start-of-game saved game (save5.gam) and species
// catalogue (species.new) into a directory, for trying the program safely.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "sample/generate.h"

namespace {

bool write_file(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

constexpr const char* usage = "usage: korvane-sample DIR [SEED]\n";

// A seed in decimal, all of the word; nullopt otherwise.
std::optional<std::uint32_t> seed_of(const char* word) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(word, &end, 10);
    if (*word < '0' || *word > '9' || *end != '\0' || errno != 0 || value > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::printf("%s", usage);
        return 0;
    }
    // A word that starts with '-' is an option, and there are none: never a directory.
    const auto seed = argc == 3 ? seed_of(argv[2]) : std::optional<std::uint32_t>(1);
    if (argc < 2 || argc > 3 || argv[1][0] == '-' || !seed) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!write_file(dir / "save5.gam", korvane::to_bytes(korvane::make_sample_game(*seed))) ||
        !write_file(dir / "species.new", korvane::to_bytes(korvane::make_sample_catalogue(*seed)))) {
        std::fprintf(stderr, "korvane-sample: cannot write into %s\n", dir.string().c_str());
        return 1;
    }
    std::printf("wrote %s and %s\n", (dir / "save5.gam").string().c_str(), (dir / "species.new").string().c_str());
    return 0;
}
