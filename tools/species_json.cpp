/*
 * Writes a catalogue of species as JSON text and reads such text back. Reading has two stages:
 * catalogue_from_text parses with BoundedBuilder, which stops at the first fault and reports that
 * one alone; a document that parses goes to catalogue_from_json, where a Checker goes through the
 * species and collects the problems it meets. Both stages answer with a PackResult, and its
 * catalogue is set only when no problem was counted. The two directions share the field tables, so
 * what is written under a name is read under the same one.
 */
#include "species_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

#include "game_text.h"
#include "printable.h"
#include "savegame/layout.h"

namespace korvane::tools {
namespace {

// The one-byte fields of a species outside its profile, in record order.
struct ByteField {
    // The pointer to member lets one table serve both ways: catalogue_to_json reads through it and
    // read_species writes through it.
    std::string_view name;
    std::int8_t s_species::*member;
};
// A field added here must also be named in known_species_key, or the reader would report it as
// unknown.
constexpr std::array<ByteField, 4> choice_fields = {{
    {"personality", &s_species::personality},
    {"objectives", &s_species::objectives},
    {"alt_personality", &s_species::alt_personality},
    {"alt_objectives", &s_species::alt_objectives},
}};
constexpr std::string_view upgrade_field = "picked_evolutionary_upgrade";

// ---- Texts -------------------------------------------------------------------

template <std::size_t N>
std::optional<Json> tail_of(const std::array<std::int8_t, N>& field) {
    // The tail is what lies behind the text's terminating zero. In a field of 10 bytes with a text
    // of 3, byte 3 is the zero and the tail is bytes 4 to 9; a text of 9 or 10 leaves no room for
    // one.
    const std::size_t length = text_of(field).size();
    if (length + 1 >= N) return std::nullopt;
    Json tail = Json::array();
    bool any = false;
    for (std::size_t i = length + 1; i < N; ++i) {
        const auto byte = static_cast<std::uint8_t>(field[i]);
        any = any || byte != 0;
        tail.push_back(byte);
    }
    // A tail of zeros is not worth writing: the reader fills the field with zeros before it copies
    // anything in.
    if (!any) return std::nullopt;
    return tail;
}

// UTF-8 to the bytes it stands for: each character must be U+0001..U+00FF.
// The text has been checked as UTF-8 by the parser.
std::optional<std::string> latin1_bytes(const std::string& utf8, std::string& problem) {
    // One character becomes one byte, so U+00E9, two bytes in UTF-8, comes out as the single byte
    // 0xE9. On failure `problem` gets the end of a sentence, which text_field puts behind the
    // field's name.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_sequence(utf8, i, code);
        if (length == 0) {  // the parser lets no such text through
            problem = "is not UTF-8";
            return std::nullopt;
        }
        i += length;
        // Refused because the field is read up to its first zero: what follows would no longer
        // belong to the text when written out again.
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
    // Texts are borrowed by reference, not copied, before they are shortened, so a huge one costs
    // no second copy here.
    if (v.is_string()) return "\"" + shortened(v.get_ref<const std::string&>()) + "\"";
    if (v.is_array()) return "a list of " + std::to_string(v.size()) + (v.size() == 1 ? " value" : " values");
    if (v.is_object()) return "an object of " + std::to_string(v.size()) + (v.size() == 1 ? " field" : " fields");
    return v.dump();
}

// The reports of a catalogue are kept to a readable number; the count goes on.
constexpr std::size_t max_reported_problems = 50;

// Collects problems into a PackResult that it does not own and that must outlive it. A problem
// does not end the reading: the method reports it, leaves that value unset and lets the caller go
// on, so one pass can tell of several. The half-filled species this leaves behind are never handed
// out, as catalogue_from_json gives a catalogue only at zero problems.
class Checker {
public:
    explicit Checker(PackResult& result) : result_(result) {}

    // Sets what stands before the messages that follow, until the next call; it must come before
    // the first error of a species, or the error would carry the label of the one before.
    void at(std::string where) { where_ = std::move(where); }
    void error(const std::string& text) {
        // The count goes up first and without a limit, while the list stops at 50: with 60
        // problems, `problems` is 60 and `errors` holds 50. Whether reading succeeded must
        // therefore be judged by the count or by the catalogue.
        if (++result_.problems <= max_reported_problems) result_.errors.push_back(where_ + text);
    }

    // A whole number that fits a signed byte.
    std::optional<std::int8_t> signed_byte(const Json& v, std::string_view field) {
        // Unsigned numbers count as integers for nlohmann too, but 5.0 is a float and is refused.
        if (!v.is_number_integer()) {
            error(std::string(field) + " must be a whole number, not " + shown(v));
            return std::nullopt;
        }
        // Must come before the conversion to long long: 18446744073709551615 would turn into -1
        // there and pass as a signed byte.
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
        // Zeros come first, so a text shorter than the field ends in a zero, and a field refused
        // below holds no leftover bytes.
        out.fill(0);
        if (!entry.contains(name)) return error("missing field \"" + name + "\"");
        const Json& v = entry[name];
        if (!v.is_string()) return error(name + " must be a text, not " + shown(v));
        std::string problem;
        const auto bytes = latin1_bytes(v.get<std::string>(), problem);
        if (!bytes) return error(name + " " + problem);
        // The size is counted after the conversion, one byte to a character. A text of exactly N
        // is allowed: it fills the field and has no terminating zero.
        if (bytes->size() > N)
            return error(name + " is " + std::to_string(bytes->size()) + " characters long; the field holds at most " +
                         std::to_string(N));
        std::copy(bytes->begin(), bytes->end(), reinterpret_cast<char*>(out.data()));
        // Comes after the copy, since the tail's place depends on how long the text turned out to
        // be.
        tail(entry, name, bytes->size(), out);
    }

    // Goes over the keys twice: first those given, for names that do not belong, then those
    // wanted, for missing ones. A misspelt name is thus reported both as unknown and as missing.
    void profile(const Json& entry, s_race_profile& out) {
        if (!entry.contains("profile")) return error("missing field \"profile\"");
        const Json& p = entry["profile"];
        if (!p.is_object()) return error("profile must be an object of named values, not " + shown(p));
        for (const auto& [key, value] : p.items()) {
            if (std::find(profile_field_names.begin(), profile_field_names.end(), key) == profile_field_names.end())
                error("unknown field \"profile." + shortened(key) + "\"");
        }
        // The index k ties a name in profile_field_names to the byte set_profile_byte writes;
        // catalogue_to_json pairs them by the same index.
        for (std::size_t k = 0; k < profile_byte_count; ++k) {
            const std::string name(profile_field_names[k]);
            if (!p.contains(name)) {
                error("missing field \"profile." + name + "\"");
                continue;
            }
            if (const auto v = signed_byte(p[name], "profile." + name)) set_profile_byte(out, k, *v);
        }
    }

private:
    // The bytes after the terminating zero, from "<field>_tail" when given.
    template <std::size_t N>
    void tail(const Json& entry, const std::string& field, std::size_t length, std::array<std::int8_t, N>& out) {
        const std::string key = field + "_tail";
        if (!entry.contains(key)) return;
        const Json& t = entry[key];
        // N - length - 1 is unsigned and would wrap round for a text that fills the field, so the
        // room is then 0. A field of 10 with a text of 3 has room for 6.
        const std::size_t room = length + 1 < N ? N - length - 1 : 0;
        if (!t.is_array()) return error(key + " must be a list of byte values, not " + shown(t));
        if (t.size() > room)
            return error(key + " holds " + std::to_string(t.size()) + " bytes, but only " + std::to_string(room) +
                         " follow the text's terminating zero");
        // A shorter list is accepted, and the bytes it does not reach stay zero. A bad value is
        // reported with its index, and the rest are still checked.
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (!t[i].is_number_integer() || t[i].get<long long>() < 0 || t[i].get<long long>() > 255) {
                error(key + "[" + std::to_string(i) + "] is " + shown(t[i]) + ", not a byte value (0..255)");
                continue;
            }
            // Goes through the unsigned byte to keep the bit pattern: 200 is stored as -56, and
            // tail_of turns it back into 200.
            out[length + 1 + i] = static_cast<std::int8_t>(static_cast<std::uint8_t>(t[i].get<int>()));
        }
    }

    PackResult& result_;
    std::string where_;
};

// "about" is accepted but read nowhere in this code, which leaves it free for notes; "index" is
// only compared with the position.
bool known_species_key(const std::string& key) {
    static const std::array<std::string_view, 12> keys = {"name",
                                                          "race_name",
                                                          "name_tail",
                                                          "race_name_tail",
                                                          "personality",
                                                          "objectives",
                                                          "alt_personality",
                                                          "alt_objectives",
                                                          "profile",
                                                          "picked_evolutionary_upgrade",
                                                          "about",
                                                          "index"};
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Gives a prefix such as: species 3 ("Name"): with the position counted from 0. It is built before
// the entry is known to be an object, so it tests that itself.
std::string species_label(std::size_t i, const Json& entry) {
    std::string label = "species " + std::to_string(i);
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
        label += " (\"" + shortened(entry["name"].get_ref<const std::string&>()) + "\")";
    return label + ": ";
}

// Fills one species from its entry. An entry that is no object ends the reading at once, as there
// are no fields to look at; after that, each faulty field is reported and the next one read.
void read_species(Checker& check, std::size_t i, const Json& entry, s_species& out) {
    check.at(species_label(i, entry));
    if (!entry.is_object()) return check.error("must be an object of named fields, not " + shown(entry));
    for (const auto& [key, value] : entry.items())
        if (!known_species_key(key)) check.error("unknown field \"" + shortened(key) + "\"");
    // nlohmann compares numbers by value, so a signed 3 equals an unsigned 3, but the text "3"
    // does not. A missing index is no problem.
    if (entry.contains("index") && entry["index"] != Json(i))
        check.error("index is " + shown(entry["index"]) + ", but the species stands at position " + std::to_string(i) +
                    " of the list (the position is what counts; correct or remove \"index\")");
    check.text_field(entry, "name", out.name);
    check.text_field(entry, "race_name", out.race_name);
    for (const auto& f : choice_fields) {
        const std::string name(f.name);
        if (!entry.contains(name)) {
            check.error("missing field \"" + name + "\"");
            continue;
        }
        if (const auto v = check.signed_byte(entry[name], name)) out.*f.member = *v;
    }
    check.profile(entry, out.profile);
    const std::string upgrade(upgrade_field);
    // The return skips nothing else, because this is the last field; a field added below it would
    // need another form here.
    if (!entry.contains(upgrade)) return check.error("missing field \"" + upgrade + "\"");
    if (const auto v = check.signed_byte(entry[upgrade], upgrade)) out.picked_evolutionary_upgrade = *v;
}

}  // namespace

// Builds the list in catalogue order. "index" is there for the person who edits the text, since
// the reader goes by the position. Tails are added only when they hold a byte other than zero, so
// a plain species shows none.
Json catalogue_to_json(const Catalogue& species) {
    Json list = Json::array();
    for (std::size_t i = 0; i < species.size(); ++i) {
        const s_species& sp = species[i];
        Json e = Json::object();
        e["index"] = i;
        e["name"] = text(sp.name);
        if (auto t = tail_of(sp.name)) e["name_tail"] = *t;
        e["race_name"] = text(sp.race_name);
        if (auto t = tail_of(sp.race_name)) e["race_name_tail"] = *t;
        // The fields are signed bytes, which nlohmann writes as numbers, not as characters.
        for (const auto& f : choice_fields) e[std::string(f.name)] = sp.*f.member;
        Json profile = Json::object();
        const ProfileBytes bytes = profile_bytes(sp.profile);
        for (std::size_t k = 0; k < profile_byte_count; ++k) profile[std::string(profile_field_names[k])] = bytes[k];
        e["profile"] = profile;
        e[std::string(upgrade_field)] = sp.picked_evolutionary_upgrade;
        list.push_back(e);
    }
    // The inner braces make a pair and the outer ones an object with that one field; a single pair
    // of braces would give an array of a text and a list.
    return {{"species", list}};
}

// Indented by two blanks a level and ended with a line break.
std::string catalogue_to_text(const Catalogue& species) { return catalogue_to_json(species).dump(2) + "\n"; }

// Checks the shape from the outside in. A document without a list of species ends it at once,
// since nothing further can be read; an unknown field or a wrong count is reported and the species
// are still looked at.
PackResult catalogue_from_json(const Json& document) {
    PackResult result;
    Checker check(result);
    // Problems of the document as a whole carry no label; read_species sets one for each species.
    check.at("");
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
    // With 18 species, the 18 are checked and the count is the one problem told of the missing
    // two.
    if (list.size() != species_count)
        check.error("the catalogue holds " + std::to_string(list.size()) + " species; it must hold exactly " +
                    std::to_string(species_count));
    Catalogue catalogue{};
    // Past the twentieth, species are not read: the count has been told.
    for (std::size_t i = 0; i < std::min(list.size(), catalogue.size()); ++i) {
        s_species scratch{};
        read_species(check, i, list[i], i < catalogue.size() ? catalogue[i] : scratch);
    }
    // All or nothing: a single problem, even an unknown field name, withholds the catalogue, as
    // its fields may stand at zero where a value was refused.
    if (result.problems == 0) result.catalogue = catalogue;
    return result;
}

namespace {

// Why the parser was stopped early.
struct Refused {
    std::string why;
};

// Builds the document from the parser's events, through its public SAX
// interface, in time linear in the text: a key goes to the end of its
// object without the ordered object's own lookup, which walks every key
// before it; the keys seen, hashed, refuse one given twice. Lists and
// objects nested deeper than a catalogue needs stop the parse at once.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
public:
    // Writes straight into the caller's document, which must outlive the builder and is left half
    // built when a Refused is thrown.
    explicit BoundedBuilder(Json& document) : document_(document) {}

    // The handlers for values return true, which tells the parser to go on; this class stops a
    // parse by throwing Refused, so that the reason travels with it.
    bool null() override { return put(nullptr); }
    bool boolean(bool value) override { return put(value); }
    bool number_integer(number_integer_t value) override { return put(value); }
    bool number_unsigned(number_unsigned_t value) override { return put(value); }
    bool number_float(number_float_t value, const string_t&) override { return put(value); }
    bool string(string_t& value) override { return put(std::move(value)); }
    bool binary(binary_t& value) override { return put(Json::binary(std::move(value))); }

    // The size handed in is ignored: JSON text does not state how many fields follow.
    bool start_object(std::size_t) override { return enter(Json::object()); }
    bool key(string_t& name) override {
        // insert copies the name into the set, so it must come before the move into key_ below; in
        // the other order an emptied name would be checked.
        if (!open_.back().keys.insert(name).second)
            throw Refused{"the field \"" + shortened(name) + "\" is given twice in one object"};
        // The key waits here until its value arrives and place() takes it. The parser sends a key
        // only inside an object, so open_ is not empty.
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
        // The library's own message may quote the input, so it is cut to 200 before it goes into
        // the error.
        throw Refused{(syntax ? "not valid JSON: " : "cannot be read: ") + shortened(error.what(), 200)};
    }

private:
    // One container still being read. `value` points into its parent's storage and stays valid
    // because the parent gets no new element while this one is open; a later sibling may move it,
    // but by then leave() has dropped the pointer. The keys are kept beside it for the check for
    // duplicates.
    struct Open {
        Json* value;
        std::unordered_set<std::string> keys;
    };

    // The value in its place: the document, the end of the list being read,
    // or its key's place in the object being read.
    Json* place(Json&& value) {
        // Nothing is open at the outermost value, be it an object or a bare number, so it becomes
        // the document itself.
        if (open_.empty()) return &(document_ = std::move(value));
        Json& container = *open_.back().value;
        if (container.is_array()) {
            auto& list = container.get_ref<Json::array_t&>();
            list.push_back(std::move(value));
            return &list.back();
        }
        auto& fields = container.get_ref<Json::object_t&>();
        // Appends without looking for the key, which is sound only because key() has already
        // refused a name seen before in this object.
        fields.emplace_back(std::move(key_), std::move(value));
        return &fields.back().second;
    }
    bool put(Json&& value) {
        place(std::move(value));
        return true;
    }
    bool enter(Json&& container) {
        // Tested before the container is placed. The depth grows by one at a time, so equality is
        // enough. The 4 a catalogue needs are the document, the species list, a species, and its
        // profile or a tail.
        if (open_.size() == max_json_depth)
            throw Refused{"lists and objects are nested more than " + std::to_string(max_json_depth) +
                          " deep; a catalogue needs 4"};
        // place() returns the address the container has come to rest at; the pointer must be to
        // that one, as the argument itself has been moved from.
        Json* value = place(std::move(container));
        open_.push_back({value, {}});
        return true;
    }
    // Drops the container's pointer and its set of keys; the value stays in the document, and the
    // parent is open again.
    bool leave() {
        open_.pop_back();
        return true;
    }

    Json& document_;
    std::vector<Open> open_;
    std::string key_;
};

}  // namespace

PackResult catalogue_from_text(std::string_view text) {
    Json document;
    // A parse that is stopped yields exactly one problem, without a label, so callers can treat
    // both stages alike.
    auto refused = [](const std::string& why) {
        PackResult result;
        result.errors.push_back(why);
        result.problems = 1;
        return result;
    };
    try {
        BoundedBuilder builder(document);
        // The result is not looked at: a syntax error reaches parse_error, which throws, and the
        // other handlers return true, so coming back from here means the whole text was read.
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Refused& e) {
        return refused(e.why);
    }
    return catalogue_from_json(document);
}

}  // namespace korvane::tools
