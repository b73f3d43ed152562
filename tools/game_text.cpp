/*
 * Turns the codes, bit sets, indices and names of a saved game into text and lists. Codes without
 * a name here are shown as numbers, and player, planet and star indices are checked before they
 * reach a table. The race profile is read as a run of bytes, with bonuses ending where traits
 * begin, and each byte's name stands at the same position in profile_field_names.
 */
#include "game_text.h"

#include <algorithm>

namespace korvane::tools {

std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Latin-1 codes equal Unicode's, so a byte from 0x80 up becomes two UTF-8 bytes: 0xE9
            // gives 0xC3, 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string planet_special_name(int code) {
    switch (code) {
        case 0:
            return "none";
        case 4:
            return "gold";
        case 5:
            return "gems";
        case 10:
            return "artifacts";
        default:
            return "special " + std::to_string(code);
    }
}

// Code 10 reads the same as for a planet, but 4 and 5 have no name here: 4 gives "special 4".
std::string system_special_name(int code) {
    switch (code) {
        case 0:
            return "none";
        case 9:
            return "space monsters";
        case 10:
            return "artifacts";
        default:
            return "special " + std::to_string(code);
    }
}

std::string planet_type_name(int code) { return code == 1 ? std::string("asteroid") : "type " + std::to_string(code); }

int profile_byte(const s_race_profile& profile, std::size_t k) noexcept { return profile_bytes(profile)[k]; }

// Zero bonuses are listed too, so the result has one entry per bonus byte, in profile order.
std::vector<NamedValue> bonuses_of(const s_race_profile& profile) {
    std::vector<NamedValue> out;
    for (std::size_t k = first_bonus_byte; k < first_trait_byte; ++k)
        out.push_back({std::string(profile_field_names[k]), profile_byte(profile, k)});
    return out;
}

std::vector<std::string> traits_of(const s_race_profile& profile) {
    std::vector<std::string> out;
    for (std::size_t k = first_trait_byte; k < profile_byte_count; ++k) {
        const int v = profile_byte(profile, k);
        // Zero traits are left out; 1 gives the bare name, and another value is appended, as in
        // "name=2".
        if (v == 0) continue;
        std::string name(profile_field_names[k]);
        out.push_back(v == 1 ? name : name + "=" + std::to_string(v));
    }
    return out;
}

// Bit numbers in rising order: 0x5 gives 0 and 2.
std::vector<int> bits_of(std::uint32_t set) {
    std::vector<int> out;
    for (int bit = 0; bit < 32; ++bit)
        if ((set >> bit) & 1u) out.push_back(bit);
    return out;
}

std::vector<int> applications_of(const s_leader_data& leader) {
    std::vector<int> out;
    for (const auto app : leader.tech_application)
        if (app != 0) out.push_back(app);
    return out;
}

std::string player_name(const SaveGame& game, int slot) {
    return is_slot(slot) ? text(game.player[static_cast<std::size_t>(slot)].name) : std::string();
}

std::string owner_label(const SaveGame& game, int owner) {
    // Tested before the slot check, so that -1 gets a word; another number that is no slot is
    // shown as it stands.
    if (owner == -1) return "nobody";
    if (!is_slot(owner)) return "owner " + std::to_string(owner);
    return "slot " + std::to_string(owner) + " (" + player_name(game, owner) + ")";
}

namespace {
template <class Table>
int clamp_count(int count, const Table& table) noexcept {
    // Keeps a loop up to the count inside the table: a negative count gives 0, one too large the
    // table's size.
    return std::clamp(count, 0, static_cast<int>(table.size()));
}
}  // namespace

int stars_in_use(const SaveGame& game) noexcept { return clamp_count(game.star_n, game.star); }
int planets_in_use(const SaveGame& game) noexcept { return clamp_count(game.planet_n, game.planet); }
int ships_in_use(const SaveGame& game) noexcept { return clamp_count(game.ship_n, game.ship); }

std::string star_name_of_planet(const SaveGame& game, int planet) {
    // Checked against the whole table, not the planets in use; an index outside it gives an empty
    // name, as does a star index outside its own table.
    if (planet < 0 || planet >= static_cast<int>(game.planet.size())) return {};
    const int star = game.planet[static_cast<std::size_t>(planet)].star_index;
    if (star < 0 || star >= static_cast<int>(game.star.size())) return {};
    return text(game.star[static_cast<std::size_t>(star)].name);
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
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

}  // namespace korvane::tools
