#include "species/species.h"

#include "savegame/record.h"

namespace korvane {

Outcome load_species(Disk& disk, Catalogue& species) {
    const auto file = disk.open_read(species_file);
    if (!file)
        return FatalStop{FatalStop::Report{"fopen", disk.error_text()}, "Cannot open species file.\n",
                         std::string(fatal_text_no_newline)};
    for (auto& record : species) {
        if (!disk.read(*file, image_of(record))) {
            disk.close(*file);
            return FatalStop{std::nullopt, "Species file is too short.\n", std::string(fatal_text_no_newline)};
        }
    }
    disk.close(*file);
    return std::nullopt;
}

}  // namespace korvane
