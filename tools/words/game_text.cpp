/*
 * Turns the codes, bytes and counts of a saved game into the words the tools print, and lays those
 * words out in columns and wrapped lines. Fields are identified by their names in the record
 * tables: field_words words the name, value_words the number, and change_words joins both for a
 * before and an after. Fields of the race profile branch off to wording of their own, which tells
 * traits as gained or lost. Numbers taken from the game are checked or clamped before they index
 * an array, and an unknown code is shown by its number. Nothing here keeps state between calls, so
 * the functions can be used in any order.
 */
#include "words/game_text.h"

#include <algorithm>
#include <array>

namespace korvane::tools {

std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass the test below as
        // ASCII; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Two bytes suffice for 0x80 to 0xFF: the top two bits go into the first and the low
            // six into the second. 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string planet_special_name(int code) {
    switch (code) {
        case no_special:
            return "none";
        case gold_special:
            return "gold";
        case gems_special:
            return "gems";
        case artifacts_special:
            return "artifacts";
        default:
            // value_words recognises an unnamed code by this "special " prefix, here and in
            // system_special_name. No named code may start with it, and a change of the prefix
            // must be made there too.
            return "special " + std::to_string(code);
    }
}

// Separate from the planet's codes, though "none" and "artifacts" use the same constants in both.
std::string system_special_name(int code) {
    switch (code) {
        case no_special:
            return "none";
        case space_monsters_special:
            return "space monsters";
        case artifacts_special:
            return "artifacts";
        default:
            return "special " + std::to_string(code);
    }
}

std::string planet_type_name(int code) {
    switch (code) {
        case asteroid_type:
            return "asteroid";
        case second_kind_type:
            return "second kind";
        case orion_planet_type:
            return "Orion kind";
        default:
            return "type " + std::to_string(code);
    }
}

std::string climate_words(int climate) {
    const std::string food = "food " + std::to_string(food_of(climate));
    // A climate outside the known range is shown by its number alone, without a food figure.
    if (climate < 0 || climate > top_climate) return "class " + std::to_string(climate);
    return "class " + std::to_string(climate) +
           (climate == terran_climate ? " (terran, " + food + ")" : " (" + food + ")");
}

// Two classes have names; any other is shown by its number, so an odd value in a game remains
// visible.
std::string gravity_words(int gravity) {
    if (gravity == low_gravity) return "low gravity";
    if (gravity == normal_gravity) return "normal gravity";
    return "gravity class " + std::to_string(gravity) + " (unnamed)";
}

std::string government_words(int government) { return "government " + std::to_string(government); }

namespace {

// Words for the classes 0..4 of a size or mineral field, low to high: the
// format names the ends and the class a home trait gives (3).
std::string class_words(int value, const std::array<std::string_view, 5>& words) {
    // Tested while still signed: a negative value cast to size_t would become a huge index. With
    // the mineral words, 3 gives "rich (3)" and 7 gives "class 7 (unnamed)".
    if (value < 0 || value >= static_cast<int>(words.size())) return "class " + std::to_string(value) + " (unnamed)";
    return std::string(words[static_cast<std::size_t>(value)]) + " (" + std::to_string(value) + ")";
}

// One exception to the general rule of field_words: the field as its table spells it, and the
// words to print.
struct FieldWords {
    std::string_view field, words;
};

// The fields whose words are not their name with blanks for underscores,
// each name checked against its record's table (or the section table, for
// a count word).
constexpr std::array<FieldWords, 34> field_word_table = {{
    {field_name<s_planet_data>("colony_index"), "colony position"},
    {field_name<s_planet_data>("star_index"), "star"},
    {field_name<s_planet_data>("planet_type"), "kind of body"},
    {field_name<s_planet_data>("gravity_class"), "gravity"},
    {field_name<s_planet_data>("climate_bg_type"), "climate picture"},
    {field_name<s_planet_data>("mineral_class"), "minerals"},
    {field_name<s_planet_data>("n_terraforms"), "terraformings"},
    {field_name<s_planet_data>("max_farms"), "most farms"},
    {field_name<s_planet_data>("max_population"), "most population"},
    {field_name<s_planet_data>("planet_special"), "special"},
    {field_name<s_star_data>("system_special"), "special"},
    {field_name<s_star_data>("pict_type"), "picture"},
    {field_name<s_star_data>("wormhole_star_id"), "wormhole to star"},
    {field_name<s_star_data>("visited"), "visited by"},
    {field_name<s_star_data>("just_visited"), "just visited by"},
    {field_name<s_star_data>("ignore_colony_ships"), "colony ships ignored by"},
    {field_name<s_star_data>("ignore_combat_ships"), "combat ships ignored by"},
    {field_name<s_star_data>("has_colony"), "colonised by"},
    {field_name<s_star_data>("next_wfi_in_list"), "next interdictor"},
    {field_name<s_star_data>("is_stagepoint"), "stage point"},
    {field_name<s_star_data>("in_nebula"), "in a nebula"},
    {field_name<s_star_data>("artifacts_gave_app"), "artifacts gave an application"},
    {field_name<s_star_data>("not_useda"), "unused byte"},
    {field_name<s_star_data>("colonize_player"), "settled by"},
    {field_name<s_colony>("food2_per_farmer"), "food per farmer (half units)"},
    {field_name<s_save_start>("game_type"), "game type"},
    {field_name<s_save_start>("game_difficulty"), "difficulty"},
    {field_name<s_save_start>("xenons_exist_flag"), "xenons flag"},
    {field_name<s_save_start>("start_of_game_seed"), "start-of-game seed"},
    {field_name<s_save_start>("current_colony_count"), "colony count"},
    {section(SectionId::planet_n).name, "planets in use"},
    {section(SectionId::star_n).name, "stars in use"},
    {section(SectionId::player_n).name, "player count"},
    {section(SectionId::ship_n).name, "ships in use"},
}};

}  // namespace

// The order of the words is their meaning: the position in the list is the class.
std::string size_words(int size) { return class_words(size, {"smallest", "small", "medium", "large", "largest"}); }

std::string mineral_words(int mineral) {
    return class_words(mineral, {"poorest", "poor", "average", "rich", "richest"});
}

// Tries the table of exceptions, then the race profile, then falls back on the name itself, so an
// unknown field still gets readable words.
std::string field_words(std::string_view field) {
    for (const auto& [name, words] : field_word_table)
        if (name == field) return std::string(words);
    for (std::size_t k = 0; k < profile_byte_count; ++k)
        if (profile_field_names[k] == field) return profile_field_words(field);
    // Reached after the table, and that order matters: has_colony is "colonised by" there, while
    // this rule would make it "colony".
    std::string out(field.starts_with("has_") ? field.substr(4) : field);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

// The field is known by its name alone, not by its record, so fields of the same name in different
// records get the same words.
std::string value_words(std::string_view field, long long v) {
    const int code = static_cast<int>(v);
    // The field's own words already say "special", so a code N without a name reads "unnamed code
    // N" instead of repeating the word.
    const auto named = [&](const std::string& name) {
        return name.starts_with("special ") ? "unnamed code " + std::to_string(code) : name;
    };
    if (field == field_name<s_planet_data>("climate")) return climate_words(code);
    if (field == field_name<s_planet_data>("size")) return size_words(code);
    if (field == field_name<s_planet_data>("mineral_class")) return mineral_words(code);
    if (field == field_name<s_planet_data>("gravity_class")) return gravity_words(code);
    if (field == field_name<s_planet_data>("planet_special")) return named(planet_special_name(code));
    if (field == field_name<s_star_data>("system_special")) return named(system_special_name(code));
    if (field == field_name<s_planet_data>("planet_type")) return planet_type_name(code);
    if (field == field_name<s_planet_data>("colony_index") && v == no_colony) return "none";
    // Prints the full value, not the copy narrowed to int above, which serves the coded fields.
    return std::to_string(v);
}

std::string change_words(std::string_view field, long long before, long long after) {
    // Profile fields go first, because a trait may be worded as gained or lost rather than as two
    // numbers.
    for (std::size_t k = 0; k < profile_byte_count; ++k)
        if (profile_field_names[k] == field) return profile_change_words(field, before, after);
    const std::string from = value_words(field, before), to = value_words(field, after);
    // Gravity's words name it already: "low gravity -> normal gravity".
    if (field == field_name<s_planet_data>("gravity_class")) return from + " -> " + to;
    // For example, mineral_class going from 2 to 3 gives "minerals average (2) -> rich (3)".
    return field_words(field) + " " + from + " -> " + to;
}

// The position k is not checked here; callers keep it below profile_byte_count.
int profile_byte(const s_race_profile& profile, std::size_t k) noexcept { return profile_bytes(profile)[k]; }

// Takes the bytes from first_bonus_byte up to the first trait. Zeros are kept, unlike in
// traits_of, so the list has the same length for every profile.
std::vector<NamedValue> bonuses_of(const s_race_profile& profile) {
    std::vector<NamedValue> out;
    for (std::size_t k = first_bonus_byte; k < first_trait_byte; ++k)
        out.push_back({std::string(profile_field_names[k]), profile_byte(profile, k)});
    return out;
}

std::vector<NamedValue> traits_of(const s_race_profile& profile) {
    std::vector<NamedValue> out;
    // Runs from the first trait to the end of the profile and leaves out zeros, which mean that
    // the race lacks the trait.
    for (std::size_t k = first_trait_byte; k < profile_byte_count; ++k)
        if (const int v = profile_byte(profile, k); v != 0) out.push_back({std::string(profile_field_names[k]), v});
    return out;
}

std::string profile_field_words(std::string_view field) {
    std::string out(field);
    // Cuts the suffix before underscores become blanks; afterwards "_bonus" would no longer be
    // found.
    if (out.ends_with("_bonus")) out.resize(out.size() - std::string_view("_bonus").size());
    if (out == field_name<s_race_profile>("current_government")) out = "government";
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

std::vector<std::string> trait_words(const s_race_profile& profile) {
    std::vector<std::string> out;
    // A trait of value 1 is told by its name alone; another value, say 2, is added as "(2)". Zeros
    // do not occur, as traits_of has dropped them.
    for (const auto& [name, value] : traits_of(profile))
        out.push_back(profile_field_words(name) + (value == 1 ? "" : " (" + std::to_string(value) + ")"));
    return out;
}

std::string bonus_words(std::string_view field, int value) {
    // to_string writes the minus of a negative number but no plus, so the plus is added here: 2
    // gives "+2", -1 gives "-1", and 0 has no sign.
    return profile_field_words(field) + " " + (value > 0 ? "+" : "") + std::to_string(value);
}

bool is_trait_field(std::string_view field) {
    for (std::size_t k = first_trait_byte; k < profile_byte_count; ++k)
        if (profile_field_names[k] == field) return true;
    return false;
}

std::string profile_change_words(std::string_view field, long long before, long long after) {
    // A trait with zero on one side was gained or lost. A change between two values, such as 1 to
    // 2, falls through to the last line and shows both. The caller is expected to pass a real
    // change.
    if (is_trait_field(field) && (before == 0 || after == 0))
        return (after != 0 ? "gained " : "lost ") + profile_field_words(field);
    if (field == field_name<s_race_profile>("current_government"))
        return "government code " + std::to_string(before) + " -> " + std::to_string(after);
    return profile_field_words(field) + " " + std::to_string(before) + " -> " + std::to_string(after);
}

// Gives the positions of the set bits from the lowest up: 10, which is binary 1010, gives 1 and 3.
std::vector<int> bits_of(std::uint32_t set) {
    std::vector<int> out;
    for (int bit = 0; bit < 32; ++bit)
        if ((set >> bit) & 1u) out.push_back(bit);
    return out;
}

std::vector<int> applications_of(const s_leader_data& leader) {
    std::vector<int> out;
    // Zero marks an empty place in the leader's list and is skipped; the others keep their order.
    for (const auto app : leader.tech_application)
        if (app != 0) out.push_back(app);
    return out;
}

std::string player_name(const SaveGame& game, int slot) {
    // The slot is checked before it is used as an index; a number that is no player slot gives an
    // empty name.
    return is_player_slot(slot) ? text(game.player[static_cast<std::size_t>(slot)].name) : std::string();
}

std::string owner_label(const SaveGame& game, int owner) {
    // The two special cases come first, so player_name below is asked for real slots only. An
    // owner beyond the slots is still shown, by its number.
    if (owner == no_player) return "nobody";
    if (!is_player_slot(owner)) return "owner " + std::to_string(owner);
    return "slot " + std::to_string(owner) + " (" + player_name(game, owner) + ")";
}

namespace {
template <class Table>
int clamp_count(int count, const Table& table) noexcept {
    // The counts are stored in the game and may be negative or larger than the table. Clamped to 0
    // and the table's size, they can bound a loop over it.
    return std::clamp(count, 0, static_cast<int>(table.size()));
}
}  // namespace

// Loops over the stars, planets and ships should take their bounds from these three rather than
// from the raw counts.
int stars_in_use(const SaveGame& game) noexcept { return clamp_count(game.star_n, game.star); }
int planets_in_use(const SaveGame& game) noexcept { return clamp_count(game.planet_n, game.planet); }
int ships_in_use(const SaveGame& game) noexcept { return clamp_count(game.ship_n, game.ship); }

std::string star_name_of_planet(const SaveGame& game, int planet) {
    if (planet < 0 || planet >= static_cast<int>(game.planet.size())) return {};
    const int star = game.planet[static_cast<std::size_t>(planet)].star_index;
    // The star's number comes from the game as well, so it needs the same check as the planet's.
    // Either one out of range gives an empty name.
    if (star < 0 || star >= static_cast<int>(game.star.size())) return {};
    return text(game.star[static_cast<std::size_t>(star)].name);
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each part but the first, so a single part has none and an
        // empty list gives an empty text.
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string join_numbers(const std::vector<int>& numbers, std::string_view separator) {
    std::vector<std::string> parts;
    for (const int n : numbers) parts.push_back(std::to_string(n));
    return join(parts, separator);
}

std::string with_commas(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: in 1420 that is after the 1,
        // giving "1,420". The test of i keeps 100 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string padded(std::string text, std::size_t width) {
    // Fills up but does not cut: a text already at or over the width comes back whole. The width
    // counts bytes.
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string right_aligned(std::string text, std::size_t width) {
    // Puts the blanks in front, so numbers of different lengths end in the same column.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

namespace {

std::vector<std::string> blank_separated(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(' ', start)) != std::string::npos; start = at + 1)
        if (at > start) words.push_back(text.substr(start, at - start));
    if (start < text.size()) words.push_back(text.substr(start));
    return words;
}

}  // namespace

// Fills lines up to width, starting after lead and indenting each further line. With lead "Traits:
// ", width 20 and indent 2, a piece of 9 brings the line to 17; one of 5 would make 23, so it
// opens a new line, which then holds 7.
std::string wrap_items(const std::string& lead, const std::vector<std::string>& items, std::size_t indent,
                       std::string_view separator, std::size_t width) {
    std::string out = lead;
    std::size_t line = lead.size();  // the length of the line being filled
    bool first = true;               // of the whole text: no blank before it
    const auto add = [&](const std::string& piece) {
        // Breaks only if the line already holds something beyond its indent, or an overlong word
        // would leave an empty line above it. The very first piece stays beside lead, however
        // long.
        if (!first && line + 1 + piece.size() > width && line > indent) {
            out += "\n" + std::string(indent, ' ');
            line = indent;
        } else if (!first) {
            out += ' ';
            ++line;
        }
        out += piece;
        line += piece.size();
        first = false;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator is fixed to the item before it, so a line can end with a comma but not
        // begin with one. Blanks between items come from add.
        const std::string piece = items[i] + (i + 1 < items.size() ? std::string(separator) : "");
        // An item that fits on an indented line moves there whole. One that cannot fit is split at
        // its blanks, and one without blanks is left to run past the width.
        if (indent + piece.size() <= width || piece.find(' ') == std::string::npos) {
            add(piece);
            continue;
        }
        for (const auto& word : blank_separated(piece)) add(word);
    }
    return out;
}

std::string count_of(int n, std::string_view one, std::string_view many) {
    // Only exactly 1 takes the singular; 0 takes the plural, as in "0 ships".
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace korvane::tools
