#include "species/species.h"

#include <cstring>
#include <span>
#include <variant>

namespace korvane {

Outcome load_species(DirectoryNames& names, Catalogue& species) {
    Disk& disk = names.disk();
    auto opened = open_found(disk, names.find(species_file));
    if (auto* failure = std::get_if<FailedCall>(&opened)) return FileStop{RunFile::catalogue, std::move(*failure)};
    const Disk::Handle file = std::get<OpenInput>(opened).file;
    if (!disk.read(file, std::as_writable_bytes(std::span(species)))) {
        // No error: the catalogue simply ended before its size.
        std::optional<FailedCall> failure;
        if (disk.error_code() != 0) failure = FailedCall{Call::read, disk.error_text()};
        disk.close(file);
        return FileStop{RunFile::catalogue, std::move(failure)};
    }
    // A failed close is an I/O error like any other: the run stops rather than trust what it read.
    if (!disk.close(file)) return FileStop{RunFile::catalogue, FailedCall{Call::close, disk.error_text()}};
    return std::nullopt;
}

std::vector<std::byte> to_bytes(const Catalogue& species) {
    std::vector<std::byte> out(species_file_size);
    std::memcpy(out.data(), species.data(), species_file_size);
    return out;
}

std::optional<Catalogue> catalogue_from_bytes(std::span<const std::byte> image) {
    if (image.size() < species_file_size) return std::nullopt;
    Catalogue c;
    std::memcpy(c.data(), image.data(), species_file_size);
    return c;
}

}  // namespace korvane
