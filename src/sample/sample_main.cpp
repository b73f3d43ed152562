// Writes a generated start-of-game saved game (save5.gam) and species
// catalogue (species.new) into a directory, for trying the program safely.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sample/generate.h"

namespace {

bool write_file(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: korvane-sample DIR [SEED]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const auto seed = argc == 3 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1u;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!write_file(dir / "save5.gam", korvane::to_bytes(korvane::make_sample_game(seed))) ||
        !write_file(dir / "species.new", korvane::to_bytes(korvane::make_sample_catalogue(seed)))) {
        std::fprintf(stderr, "korvane-sample: cannot write into %s\n", dir.c_str());
        return 1;
    }
    std::printf("wrote %s and %s\n", (dir / "save5.gam").c_str(), (dir / "species.new").c_str());
    return 0;
}
