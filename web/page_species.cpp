// The species workshop's way into the packer, seen from JavaScript: the
// catalogue as the JSON text `species unpack` writes, a JSON text packed to
// species.new or refused with the packer's own problems, and the fields a
// species holds with the limits the packer checks them against.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <limits>
#include <string>

#include "page_bytes.h"
#include "page_roll.h"
#include "savegame/layout.h"
#include "species/species.h"
#include "species/species_record.h"
#include "species_json.h"

namespace {

using emscripten::val;
using korvane::FileBytes;
using korvane::web::array_of;
using korvane::web::bytes_of;

// species.new's bytes (a Uint8Array, or null for the bundled catalogue) as
// the JSON text; null when the bytes are too few to hold the catalogue.
val species_unpack(const val& species) {
    const FileBytes bytes =
        species.isNull() || species.isUndefined() ? korvane::web::bundled_species() : bytes_of(species);
    const auto catalogue = korvane::catalogue_from_bytes(bytes);
    if (!catalogue) return val::null();
    return val(korvane::tools::catalogue_to_text(*catalogue));
}

// {bytes: Uint8Array or null, errors: [text], problems: count}.
val species_pack(const std::string& text) {
    const auto packed = korvane::tools::catalogue_from_text(text);
    val result = val::object();
    result.set("bytes", packed.catalogue ? array_of(korvane::to_bytes(*packed.catalogue)) : val::null());
    val errors = val::array();
    for (const auto& e : packed.errors) errors.call<void>("push", e);
    result.set("errors", errors);
    result.set("problems", packed.problems);
    return result;
}

val field(std::string_view name, std::string_view kind, long min, long max) {
    val f = val::object();
    f.set("name", std::string(name));
    f.set("kind", std::string(kind));
    f.set("min", min);
    f.set("max", max);
    return f;
}

// The fields of one species in record order: texts with their length in
// bytes (min 0, max the field's size), the rest signed bytes.
val species_fields() {
    constexpr long low = std::numeric_limits<std::int8_t>::min();
    constexpr long high = std::numeric_limits<std::int8_t>::max();
    val fields = val::array();
    fields.call<void>("push", field("name", "text", 0, sizeof(korvane::s_species::name)));
    fields.call<void>("push", field("race_name", "text", 0, sizeof(korvane::s_species::race_name)));
    for (const char* name : {"personality", "objectives", "alt_personality", "alt_objectives"})
        fields.call<void>("push", field(name, "byte", low, high));
    for (std::size_t k = 0; k < korvane::profile_byte_count; ++k)
        fields.call<void>("push", field("profile." + std::string(korvane::profile_field_names[k]),
                                        k < korvane::first_trait_byte ? "byte" : "trait", low, high));
    fields.call<void>("push", field("picked_evolutionary_upgrade", "byte", low, high));
    return fields;
}

}  // namespace

EMSCRIPTEN_BINDINGS(korvane_species) {
    emscripten::function("speciesUnpack", &species_unpack);
    emscripten::function("speciesPack", &species_pack);
    emscripten::function("speciesFields", &species_fields);
}
