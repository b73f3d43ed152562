// Readable words for the values of a saved game, shared by show, diff and map.
// Only what the records themselves say is named: codes without a known
// meaning are shown as numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/codes.h"
#include "savegame/save_game.h"
#include "savegame/text.h"

namespace korvane::tools {

// The bytes of a saved game's texts read as Latin-1, written as UTF-8, so
// every byte value shows as one character and any text can go into JSON.
std::string latin1_to_utf8(std::string_view bytes);

// The readable text of a fixed-width text field (up to its first zero), in UTF-8.
template <std::size_t N>
std::string text(const std::array<std::int8_t, N>& field) {
    return latin1_to_utf8(text_of(field));
}

// "gold", "gems", "artifacts", "none", or "special N" for a code without a name.
std::string planet_special_name(int code);
// "space monsters", "artifacts", "none", or "special N".
std::string system_special_name(int code);
// "asteroid" for type 1, "second kind" for type 2, "Orion kind" for 3, otherwise "type N".
std::string planet_type_name(int code);

// The nine signed bonuses of a race profile (bytes 1..9), by name.
struct NamedValue {
    std::string name;
    int value;
};
std::vector<NamedValue> bonuses_of(const s_race_profile& profile);
// The trait flags (bytes 10..30) that are not 0, by name, with their values
// (a granted trait is 1; other values are carried as they are).
std::vector<NamedValue> traits_of(const s_race_profile& profile);
// The same as words: "telepathic", "low g world", "cybernetic (-41)" for a value other than 1.
std::vector<std::string> trait_words(const s_race_profile& profile);
// "research +2", "ship attack -20": a bonus of a race profile in words.
std::string bonus_words(std::string_view field, int value);
// A profile field in words: "pop growth" for pop_growth_bonus, "low g world" for low_g_world.
std::string profile_field_words(std::string_view field);
// A change of one profile byte: "gained telepathic", "research 1 -> 2", "government 2 -> 6".
std::string profile_change_words(std::string_view field, long long before, long long after);
// True for profile bytes 10..30.
bool is_trait_field(std::string_view field);

// "class 8 (food 2)", "class 5 (terran, food 2)": a climate class and what it feeds.
std::string climate_words(int climate);
// "low gravity", "normal gravity", or "gravity class N".
std::string gravity_words(int gravity);
// "government N": the codes have no names in the saved game.
std::string government_words(int government);

// A size or mineral class in words, its number after it: "small (1)",
// "richest (4)"; a value outside the classes is "class N (unnamed)".
std::string size_words(int size);
std::string mineral_words(int mineral);

// A record field in a player's words: "minerals" for mineral_class,
// "settled by" for colonize_player, "picked evolutionary upgrade" for
// picked_evolutionary_upgrade. Every field the log shows gets its words here.
std::string field_words(std::string_view field);
// A field's value in words where the format gives its codes a meaning
// (sizes, minerals, gravity, climates, specials, kinds of body), else the number.
std::string value_words(std::string_view field, long long value);
// "minerals rich (3) -> average (2)", "gained telepathic": one change of a field, in words.
std::string change_words(std::string_view field, long long before, long long after);

// The short legend lines for the codes the saved game gives no names to:
// the log shows them as numbers and says so once in the section.
inline constexpr std::string_view government_legend =
    "(governments, personalities and objectives are the game's own codes: the saved game names none)";
inline constexpr std::string_view xenon_legend = "0: no xenon raids; a run that switches them off writes 0";
// What every run gives Orion's planet unless an Orion plan gives it other values.
inline constexpr std::string_view orion_rule_words =
    "climate 9, size 4, minerals 4, no special (the rule of every run)";
inline constexpr std::string_view application_legend =
    "(applications are the game's technology numbers 0 to 211: the saved game names none of them)";
inline constexpr std::string_view skill_legend =
    "(skills are the bits 0 to 31 of a leader's two skill sets: the saved game names none of them)";
// Profile byte k of a profile.
int profile_byte(const s_race_profile& profile, std::size_t k) noexcept;

// The numbers of the bits set in a skill set, lowest first.
std::vector<int> bits_of(std::uint32_t set);

// The leader's nonzero technology application numbers, in slot order.
std::vector<int> applications_of(const s_leader_data& leader);

// The name of the player of a slot, or "" when the value is not a slot.
std::string player_name(const SaveGame& game, int slot);
// "slot 3 (Name)", or "nobody" for -1, or "owner N" for any other value.
std::string owner_label(const SaveGame& game, int owner);

// Stars and planets that the counts say are in use (the counts clamped to the tables).
int stars_in_use(const SaveGame& game) noexcept;
int planets_in_use(const SaveGame& game) noexcept;
int ships_in_use(const SaveGame& game) noexcept;

// The name of a planet's star, or "" when its star_index is outside the table.
std::string star_name_of_planet(const SaveGame& game, int planet);

// Joins texts with a separator.
std::string join(const std::vector<std::string>& parts, std::string_view separator = ", ");
std::string join_numbers(const std::vector<int>& numbers, std::string_view separator = ", ");

// "208,000".
std::string with_commas(std::uint64_t n);

// A text filled with blanks on the right to `width` characters.
std::string padded(std::string text, std::size_t width);

// A text with blanks before it up to `width` characters, for numbers in
// columns; a longer text is left whole.
std::string right_aligned(std::string text, std::size_t width);

// Items after a lead, each followed by the separator but the last, joined by
// blanks in lines of at most `width` characters, later lines indented by
// `indent`. An item too long for a line of its own is broken at its blanks:
// nothing is cut.
std::string wrap_items(const std::string& lead, const std::vector<std::string>& items, std::size_t indent,
                       std::string_view separator = ",", std::size_t width = 100);

// "1 star", "3 stars".
std::string count_of(int n, std::string_view one, std::string_view many);

}  // namespace korvane::tools
