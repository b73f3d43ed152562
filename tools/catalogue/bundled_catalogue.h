// The catalogue that comes with Korvane: twenty original species, kept as the
// readable catalogue tools/catalogue/species.json and built into the tools,
// with the bytes of species.new the build packed from it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace korvane::tools {

// The JSON text of the bundled catalogue, as it stands in the repository.
std::string_view bundled_catalogue_json() noexcept;

// Its 1,420 bytes, packed at build time by the tools' own packer: what the
// tools read, so that no run parses the JSON.
std::span<const std::byte> bundled_catalogue_bytes() noexcept;

// Whether a catalogue's bytes are the bundled catalogue's.
inline bool is_bundled_catalogue(std::span<const std::byte> species) {
    const auto bundled = bundled_catalogue_bytes();
    return std::equal(species.begin(), species.end(), bundled.begin(), bundled.end());
}

}  // namespace korvane::tools
