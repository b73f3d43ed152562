#include "species/species.h"

#include <cstring>
#include <span>
#include <variant>

namespace korvane {

Outcome load_species(DirectoryNames& names, Catalogue& species, FileRead* read_from) {
    Disk& disk = names.disk();
    const FoundName found = names.find(species_file);
    auto opened = open_found(disk, found);
    if (auto* failure = std::get_if<FailedCall>(&opened)) return FileStop{RunFile::catalogue, std::move(*failure)};
    const auto& [file, status] = std::get<OpenInput>(opened);
    if (read_from) *read_from = FileRead{found.name, status.identity};
    if (const auto read = disk.read(file, std::as_writable_bytes(std::span(species))); !read) {
        disk.close(file);
        // No error: the catalogue simply ended before its size.
        if (read.error() == 0) return FileStop{RunFile::catalogue, std::nullopt};
        return FileStop{RunFile::catalogue, read.failed_as(Call::read)};
    }
    // A failed close is an I/O error like any other: the run stops rather than trust what it read.
    if (const auto closed = disk.close(file); !closed)
        return FileStop{RunFile::catalogue, closed.failed_as(Call::close)};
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
