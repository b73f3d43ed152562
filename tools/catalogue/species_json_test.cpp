// The readable catalogue: unpacking and packing give back the same bytes, and
// every problem in a hand-edited catalogue is refused with a message that
// names the species and the field.
#include "catalogue/species_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "catalogue/bundled_catalogue.h"
#include "files/files.h"
#include "sample/generate.h"
#include "savegame/text.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

// Takes catalogues from bytes to JSON and back and compares the packed bytes, so a lost or moved
// byte shows as a difference. The field tests walk catalogue_fields and change one byte at a time,
// tying each table entry to its place in the record. The refusal tests edit the JSON of the
// bundled catalogue and compare the messages that catalogue_from_json gives; others hand raw text
// to catalogue_from_text, which also checks syntax, depth and repeated keys. The tests share no
// changing state, so their order does not matter.
std::vector<std::byte> packed(const Catalogue& c) { return to_bytes(c); }

// Goes through the text form, so writing and parsing are both covered. A refused catalogue gives
// an empty vector, which makes the caller's comparison fail too instead of reading an empty
// optional. The message after << is evaluated only when the check fails, so front() is not called
// on an empty list.
std::vector<std::byte> repacked(const Catalogue& c) {
    const auto result = catalogue_from_text(catalogue_to_text(c));
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    return result.catalogue ? to_bytes(*result.catalogue) : std::vector<std::byte>{};
}

TEST(SpeciesRoundTrip, GivesBackEveryByteOfCataloguesWhoseBytesAreAllVaried) {
    // The generated catalogues leave random bytes after every name's zero and
    // random values in every field the generator does not set.
    for (const std::uint32_t seed : {1u, 2u, 77u, 4000u}) {
        // Equal seeds must give equal catalogues for a failure to be repeatable; the seed is
        // printed for that reason.
        const Catalogue c = make_sample_catalogue(seed);
        EXPECT_EQ(repacked(c), packed(c)) << "seed " << seed;
    }
}

TEST(SpeciesRoundTrip, KeepsHighBytesFullFieldsAndTails) {
    Catalogue c = make_sample_catalogue(9);
    // A name of all 20 bytes with no terminator, one with bytes above 127 and
    // control characters, an empty race name with a nonzero tail.
    std::memset(c[0].name.data(), 'W', c[0].name.size());
    // Eight characters and the literal's own zero, nine bytes in all. The eleven bytes after them
    // in the 20-byte field stay as the generator left them, so this name has a tail as well.
    const char odd[] = "Caf\xE9 \x01\x7F\xFF";
    std::memcpy(c[1].name.data(), odd, sizeof odd);  // with its zero
    c[2].race_name.fill(0);
    // The zero at index 0 ends the text, so bytes 1 to 14 are the tail. Setting only the last of
    // them makes the thirteen zeros before it part of what must be kept.
    c[2].race_name[14] = static_cast<std::int8_t>(0xAB);
    // The two ends of a signed byte, where a slip between signed and unsigned would show.
    c[3].profile.ship_attack = -128;
    c[3].profile.warlord = 127;
    EXPECT_EQ(repacked(c), packed(c));

    // The round trip alone would pass if writer and reader shared the same mistake, so the JSON
    // itself is checked too.
    const Json j = catalogue_to_json(c);
    EXPECT_EQ(j["species"][0]["name"], std::string(20, 'W'));
    // A name that fills its field has no terminating zero, and so no bytes after one.
    EXPECT_FALSE(j["species"][0].contains("name_tail"));
    EXPECT_EQ(j["species"][1]["name"], "Caf\xC3\xA9 \x01\x7F\xC3\xBF");  // each byte one character, in UTF-8
    EXPECT_EQ(j["species"][2]["race_name"], "");
    ASSERT_TRUE(j["species"][2].contains("race_name_tail"));
    // The race name field has 15 bytes and the zero takes the first, which leaves 14. Field byte
    // 14 is therefore tail element 13. It is stored as the signed value -85 but written as 171
    // (0xAB), since tails use 0..255.
    EXPECT_EQ(j["species"][2]["race_name_tail"].size(), 14u);
    EXPECT_EQ(j["species"][2]["race_name_tail"][13], 0xAB);
}

TEST(SpeciesRoundTrip, WritesNamedFieldsInRecordOrderWithoutTailsForCleanNames) {
    const Catalogue c = bundled_catalogue();
    const Json j = catalogue_to_json(c);
    ASSERT_EQ(j["species"].size(), 20u);
    // The keys are compared as a sequence, so Json has to keep them in the order of insertion;
    // sorted keys would put "alt_objectives" first. The absence of both tail keys is checked by
    // the same comparison.
    const Json& first = j["species"][0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"index", "name", "race_name", "personality", "objectives", "alt_personality",
                                        "alt_objectives", "profile", "picked_evolutionary_upgrade"}));
    // One key for each profile byte: a field missing from the JSON would show here even if the
    // keys that remain are right.
    EXPECT_EQ(first["profile"].size(), profile_byte_count);
    EXPECT_EQ(first["profile"]["ship_attack"], c[0].profile.ship_attack);
    EXPECT_EQ(first["name"], std::string(text_of(c[0].name)));
}

// ---- The table of fields ---------------------------------------------------

// The JSON value a field of the table names in one species.
Json& value_of(Json& species, const SpeciesField& f) {
    // The path only decides which object holds the value. The key has no "profile." prefix in
    // either place, so it can be used as it is.
    const std::string path = field_path(f);
    return path.starts_with("profile.") ? species["profile"][std::string(f.key)] : species[std::string(f.key)];
}

TEST(SpeciesFields, EachByteFieldIsPackedIntoItsOwnByteAndMissedByItsPath) {
    const Catalogue bundled = bundled_catalogue();
    const auto before = packed(bundled);
    // A species in the middle of the list, so that an offset counted from the start of the
    // catalogue instead of the record would be noticed.
    constexpr std::size_t at = 7;  // the species edited
    for (const SpeciesField& f : catalogue_fields) {
        if (f.kind == FieldKind::text) continue;
        SCOPED_TRACE(field_path(f));
        // Records lie one after another without gaps. With 71 bytes each, species 7 starts at byte
        // 497, and the field's offset is added to that.
        const std::size_t byte = at * sizeof(s_species) + f.offset;
        // The new value must differ from the old one, or the edit would prove nothing. A byte that
        // already holds -77 gets -78.
        const auto value = static_cast<std::int8_t>(before[byte]) == -77 ? -78 : -77;
        Json doc = catalogue_to_json(bundled);
        EXPECT_EQ(value_of(doc["species"][at], f), static_cast<std::int8_t>(before[byte]));
        value_of(doc["species"][at], f) = value;
        const auto result = catalogue_from_json(doc);
        ASSERT_TRUE(result.catalogue.has_value()) << result.errors.front();
        // The expected bytes are the original ones with a single byte replaced, so a field that
        // also disturbs a neighbour fails. The cast keeps the low eight bits: -77 becomes 0xB3.
        auto expected = before;
        expected[byte] = static_cast<std::byte>(value);
        EXPECT_EQ(packed(*result.catalogue), expected);

        // Removes the key from the object that really holds it. The edited value is still valid up
        // to here, so the missing field is the only problem left to report.
        Json& holder = field_path(f).starts_with("profile.") ? doc["species"][at]["profile"] : doc["species"][at];
        holder.erase(std::string(f.key));
        const auto missing = catalogue_from_json(doc);
        ASSERT_EQ(missing.errors.size(), 1u);
        // Only the end is compared, because the message starts with the species' position and
        // name.
        EXPECT_TRUE(missing.errors[0].ends_with(": missing field \"" + field_path(f) + "\"")) << missing.errors[0];
    }
}

// What the workshop shows beside each field: a label of its own, one line,
// and the values a trait (had or not, as the rewrite tests it) or a choice
// names; each government code with the applications its rule sets.
TEST(SpeciesFields, EachFieldTellsItsMeaningInOneLineAndTraitsNameZeroAndOne) {
    // insert() reports in .second whether the label was new, which is how a repeated label is
    // found.
    std::set<std::string_view> labels;
    for (const SpeciesField& f : catalogue_fields) {
        SCOPED_TRACE(field_path(f));
        EXPECT_TRUE(labels.insert(f.label).second) << "a label given twice";
        EXPECT_FALSE(f.label.empty());
        // Holds in both directions: a trait outside the traits group fails, and so does another
        // kind of field inside it.
        EXPECT_EQ(f.group == FieldGroup::traits, f.kind == FieldKind::trait);
        EXPECT_FALSE(f.meaning.empty());
        EXPECT_EQ(f.meaning.find('\n'), std::string_view::npos);
        EXPECT_EQ(f.values.empty(), f.kind != FieldKind::trait && f.kind != FieldKind::choice);
        if (f.kind == FieldKind::trait) {
            ASSERT_EQ(f.values.size(), 2u);
            EXPECT_EQ(f.values[0].value, 0);  // the rewrite tests a trait against 0 and grants it as 1
            EXPECT_EQ(f.values[1].value, 1);
        }
        // Each named value of a choice must have a note, and the values of a trait must have none.
        // A choice value added without an application rule fails here.
        for (const ValueName& v : f.values) EXPECT_EQ(value_note(f, v.value).empty(), f.kind != FieldKind::choice);
    }
    // Two texts and four one-byte fields come before it, so the government has index 6. The key is
    // asserted first, so that a change in the table's order stops the test here and not in
    // confusing note mismatches.
    const SpeciesField& government = catalogue_fields[6];
    ASSERT_EQ(government.key, "current_government");
    EXPECT_EQ(value_note(government, 1), "applications set: 44 = 3");
    EXPECT_EQ(value_note(government, 6), "applications set: 77 = 1, 86 = 0, 141 = 0, 195 = 0");
    // Codes without a rule, one above the ruled codes tested here and one negative, give an empty
    // note and no error.
    EXPECT_EQ(value_note(government, 8), "");
    EXPECT_EQ(value_note(government, -1), "");
}

// ---- Validation ----------------------------------------------------------

// The bundled catalogue's JSON with one edit made by `edit`.
Json edited(const std::function<void(Json&)>& edit) {
    // Built afresh on each call, so one case's edit cannot reach another case.
    Json doc = catalogue_to_json(bundled_catalogue());
    edit(doc);
    return doc;
}

// One refused edit. The errors are the complete list in the order of reporting, so an extra
// message fails the case just as a missing one does.
struct Refusal {
    const char* what;
    std::function<void(Json&)> edit;
    std::vector<std::string> errors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.what; }

// Test names from a case's words.
std::string name_of(std::string words) {
    // GoogleTest accepts only letters, digits and underscores in these names and wants them unique
    // within a suite: "name too long" becomes "name_too_long". Two cases must therefore not differ
    // in punctuation alone. The cast is needed because isalnum is undefined for negative char
    // values.
    for (auto& c : words)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return words;
}

// Holds no state; it only ties the cases to the test body. The cases run under the name
// EveryProblem/SpeciesValidation, so a filter on SpeciesValidation.* selects only the plain tests
// further down.
class SpeciesValidation : public ::testing::TestWithParam<Refusal> {};

TEST_P(SpeciesValidation, RefusesWithMessagesNamingSpeciesAndField) {
    const auto result = catalogue_from_json(edited(GetParam().edit));
    EXPECT_FALSE(result.catalogue.has_value());
    EXPECT_EQ(result.errors, GetParam().errors);
}

// The start of messages about position 2, counted from 0. Cases that change this species' name
// spell out their own prefix, since messages quote the name from the edited document.
const std::string s2 = "species 2 (\"Drumhollow Kin\"): ";

INSTANTIATE_TEST_SUITE_P(
    EveryProblem, SpeciesValidation,
    ::testing::Values(
        Refusal{"name too long",
                [](Json& d) { d["species"][3]["name"] = "Sable Lattice of Nine Suns"; },
                {"species 3 (\"Sable Lattice of Nine Suns\"): name is 26 characters long; the field holds at most 20"}},
        Refusal{"race name too long",
                [](Json& d) { d["species"][2]["race_name"] = "Drummfolk-of-deep"; },
                {s2 + "race_name is 17 characters long; the field holds at most 15"}},
        Refusal{"value above a signed byte",
                [](Json& d) { d["species"][2]["profile"]["ship_attack"] = 200; },
                {s2 + "profile.ship_attack is 200, outside a signed byte (-128..127)"}},
        Refusal{"value below a signed byte",
                [](Json& d) { d["species"][2]["personality"] = -129; },
                {s2 + "personality is -129, outside a signed byte (-128..127)"}},
        Refusal{"fraction",
                [](Json& d) { d["species"][2]["objectives"] = 2.5; },
                {s2 + "objectives must be a whole number, not 2.5"}},
        Refusal{"text for a number",
                [](Json& d) { d["species"][2]["profile"]["aquatic"] = "yes"; },
                {s2 + "profile.aquatic must be a whole number, not \"yes\""}},
        Refusal{"19 species",
                [](Json& d) { d["species"].erase(19); },
                {"the catalogue holds 19 species; it must hold exactly 20"}},
        Refusal{"21 species",
                [](Json& d) {
                    // The copy brings index 0 with it. Renumbering it to its own position, 20,
                    // leaves the count as the only thing wrong.
                    d["species"].push_back(d["species"][0]);
                    d["species"][20]["index"] = 20;
                },
                {"the catalogue holds 21 species; it must hold exactly 20"}},
        Refusal{
            "missing field", [](Json& d) { d["species"][2].erase("race_name"); }, {s2 + "missing field \"race_name\""}},
        Refusal{"missing profile field",
                [](Json& d) { d["species"][2]["profile"].erase("warlord"); },
                {s2 + "missing field \"profile.warlord\""}},
        Refusal{"unknown field", [](Json& d) { d["species"][2]["colour"] = 3; }, {s2 + "unknown field \"colour\""}},
        Refusal{"profile field outside the profile, tail of a number",
                [](Json& d) {
                    // food_bonus is a valid key only inside "profile", and only texts have tails,
                    // so both known words are unknown where they stand here.
                    d["species"][2]["food_bonus"] = 1;
                    d["species"][2]["personality_tail"] = Json::array({1});
                },
                {s2 + "unknown field \"food_bonus\"", s2 + "unknown field \"personality_tail\""}},
        Refusal{"unknown profile field",
                [](Json& d) { d["species"][2]["profile"]["shipattack"] = 3; },
                {s2 + "unknown field \"profile.shipattack\""}},
        Refusal{"character without a byte",
                [](Json& d) { d["species"][2]["name"] = "Kin \xE2\x98\xBA"; },
                {"species 2 (\"Kin \xE2\x98\xBA\"): name holds the character U+263A, which is not one byte (only "
                 "U+0001..U+00FF are)"}},
        Refusal{"zero character",
                [](Json& d) { d["species"][2]["race_name"] = std::string("Dr\0m", 4); },
                {s2 + "race_name holds a zero character, which would end the text"}},
        Refusal{"tail longer than the room",
                [](Json& d) {
                    // The race name has five characters: 15 bytes less those and the zero leave 9,
                    // so ten values are one too many.
                    d["species"][2]["race_name_tail"] = Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
                },
                {s2 + "race_name_tail holds 10 bytes, but only 9 follow the text's terminating zero"}},
        Refusal{"tail value not a byte",
                [](Json& d) {
                    // The first value is valid, so the message has to point at element 1 and not
                    // at the whole list.
                    d["species"][2]["name_tail"] = Json::array({1, 300});
                },
                {s2 + "name_tail[1] is 300, not a byte value (0..255)"}},
        Refusal{"index out of place",
                [](Json& d) { d["species"][2]["index"] = 5; },
                {s2 + "index is 5, but the species stands at position 2 of the list (the position is what counts; "
                      "correct or remove \"index\")"}},
        Refusal{"profile not an object",
                [](Json& d) {
                    // A profile of the wrong type gives this one message, without a further one
                    // for each profile field it lacks.
                    d["species"][2]["profile"] = Json::array({1, 2});
                },
                {s2 + "profile must be an object of named values, not a list of 2 values"}},
        Refusal{"entry not an object",
                [](Json& d) { d["species"][4] = 7; },
                {"species 4: must be an object of named fields, not 7"}},
        Refusal{"unknown top-level field", [](Json& d) { d["speces"] = 1; }, {"unknown top-level field \"speces\""}},
        Refusal{"no species list",
                [](Json& d) { d = Json::array(); },
                {"a catalogue is an object with a list \"species\" of 20 species"}},
        Refusal{"every problem at once",
                [](Json& d) {
                    // Two faults in different species: checking must go on after the first, and
                    // the messages follow the order of the list. 128 is the first value above the
                    // range.
                    d["species"][2]["profile"]["spying_bonus"] = 128;
                    d["species"][7]["race_name"] = "Ilmwoodi-of-the-Glade";
                },
                {s2 + "profile.spying_bonus is 128, outside a signed byte (-128..127)",
                 "species 7 (\"Ilmwood Chorus\"): race_name is 21 characters long; the field holds at most 15"}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return name_of(info.param.what); });

TEST(SpeciesValidation, AcceptsTheLimitsOfEachField) {
    const auto result = catalogue_from_json(edited([](Json& d) {
        d["species"][0]["name"] = std::string(20, 'N');  // fills the field, no terminator
        d["species"][0]["race_name"] = std::string(15, 'R');
        d["species"][0]["profile"]["ship_attack"] = -128;
        d["species"][0]["profile"]["ship_defense"] = 127;
        // "about" is accepted where "colour" is refused, and it leaves no trace in the bytes.
        d["species"][0]["about"] = "notes for readers are not packed";
        // The index is optional; it is compared with the position only when present.
        d["species"][0].erase("index");
        // A tail may be shorter than the room after the zero.
        d["species"][1]["name_tail"] = Json::array({255});
    }));
    ASSERT_TRUE(result.catalogue.has_value()) << result.errors.front();
    const s_species& sp = (*result.catalogue)[0];
    EXPECT_EQ(text_of(sp.name), std::string(20, 'N'));
    EXPECT_EQ(text_of(sp.race_name), std::string(15, 'R'));
    EXPECT_EQ(sp.profile.ship_attack, -128);
    EXPECT_EQ(sp.profile.ship_defense, 127);
    const s_species& second = (*result.catalogue)[1];
    // The byte at the text's length is its terminating zero, and the tail begins one further on.
    // The cast is needed because names hold signed bytes, where 255 reads as -1.
    const auto length = text_of(second.name).size();
    EXPECT_EQ(second.name[length], 0);
    EXPECT_EQ(static_cast<std::uint8_t>(second.name[length + 1]), 255);
}

TEST(SpeciesValidation, ReportsTextThatIsNotJsonWithItsPosition) {
    // Counting from 1, column 19 is the closing bracket after the stray comma, the point where a
    // value was due.
    const auto result = catalogue_from_text("{\"species\": [1, 2,]}");
    EXPECT_FALSE(result.catalogue.has_value());
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("not valid JSON: ", 0), 0u) << result.errors[0];
    EXPECT_NE(result.errors[0].find("column 19"), std::string::npos) << result.errors[0];
}

// Texts that must be refused before, or while, they are parsed, quickly and
// with a message of a readable length.
struct TextRefusal {
    // The text is a std::string because some cases contain zero bytes, at which a plain C string
    // would end.
    const char* what;
    std::string text;
    std::string message;  // the start of the one message
};

void PrintTo(const TextRefusal& r, std::ostream* out) { *out << r.what; }

class HostileCatalogueText : public ::testing::TestWithParam<TextRefusal> {};

TEST_P(HostileCatalogueText, IsRefusedWithOneShortMessage) {
    const auto result = catalogue_from_text(GetParam().text);
    EXPECT_FALSE(result.catalogue.has_value());
    ASSERT_EQ(result.errors.size(), 1u);
    // Compares only the beginning, as the rest may quote the input or the parser's own words. A
    // message shorter than the expected start fails as well.
    EXPECT_EQ(result.errors[0].substr(0, GetParam().message.size()), GetParam().message) << result.errors[0];
    EXPECT_LT(result.errors[0].size(), 400u) << result.errors[0];
}

// Lists inside one another: nested(2) is "[[]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Literals with a zero byte are given with their length, since std::string would otherwise stop at
// that byte; a changed literal needs a new count. In the name case 24 characters come before the
// zero, hence offset 24. After a whole catalogue the offset equals the catalogue's size, written
// with commas.
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileCatalogueText,
    ::testing::Values(TextRefusal{"number beyond every type", R"({"species": 1e400})", "cannot be read: "},
                      TextRefusal{"arrays nested 80000 deep", "{\"species\": " + nested(80000) + "}",
                                  "lists and objects are nested more than 16 deep"},
                      TextRefusal{"nested one too deep", nested(17), "lists and objects are nested more than 16 deep"},
                      TextRefusal{"top-level key twice", R"({"species": [], "species": []})",
                                  "the field \"species\" is given twice in one object"},
                      TextRefusal{"profile key twice", R"({"species": [{"profile": {"aquatic": 1, "aquatic": 0}}]})",
                                  "the field \"aquatic\" is given twice in one object"},
                      TextRefusal{
                          "huge key twice",
                          "{\"" + std::string(10'000'000, 'k') + "\": 1, \"" + std::string(10'000'000, 'k') + "\": 1}",
                          "the field \"kkkkk"},
                      TextRefusal{"huge token", std::string(10'000'000, 'x'), "not valid JSON: "},
                      TextRefusal{"a NUL byte after a whole catalogue",
                                  std::string(bundled_catalogue_json()) + std::string("\0junk {{{", 10),
                                  "not valid JSON: a NUL byte at offset " +
                                      with_commas(bundled_catalogue_json().size()) + "; JSON text holds none"},
                      TextRefusal{"a NUL byte in a name", std::string("{\"species\": [{\"name\": \"A\0B\"}]}", 30),
                                  "not valid JSON: a NUL byte at offset 24; JSON text holds none"},
                      TextRefusal{"a NUL byte first", std::string("\0{}", 3),
                                  "not valid JSON: a NUL byte at offset 0; JSON text holds none"}),
    [](const ::testing::TestParamInfo<TextRefusal>& info) { return name_of(info.param.what); });

// The bound is inclusive: 16 levels pass the depth check and are refused only because the
// outermost value is a list, while 17 are refused for depth above.
TEST(HostileCatalogueText, NestingUpToTheBoundIsRead) {
    const auto result = catalogue_from_text(nested(max_json_depth));
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], "a catalogue is an object with a list \"species\" of 20 species");
}

TEST(SpeciesValidation, ShortensLongValuesAndEscapesControlsInMessages) {
    const std::string huge(10'000'000, 'Q');
    const auto result = catalogue_from_json(edited([&](Json& d) {
        d["species"][2]["name"] = huge;
        // Ten bytes come before the long run, the escape and bell characters among them, which
        // gives the 10,000,010 bytes the message must state.
        d["species"][2]["personality"] = "\x1b]0;owned\x07" + huge;
    }));
    ASSERT_EQ(result.errors.size(), 2u);
    for (const auto& e : result.errors) {
        EXPECT_LT(e.size(), 400u) << e.substr(0, 400);
        // The escape byte must not reach the message raw, where a terminal would act on it; it
        // appears as the four characters \x1B.
        EXPECT_EQ(e.find('\x1b'), std::string::npos) << e;
    }
    EXPECT_NE(result.errors[1].find("personality must be a whole number, not \"\\x1B]0;owned\\x07QQ"),
              std::string::npos)
        << result.errors[1];
    EXPECT_NE(result.errors[1].find("(10000010 bytes in all)"), std::string::npos) << result.errors[1];
}

TEST(SpeciesValidation, ReportsAFewOfManyProblemsAndCountsThemAll) {
    // A list of a hundred thousand species: the count is told, only the
    // first twenty are read, and the reports stop at fifty.
    const auto result = catalogue_from_json(edited([](Json& d) {
        Json& list = d["species"];
        // Leaves an unknown field and none of the required ones in the twenty species, so there
        // are far more problems than the fifty that are listed.
        for (auto& sp : list) sp = Json::object({{"colour", 1}});
        while (list.size() < 100'000) list.push_back(Json::object());
    }));
    EXPECT_FALSE(result.catalogue.has_value());
    EXPECT_EQ(result.errors.size(), 50u);
    EXPECT_EQ(result.errors[0], "the catalogue holds 100000 species; it must hold exactly 20");
    // More than 100 shows that counting goes on after the list of messages is full. Fewer than 400
    // shows that the empty entries past the twentieth are not read, since their missing fields
    // would push the count far higher.
    EXPECT_GT(result.problems, 100u);
    EXPECT_LT(result.problems, 400u);
}

}  // namespace
}  // namespace korvane::tools
