// The species workshop's way into the packer, seen from JavaScript: the
// catalogue as the JSON text `species unpack` writes, a JSON text packed to
// species.new or refused with the packer's own problems, a chosen file's
// own bytes opened as `species pack` would take them, and the packer's own
// table of the fields a species holds: their labels, limits, meanings and
// the values they name. Every answer is a value: a refusal crosses as its
// messages, never as an exception, which the module could not catch.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "catalogue/species_json.h"
#include "files/files.h"
#include "page_bytes.h"
#include "page_roll.h"
#include "savegame/layout.h"
#include "species/species.h"
#include "species/species_record.h"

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
val pack_result(const korvane::tools::PackResult& packed) {
    val result = val::object();
    result.set("bytes", packed.catalogue ? array_of(korvane::to_bytes(*packed.catalogue)) : val::null());
    val errors = val::array();
    for (const auto& e : packed.errors) errors.call<void>("push", e);
    result.set("errors", errors);
    result.set("problems", packed.problems);
    return result;
}

val species_pack(const std::string& text) { return pack_result(korvane::tools::catalogue_from_text(text)); }

bool names_json(std::string_view name) {
    constexpr std::string_view suffix = ".json";
    return name.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A file the player chose, by its name and its own bytes: species.new as
// korvane reads it when it holds exactly a catalogue's bytes and its name is
// not a JSON file's (no JSON catalogue is as short: its keys alone are
// longer), otherwise the JSON catalogue `species pack` would read from it,
// refused as that refuses it. As speciesPack, with binary: whether it was
// read as species.new.
val species_open(const std::string& name, const val& file) {
    const FileBytes bytes = bytes_of(file);
    const bool binary = bytes.size() == korvane::species_file_size && !names_json(name);
    korvane::tools::PackResult packed;
    if (binary) {
        packed.catalogue = korvane::catalogue_from_bytes(bytes);
    } else if (bytes.size() > korvane::tools::json_size_limit) {
        packed.errors.push_back(korvane::tools::too_long_text(bytes.size(), korvane::tools::json_size_limit));
        packed.problems = 1;
    } else {
        packed = korvane::tools::catalogue_from_text(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    val result = pack_result(packed);
    result.set("binary", binary);
    return result;
}

constexpr std::string_view kind_name(korvane::tools::FieldKind kind) {
    switch (kind) {
        case korvane::tools::FieldKind::text:
            return "text";
        case korvane::tools::FieldKind::number:
            return "number";
        case korvane::tools::FieldKind::choice:
            return "choice";
        case korvane::tools::FieldKind::trait:
            return "trait";
    }
    return "number";
}

// The packer's fields of one species in record order: name
// ("profile.food_bonus" for a profile byte), label and group as a player
// reads them, kind, min and max (a text's length in bytes, 0 to the field's
// size; any other field a signed byte), meaning, and the values a choice or
// a trait names as [{value, name, note}] (note: what the rewrite does with a
// government code, or "").
val species_fields() {
    constexpr long low = std::numeric_limits<std::int8_t>::min();
    constexpr long high = std::numeric_limits<std::int8_t>::max();
    val fields = val::array();
    for (const auto& f : korvane::tools::catalogue_fields) {
        const bool text = f.kind == korvane::tools::FieldKind::text;
        val field = val::object();
        field.set("name", korvane::tools::field_path(f));
        field.set("label", std::string(f.label));
        field.set("group", std::string(korvane::tools::group_title(f.group)));
        field.set("kind", std::string(kind_name(f.kind)));
        field.set("min", text ? 0L : low);
        field.set("max", text ? static_cast<long>(f.size) : high);
        field.set("meaning", std::string(f.meaning));
        val values = val::array();
        for (const auto& v : f.values) {
            val named = val::object();
            named.set("value", static_cast<int>(v.value));
            named.set("name", std::string(v.name));
            named.set("note", korvane::tools::value_note(f, v.value));
            values.call<void>("push", named);
        }
        field.set("values", values);
        fields.call<void>("push", field);
    }
    return fields;
}

}  // namespace

EMSCRIPTEN_BINDINGS(korvane_species) {
    emscripten::function("speciesUnpack", &species_unpack);
    emscripten::function("speciesPack", &species_pack);
    emscripten::function("speciesOpen", &species_open);
    emscripten::function("speciesFields", &species_fields);
}
