// Packs the readable catalogue into the 1,420 bytes of a species.new at
// build time, with the tools' own packer: the tools then carry those bytes
// and read the bundled catalogue as Korvane does, parsing no JSON.
//
//   korvane-catalogue-pack species.json species.new
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "catalogue/species_json.h"
#include "species/species.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: korvane-catalogue-pack species.json species.new\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    const auto packed = korvane::tools::catalogue_from_text(text);
    if (!packed.catalogue) {
        for (const auto& error : packed.errors) std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const auto bytes = korvane::to_bytes(*packed.catalogue);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
