// The species catalogue: the 20 species a run may impose on computer players.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/directory_names.h"
#include "platform/disk.h"
#include "platform/outcome.h"
#include "species/species_record.h"

namespace korvane {

inline constexpr std::string_view species_file = "species.new";

// A file a run has read: its name as the directory spells it, and which file
// that is, so that no output is written over it.
struct FileRead {
    std::string name;
    FileIdentity identity;
};

// Reads the 20 records of species.new, as the directory spells it, in one
// transfer. A file that cannot be found, opened, read or closed, or that is
// shorter than the 20 records, is a fatal stop. `read_from` receives the
// file read.
Outcome load_species(DirectoryNames& names, Catalogue& species, FileRead* read_from = nullptr);

// The 1,420-byte image of a catalogue, and a catalogue from the first 1,420
// bytes of an image (nothing when it is shorter).
std::vector<std::byte> to_bytes(const Catalogue& species);
std::optional<Catalogue> catalogue_from_bytes(std::span<const std::byte> image);

}  // namespace korvane
