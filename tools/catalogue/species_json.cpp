/*
 * Converts species catalogues to readable JSON and back, driven in both directions by one table
 * that gives each field's key, offset, size and kind. Writing walks that table for each species.
 * Reading from text first builds a document through a parser handler that stops at bad syntax,
 * repeated keys or deep nesting, and then checks the document field by field, collecting problems
 * instead of stopping at the first. A catalogue is handed out only when no problem was counted, so
 * a caller never receives a partly read one.
 */
#include "catalogue/species_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

#include "rewrite/player_pass.h"
#include "savegame/fields.h"
#include "savegame/layout.h"
#include "words/game_text.h"
#include "words/printable.h"

namespace korvane::tools {
namespace {

// ---- The fields ----------------------------------------------------------------

constexpr std::array<ValueName, 2> trait_values = {{{0, "lacks the trait"}, {1, "has the trait"}}};
// These label the codes and do not limit them: the reader checks only that a value fits a signed
// byte, so a code of 9 still packs.
constexpr std::array<ValueName, 8> government_codes = {{
    {0, "code 0"},
    {1, "code 1"},
    {2, "code 2 (a race the rewrite makes repulsive may get code 6)"},
    {3, "code 3"},
    {4, "code 4"},
    {5, "code 5"},
    {6, "code 6"},
    {7, "code 7"},
}};

// Besides shifting the profile's offsets, this value marks the row of current_government, the
// first byte of the profile. value_note and read_species both recognise that row by it.
constexpr std::size_t profile_at = offsetof(s_species, profile);

// The catalogue's rows take their keys, offsets and sizes from the record's
// field table and the profile's: a row names a field of the record or of
// the profile, under the field's own name.
constexpr SpeciesField species_row(std::string_view name, std::string_view label, FieldGroup group, FieldKind kind,
                                   std::string_view meaning, std::span<const ValueName> values = {}) {
    const Field& f = field_named(fields_of<s_species>, name);
    return {f.name, label, group, f.offset, f.size, kind, meaning, values};
}
constexpr SpeciesField profile_row(std::string_view name, std::string_view label, FieldGroup group, FieldKind kind,
                                   std::string_view meaning, std::span<const ValueName> values = {}) {
    const Field& f = field_named(fields_of<s_race_profile>, name);
    // The profile's own table counts offsets from the start of the profile, so a field at 3 there
    // stands at profile_at + 3 in the record.
    return {f.name, label, group, profile_at + f.offset, f.size, kind, meaning, values};
}

constexpr SpeciesField text_row(std::string_view name, std::string_view label, std::string_view meaning) {
    return species_row(name, label, FieldGroup::names, FieldKind::text, meaning);
}
constexpr SpeciesField conduct_row(std::string_view name, std::string_view label, std::string_view meaning) {
    return species_row(name, label, FieldGroup::conduct, FieldKind::number, meaning);
}
constexpr SpeciesField bonus_row(std::string_view name, std::string_view label, std::string_view meaning) {
    return profile_row(name, label, FieldGroup::government_and_bonuses, FieldKind::number, meaning);
}
// Without a meaning of its own, a trait gets the general sentence. The two trait values are
// descriptive as well: reading does not refuse a trait of 2.
constexpr SpeciesField trait_row(std::string_view name, std::string_view label, std::string_view meaning = "") {
    return profile_row(name, label, FieldGroup::traits, FieldKind::trait,
                       meaning.empty() ? "A trait, copied to the player." : meaning, trait_values);
}

// The rows must stand in the order of the record's bytes, which the static_assert below enforces.
// That is why picked_evolutionary_upgrade comes last although its group appears earlier. The JSON
// is written in the same order.
constexpr std::array<SpeciesField, species_field_count> field_table = {{
    text_row("name", "Name", "Copied to the name of the player the species is imposed on."),
    text_row("race_name", "Race name", "Copied to the race name of the player the species is imposed on."),
    conduct_row("personality", "Personality",
                "The player's personality code, or alt_personality on a coin flip; passed on as it is."),
    conduct_row("objectives", "Objectives",
                "The player's objectives code, or alt_objectives on a coin flip; passed on as it is."),
    conduct_row("alt_personality", "Personality on a coin flip",
                "The personality code the player gets instead of personality on a coin flip."),
    conduct_row("alt_objectives", "Objectives on a coin flip",
                "The objectives code the player gets instead of objectives on a coin flip."),
    profile_row("current_government", "Government", FieldGroup::government_and_bonuses, FieldKind::choice,
                "The government code, copied to the player: codes 0 to 7 each set technology applications of their "
                "own, any other code none.",
                government_codes),
    bonus_row(
        "pop_growth_bonus", "Population growth bonus",
        "Population growth bonus, copied to the player; the rewrite's adjusters work in steps of 50 (0, 50, 100)."),
    bonus_row("food_bonus", "Food bonus", "Food bonus, copied to the player as it is."),
    bonus_row("production_bonus", "Production bonus",
              "Production bonus, copied to the player; the rewrite's adjusters work in whole units (-1, 0, 1, 2)."),
    bonus_row("research_bonus", "Research bonus",
              "Research bonus, copied to the player; the rewrite's adjusters work in whole units (-1, 0, 1, 2)."),
    bonus_row("tax_bonus", "Tax bonus", "Tax bonus, copied to the player as it is."),
    bonus_row(
        "ship_defense", "Ship defence bonus",
        "Ship defence bonus, copied to the player; the rewrite's adjusters may raise it by 25 (from 0) or by 70."),
    bonus_row("ship_attack", "Ship attack bonus",
              "Ship attack bonus, copied to the player; the rewrite's adjusters look for -20 and may lower it by 20."),
    bonus_row(
        "ground_combat_bonus", "Ground combat bonus",
        "Ground combat bonus, copied to the player; the rewrite's adjusters look for -10 and may raise it by 30 or "
        "lower it by 10."),
    bonus_row("spying_bonus", "Spying bonus",
              "Spying bonus, copied to the player; the rewrite's adjusters work in steps of 10 (-10, 0, 10, 20)."),
    trait_row("low_g_world", "Low-gravity world",
              "A trait, copied to the player; the player's kept home planet gets gravity class 0 with it, 1 without."),
    trait_row("heavy_g_world", "Heavy-gravity world"),
    trait_row("aquatic", "Aquatic"),
    trait_row("subterranean", "Subterranean",
              "A trait, copied to the player; the rewrite may grant it when it makes the race "
              "repulsive."),
    trait_row("large_home_world", "Large home world",
              "A trait, copied to the player; the player's kept home planet becomes size 3."),
    trait_row("rich_home_world", "Rich home world",
              "A trait, copied to the player; the player's kept home planet gets minerals 3."),
    trait_row("ancient_home_world", "Ancient home world",
              "A trait, copied to the player; the player's kept home planet gets artifacts."),
    trait_row("cybernetic", "Cybernetic"),
    trait_row("eats_minerals", "Eats minerals"),
    trait_row("repulsive", "Repulsive",
              "A trait, copied to the player; the rewrite may grant it, with a bonus, to a race that "
              "is not charismatic."),
    trait_row("charismatic", "Charismatic",
              "A trait, copied to the player; the rewrite never makes a charismatic race repulsive."),
    trait_row("uncreative", "Uncreative"),
    trait_row("creative", "Creative",
              "A trait, copied to the player; the rewrite may grant it when it makes the race repulsive."),
    trait_row("environment_immune", "Immune to environment"),
    trait_row("fantastic_traders", "Fantastic traders"),
    trait_row("telepathic", "Telepathic",
              "A trait, copied to the player; the rewrite may grant it when it makes the race "
              "repulsive."),
    trait_row("lucky", "Lucky",
              "A trait, copied to the player; the rewrite may grant it to a race it finds no bonus for."),
    trait_row("omniscience", "Omniscience"),
    trait_row("stealthy_ships", "Stealthy ships"),
    trait_row("trans_dimensional", "Trans-dimensional"),
    trait_row("warlord", "Warlord"),
    species_row("picked_evolutionary_upgrade", "Evolutionary upgrade", FieldGroup::government_and_bonuses,
                FieldKind::number, "Copied to the player's picked and applied evolutionary upgrade, as it is."),
}};

// Every byte of the record once, in order.
constexpr bool covers_the_record() {
    // The offset at which the coming row has to start. After rows of 3 and 1 bytes it is 4; a row
    // at 5 would mean a gap, one at 3 an overlap or a repeated field, and either breaks the build.
    std::size_t next = 0;
    for (const SpeciesField& f : field_table) {
        if (f.offset != next) return false;
        next += f.size;
    }
    return next == species_record_size;
}
static_assert(covers_the_record());

// The end is exclusive, so picked_evolutionary_upgrade, the byte right after the profile, counts
// as a field of the species and stands outside "profile" in the JSON.
constexpr bool in_profile(const SpeciesField& f) {
    return f.offset >= profile_at && f.offset < profile_at + profile_byte_count;
}

// The record's bytes, each field at its offset.
using SpeciesBytes = std::array<std::int8_t, species_record_size>;

// Gives the single byte at the field's offset, so it suits one-byte fields only; texts go through
// with_text. std::bit_cast compiles only while the record and the byte array have the same size.
std::int8_t byte_of(const s_species& species, const SpeciesField& f) {
    return std::bit_cast<SpeciesBytes>(species)[f.offset];
}

// Copies the record out, changes one byte and copies it back, so every other field keeps its
// value.
void set_byte(s_species& species, const SpeciesField& f, std::int8_t value) {
    auto bytes = std::bit_cast<SpeciesBytes>(species);
    bytes[f.offset] = value;
    species = std::bit_cast<s_species>(bytes);
}

// The text field of the record a text of the table names, given to `use`.
template <class Species, class Use>
void with_text(Species& species, const SpeciesField& f, Use&& use) {
    // Anything that is not the name is taken for the race name, so callers must check for
    // FieldKind::text first. Species may be const or not, which lets the writer and the reader
    // share this.
    if (f.offset == offsetof(s_species, name))
        use(species.name);
    else
        use(species.race_name);
}

// ---- Texts -------------------------------------------------------------------

template <std::size_t N>
std::optional<Json> tail_of(const std::array<std::int8_t, N>& field) {
    // Finds bytes left behind the terminating zero, so that unpacking and packing give the same
    // record again. In a field of 4 holding 'A', 'B', 0, 7 the length is 2 and the tail is [7].
    const std::size_t length = text_of(field).size();
    // A text of N - 1 or N characters leaves no byte after a terminating zero.
    if (length + 1 >= N) return std::nullopt;
    Json tail = Json::array();
    bool any = false;
    for (std::size_t i = length + 1; i < N; ++i) {
        // Through unsigned, so that a stored -23 is written as 233, the form in which the reader
        // expects a byte.
        const auto byte = static_cast<std::uint8_t>(field[i]);
        any = any || byte != 0;
        tail.push_back(byte);
    }
    // An all-zero tail can be dropped without loss, since text_field clears the whole field before
    // it fills in the text.
    if (!any) return std::nullopt;
    return tail;
}

// UTF-8 to the bytes it stands for: each character must be U+0001..U+00FF.
// The text has been checked as UTF-8 by the parser.
std::optional<std::string> latin1_bytes(const std::string& utf8, std::string& problem) {
    // Each character becomes one byte, so the result can be shorter than the input: U+00E9 takes
    // the two bytes C3 A9 in UTF-8 and comes out as the single byte E9.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_sequence(utf8, i, code);
        if (length == 0) {  // the parser lets no such text through
            problem = "is not UTF-8";
            return std::nullopt;
        }
        i += length;
        if (code == 0) {
            problem = "holds a zero character, which would end the text";
            return std::nullopt;
        }
        if (code > 0xFF) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            problem = std::string("holds the character ") + hex + ", which is not one byte (only U+0001..U+00FF are)";
            return std::nullopt;
        }
        out += static_cast<char>(code);
    }
    return out;
}

// ---- Reading, with every problem collected -----------------------------------

// A value as a message shows it: numbers and words as written, texts
// quoted and shortened, lists and objects by their size, so that no value,
// however large or deep, floods a message.
std::string shown(const Json& v) {
    if (v.is_string()) return "\"" + shortened(v.get_ref<const std::string&>()) + "\"";
    if (v.is_array()) return "a list of " + std::to_string(v.size()) + (v.size() == 1 ? " value" : " values");
    if (v.is_object()) return "an object of " + std::to_string(v.size()) + (v.size() == 1 ? " field" : " fields");
    // Of the values parsed from text only null, booleans and numbers get this far, so the dump
    // stays short.
    return v.dump();
}

// The reports of a catalogue are kept to a readable number; the count goes on.
constexpr std::size_t max_reported_problems = 50;

// Checks values and writes the accepted ones into the record. A failed check is reported and the
// field left at zero, and the caller carries on, so one run tells the user about many mistakes.
class Checker {
public:
    explicit Checker(PackResult& result) : result_(result) {}

    // The prefix stays in force for every later error until it is set again, so it must be set
    // before each species is read.
    void at(std::string where) { where_ = std::move(where); }
    void error(const std::string& text) {
        // The count rises before the comparison: the 50th problem is still stored, while the 51st
        // only makes the count 51. Whether reading succeeded is therefore told by the count.
        if (++result_.problems <= max_reported_problems) result_.errors.push_back(where_ + text);
    }

    // A whole number that fits a signed byte.
    std::optional<std::int8_t> signed_byte(const Json& v, std::string_view field) {
        // Numbers written with a fraction or exponent are not integers to the parser, so 1.0 is
        // refused as well.
        if (!v.is_number_integer()) {
            error(std::string(field) + " must be a whole number, not " + shown(v));
            return std::nullopt;
        }
        // Has to come before the conversion to long long, where a huge unsigned value such as
        // 18446744073709551615 would turn into -1 and pass as a valid byte.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > 127) {
            error(std::string(field) + " is " + shown(v) + ", outside a signed byte (-128..127)");
            return std::nullopt;
        }
        const auto n = v.get<long long>();
        if (n < -128 || n > 127) {
            error(std::string(field) + " is " + std::to_string(n) + ", outside a signed byte (-128..127)");
            return std::nullopt;
        }
        return static_cast<std::int8_t>(n);
    }

    template <std::size_t N>
    void text_field(const Json& entry, std::string_view field, std::array<std::int8_t, N>& out) {
        const std::string name(field);
        // Cleared before any check can return, so a refused text leaves zeros, and a short one is
        // followed by zeros up to the end of the field.
        out.fill(0);
        if (!entry.contains(name)) return error("missing field \"" + name + "\"");
        const Json& v = entry[name];
        if (!v.is_string()) return error(name + " must be a text, not " + shown(v));
        std::string problem;
        const auto bytes = latin1_bytes(v.get<std::string>(), problem);
        if (!bytes) return error(name + " " + problem);
        // Measures the converted bytes, not the UTF-8. A text of exactly N is allowed: it fills
        // the field and leaves no terminating zero.
        if (bytes->size() > N)
            return error(name + " is " + std::to_string(bytes->size()) + " characters long; the field holds at most " +
                         std::to_string(N));
        std::copy(bytes->begin(), bytes->end(), reinterpret_cast<char*>(out.data()));
        tail(entry, name, bytes->size(), out);
    }

    // A byte of the record, from `object` (the species, or its profile).
    void byte_field(const Json& object, const SpeciesField& f, s_species& out) {
        const std::string key(f.key);
        // The lookup uses the bare key, while messages give the path, such as profile.food_bonus,
        // so that the user can find the place.
        if (!object.contains(key)) return error("missing field \"" + field_path(f) + "\"");
        if (const auto v = signed_byte(object[key], field_path(f))) set_byte(out, f, *v);
    }

    void profile(const Json& entry, s_species& out) {
        if (!entry.contains("profile")) return error("missing field \"profile\"");
        const Json& p = entry["profile"];
        if (!p.is_object()) return error("profile must be an object of named values, not " + shown(p));
        // Unknown names are reported without ending the check. A misspelt field thus brings two
        // messages, one for the unknown name and one for the field it should have been.
        for (const auto& [key, value] : p.items()) {
            if (std::find(profile_field_names.begin(), profile_field_names.end(), key) == profile_field_names.end())
                error("unknown field \"profile." + shortened(key) + "\"");
        }
        for (const SpeciesField& f : catalogue_fields)
            if (in_profile(f)) byte_field(p, f, out);
    }

private:
    // The bytes after the terminating zero, from "<field>_tail" when given.
    template <std::size_t N>
    void tail(const Json& entry, const std::string& field, std::size_t length, std::array<std::int8_t, N>& out) {
        const std::string key = field + "_tail";
        // The tail is optional; without it the bytes after the text stay at the zeros text_field
        // wrote.
        if (!entry.contains(key)) return;
        const Json& t = entry[key];
        // For N = 5 a text of 2 leaves 2 bytes and a text of 4 leaves none. The comparison also
        // keeps a text of 5 from wrapping the unsigned 5 - 5 - 1 round to a huge number.
        const std::size_t room = length + 1 < N ? N - length - 1 : 0;
        if (!t.is_array()) return error(key + " must be a list of byte values, not " + shown(t));
        // Fewer bytes than there is room for are accepted, and the rest stay zero.
        if (t.size() > room)
            return error(key + " holds " + std::to_string(t.size()) + " bytes, but only " + std::to_string(room) +
                         " follow the text's terminating zero");
        for (std::size_t i = 0; i < t.size(); ++i) {
            // An unsigned value too large for long long turns negative in the conversion, so the
            // test for values below 0 catches it too.
            if (!t[i].is_number_integer() || t[i].get<long long>() < 0 || t[i].get<long long>() > 255) {
                error(key + "[" + std::to_string(i) + "] is " + shown(t[i]) + ", not a byte value (0..255)");
                continue;
            }
            // The 1 steps over the terminating zero. A listed 200 is stored as -56, the same eight
            // bits as a signed byte.
            out[length + 1 + i] = static_cast<std::int8_t>(static_cast<std::uint8_t>(t[i].get<int>()));
        }
    }

    // Belongs to the caller and has to outlive the checker, which only adds to it.
    PackResult& result_;
    std::string where_;
};

// The keys of a species: its fields outside the profile, the bytes after a
// text's zero, the profile, and the two the reader skips.
bool known_species_key(const std::string& key) {
    // "about" may hold anything, whereas "index" is later compared with the species' position.
    if (key == "profile" || key == "about" || key == "index") return true;
    return std::any_of(catalogue_fields.begin(), catalogue_fields.end(), [&](const SpeciesField& f) {
        // Profile fields are known only inside "profile", so food_bonus directly in a species is
        // unknown. Only texts have tails: name_tail is accepted, personality_tail is not.
        return !in_profile(f) && (key == f.key || (f.kind == FieldKind::text && key == std::string(f.key) + "_tail"));
    });
}

std::string species_label(std::size_t i, const Json& entry) {
    std::string label = "species " + std::to_string(i);
    // The entry has not been checked yet and may be any kind of value, so the name is added only
    // once it is known to be there and to be a text. The fourth entry reads: species 3 ("...").
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
        label += " (\"" + shortened(entry["name"].get_ref<const std::string&>()) + "\")";
    return label + ": ";
}

void read_species(Checker& check, std::size_t i, const Json& entry, s_species& out) {
    check.at(species_label(i, entry));
    if (!entry.is_object()) return check.error("must be an object of named fields, not " + shown(entry));
    for (const auto& [key, value] : entry.items())
        if (!known_species_key(key)) check.error("unknown field \"" + shortened(key) + "\"");
    // A missing index is fine. One that is present must equal the position counted from 0, as a
    // number: the text "3" does not match 3.
    if (entry.contains("index") && entry["index"] != Json(i))
        check.error("index is " + shown(entry["index"]) + ", but the species stands at position " + std::to_string(i) +
                    " of the list (the position is what counts; correct or remove \"index\")");
    // The profile is read as a whole when its first row, current_government, comes up. Its other
    // rows match none of the branches, so their fields are not read a second time.
    for (const SpeciesField& f : catalogue_fields) {
        if (f.kind == FieldKind::text)
            with_text(out, f, [&](auto& field) { check.text_field(entry, f.key, field); });
        else if (f.offset == profile_at)
            check.profile(entry, out);
        else if (!in_profile(f))
            check.byte_field(entry, f, out);
    }
}

}  // namespace

// Copied from a constexpr table, so it is filled in before any start-up code runs.
const std::array<SpeciesField, species_field_count> catalogue_fields = field_table;

std::string field_path(const SpeciesField& field) {
    return (in_profile(field) ? "profile." : "") + std::string(field.key);
}

std::string_view group_title(FieldGroup group) {
    switch (group) {
        case FieldGroup::names:
            return "Names";
        case FieldGroup::conduct:
            return "Personality and objectives";
        case FieldGroup::government_and_bonuses:
            return "Government and bonuses";
        case FieldGroup::traits:
            return "Traits";
    }
    // Reached only by a value outside the four groups. With no default in the switch, a compiler
    // can still warn when a new group has no title.
    return "Traits";
}

std::string value_note(const SpeciesField& field, std::int8_t value) {
    // Only the government code has a note. Settings of 5 to 1 and 9 to 3 would give "applications
    // set: 5 = 1, 9 = 3"; a code that sets nothing gives an empty note.
    if (field.offset != profile_at) return "";
    std::string note;
    for (const TechSetting& t : government_settings(value))
        note += (note.empty() ? "applications set: " : ", ") + std::to_string(t.application) + " = " +
                std::to_string(t.state);
    return note;
}

Json catalogue_to_json(const Catalogue& species) {
    Json list = Json::array();
    for (std::size_t i = 0; i < species.size(); ++i) {
        const s_species& sp = species[i];
        Json e = Json::object();
        // Written to help a person find their way in the list; reading goes by the position and
        // only checks this number against it.
        e["index"] = i;
        // The object "profile" needs no setting up: operator[] adds it when the first profile
        // field is stored.
        for (const SpeciesField& f : catalogue_fields) {
            const std::string key(f.key);
            if (f.kind == FieldKind::text) {
                with_text(sp, f, [&](const auto& field) {
                    e[key] = text(field);
                    // The tail goes right after its text and is left out when there is nothing to
                    // keep.
                    if (auto t = tail_of(field)) e[key + "_tail"] = *t;
                });
            } else {
                (in_profile(f) ? e["profile"] : e)[key] = byte_of(sp, f);
            }
        }
        list.push_back(e);
    }
    // The nested braces hold one pair of a text and a value, which the JSON library turns into an
    // object with the single key "species".
    return {{"species", list}};
}

std::string catalogue_to_text(const Catalogue& species) { return catalogue_to_json(species).dump(2) + "\n"; }

PackResult catalogue_from_json(const Json& document) {
    PackResult result;
    Checker check(result);
    check.at("");
    // With no list to walk there is nothing more to check, so this returns at once, as does a
    // "species" that is not a list.
    if (!document.is_object() || !document.contains("species")) {
        check.error("a catalogue is an object with a list \"species\" of 20 species");
        return result;
    }
    for (const auto& [key, value] : document.items())
        if (key != "species" && key != "about") check.error("unknown top-level field \"" + shortened(key) + "\"");
    const Json& list = document["species"];
    if (!list.is_array()) {
        check.error("\"species\" must be a list of 20 species, not " + shown(list));
        return result;
    }
    // A wrong count does not end the check. With 19 species the count is reported and all 19 are
    // still read, so their own mistakes show up in the same run.
    if (list.size() != species_count)
        check.error("the catalogue holds " + std::to_string(list.size()) + " species; it must hold exactly " +
                    std::to_string(species_count));
    Catalogue catalogue{};
    // Past the twentieth, species are not read: the count has been told.
    for (std::size_t i = 0; i < std::min(list.size(), catalogue.size()); ++i) {
        s_species scratch{};
        read_species(check, i, list[i], i < catalogue.size() ? catalogue[i] : scratch);
    }
    // Tests the count of problems, so a catalogue with even one field left at zero by a failed
    // check is not handed out.
    if (result.problems == 0) result.catalogue = catalogue;
    return result;
}

namespace {

// Receives the parser's events and builds the document from them. Returning false stops the parse
// at that point, which is how repeated keys and excessive depth are refused before the rest of the
// text is read.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit BoundedBuilder(Json& document) : document_(document) {}

    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t value, const string_t&) override { return put(value); }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t& value) override { return put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return enter(Json::object()); }
    bool key(string_t& name) override {
        // A key arrives only inside an object, so open_ is not empty here. The set takes a copy
        // before the name is moved into key_, where it waits for its value.
        if (!open_.back().keys.insert(name).second)
            return refuse("the field \"" + shortened(name) + "\" is given twice in one object");
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(Json::array()); }
    bool end_array() override { return leave(); }

    bool parse_error(std::size_t, const std::string&, const Json::exception& error) override {
        // Parse errors are numbered 101 on; a number too large for any type
        // (1e400), for one, is an error of range.
        const bool syntax = error.id < 200;
        return refuse((syntax ? "not valid JSON: " : "cannot be read: ") + shortened(error.what(), 200));
    }

    // Why the parse was stopped, if it was.
    const std::optional<std::string>& refusal() const { return refusal_; }

private:
    // A list or object still being read. The pointer leads into the document and stays valid
    // because an open container is the last element of its parent, and the parent gets nothing new
    // until it is closed. The keys serve objects only; for a list the set stays empty.
    struct Open {
        Json* value;
        std::unordered_set<std::string> keys;
    };

    // The value in its place: the document, the end of the list being read,
    // or its key's place in the object being read.
    Json* place(Json&& value) {
        if (open_.empty()) return &(document_ = std::move(value));
        Json& container = *open_.back().value;
        if (container.is_array()) {
            auto& list = container.get_ref<Json::array_t&>();
            list.push_back(std::move(value));
            return &list.back();
        }
        auto& fields = container.get_ref<Json::object_t&>();
        // Appends without looking for an equal key, so it relies on key() having refused repeats.
        // The fields keep the order of the text.
        fields.emplace_back(std::move(key_), std::move(value));
        return &fields.back().second;
    }
    bool put(Json&& value) {
        place(std::move(value));
        return true;
    }
    bool enter(Json&& container) {
        // Checked before the container is placed, so at most max_json_depth are open at once. The
        // 4 a catalogue needs are the document, the species list, a species, and its profile or a
        // tail.
        if (open_.size() == max_json_depth)
            return refuse("lists and objects are nested more than " + std::to_string(max_json_depth) +
                          " deep; a catalogue needs 4");
        Json* value = place(std::move(container));
        // From here on values go into this container, until leave() takes it off and its parent is
        // current again.
        open_.push_back({value, {}});
        return true;
    }
    bool leave() {
        open_.pop_back();
        return true;
    }
    bool refuse(std::string why) {
        // The reason is kept here because the parser passes on only the false, and
        // catalogue_from_text needs a text for its result.
        refusal_ = std::move(why);
        return false;
    }

    Json& document_;
    std::vector<Open> open_;
    std::string key_;
    std::optional<std::string> refusal_;
};

}  // namespace

PackResult catalogue_from_text(std::string_view text) {
    auto refused = [](std::string why) {
        // A refused text gives exactly one problem and no catalogue, the same shape as a failed
        // check, so callers handle both alike.
        PackResult result;
        result.errors.push_back(std::move(why));
        result.problems = 1;
        return result;
    };
    // The parser takes a NUL byte for the end of the text, and would read
    // no further than a valid start.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos)
        return refused("not valid JSON: a NUL byte at offset " + with_commas(nul) + "; JSON text holds none");
    Json document;
    // Fills document by reference. If the parse stops early, the part built so far is dropped with
    // it and only the reason is returned.
    BoundedBuilder builder(document);
    // The parser stops only where the builder says why.
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        return refused(builder.refusal().value_or("not valid JSON"));
    // The text was valid JSON without repeated keys; whether it describes a catalogue is decided
    // here.
    return catalogue_from_json(document);
}

}  // namespace korvane::tools
