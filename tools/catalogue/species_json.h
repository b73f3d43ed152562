// The readable species catalogue: species.new as JSON with named fields, and
// back. Texts are written as UTF-8 with each byte of the field standing for
// the character of the same number (Latin-1), so every catalogue, whatever
// bytes its names hold, unpacks and packs back to the same 1,420 bytes; bytes
// left after a name's terminating zero are kept in "name_tail" /
// "race_name_tail" when any of them is not zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"
#include "words/json.h"

namespace korvane::tools {

// ---- The fields of a species, as the packer reads them -----------------------

// What a field holds. Every field but a text is one signed byte (-128..127),
// which the packer takes whatever its kind; the kind tells which values the
// program tells apart: a choice names some codes, a trait is had or not.
enum class FieldKind { text, number, choice, trait };

// The parts of a species a player edits together.
enum class FieldGroup { names, conduct, government_and_bonuses, traits };

// "Names", "Personality and objectives", "Government and bonuses", "Traits".
std::string_view group_title(FieldGroup group);

// A value of a field that has a name of its own.
struct ValueName {
    std::int8_t value;
    std::string_view name;
};

struct SpeciesField {
    std::string_view key;    // its JSON key, inside "profile" for a profile byte
    std::string_view label;  // what a player calls it: "Food bonus"
    FieldGroup group;
    std::size_t offset;  // in the 71-byte record
    std::size_t size;    // a text holds at most this many characters; any other field is one byte
    FieldKind kind;
    std::string_view meaning;           // one line: what the program does with it
    std::span<const ValueName> values;  // the values a choice or a trait names
};

inline constexpr std::size_t species_field_count = 38;

// Every field of the record once, in record order.
extern const std::array<SpeciesField, species_field_count> catalogue_fields;

// "profile.food_bonus" for a profile byte, the key itself for the others.
std::string field_path(const SpeciesField& field);

// What the rewrite does with a value of a choice beyond its name: for a
// government code, the technology applications its rule sets
// ("applications set: 44 = 1"); empty for a value without such a rule.
std::string value_note(const SpeciesField& field, std::int8_t value);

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
