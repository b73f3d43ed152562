// The readable species catalogue: species.new as JSON with named fields, and
// back. Texts are written as UTF-8 with each byte of the field standing for
// the character of the same number (Latin-1), so every catalogue, whatever
// bytes its names hold, unpacks and packs back to the same 1,420 bytes; bytes
// left after a name's terminating zero are kept in "name_tail" /
// "race_name_tail" when any of them is not zero.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "state/run_state.h"

namespace korvane::tools {

Json catalogue_to_json(const Catalogue& species);

// The JSON text of a catalogue, as `species unpack` writes it.
std::string catalogue_to_text(const Catalogue& species);

// A catalogue read from JSON, or every problem found, each naming the
// species (by position and name) and the field.
// The errors are the first few of them; `problems` counts them all.
struct PackResult {
    std::optional<Catalogue> catalogue;
    std::vector<std::string> errors;
    std::size_t problems = 0;
};

// How deep lists and objects may nest in a JSON catalogue.
inline constexpr std::size_t max_json_depth = 16;

PackResult catalogue_from_json(const Json& document);

// Parses the text first; a syntax error is reported with its position, and
// a text nested too deep or with a key given twice in one object is refused.
PackResult catalogue_from_text(std::string_view text);

}  // namespace korvane::tools
