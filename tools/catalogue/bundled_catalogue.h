// The catalogue that comes with Korvane: twenty original species, kept as the
// readable catalogue tools/catalogue/species.json and built into the tools.
#pragma once

#include <string_view>

namespace korvane::tools {

// The JSON text of the bundled catalogue, as it stands in the repository.
std::string_view bundled_catalogue_json() noexcept;

}  // namespace korvane::tools
