// The run state: everything a run decides before the first section of the
// saved game is read, and the few items one pass fills for a later one; what
// the settings make of it, and the summary of them that D prints.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "savegame/codes.h"
#include "savegame/layout.h"
#include "species/species_record.h"
#include "state/random.h"
#include "state/settings.h"

namespace korvane {

using SlotTable = std::array<std::int8_t, player_count>;
using TechTable = std::array<std::int8_t, tech_application_count>;

inline constexpr std::int8_t no_species = -1;  // the byte 0xFF in species_of_slot

// Every player in the slot it has: the slot order of a game kept as it is.
inline constexpr SlotTable identity_slots = {0, 1, 2, 3, 4, 5, 6, 7};
static_assert(identity_slots.size() == player_count);

// An application the technology lock keeps; 0 takes it out.
inline constexpr std::int8_t application_kept = 1;

// The replacement star names, in table order.
inline constexpr std::array<std::string_view, 20> star_names = {
    "Galleria", "Calypso", "Mongo",     "Angbar",    "Jarden", "Bellins", "Paredo",  "Fibinoch", "DF-189", "Pellox",
    "Larel",    "Sarhon",  "Athkerine", "Wengolden", "Valder", "Dabie",   "Hysical", "Trantor",  "Ovrel",  "Tumek"};

// A list of home planets to fit, in home-colony order; full planet numbers.
struct PlanetList {
    std::array<std::int16_t, player_count> planet{};
    std::int8_t count = 0;

    // Appends a planet; a list never holds more than the eight home colonies.
    void append(std::int16_t p) noexcept {
        if (count < static_cast<std::int8_t>(planet.size())) planet[static_cast<std::size_t>(count++)] = p;
    }
    std::span<const std::int16_t> items() const noexcept {
        const auto n = count < 0 ? std::size_t{0} : std::min(static_cast<std::size_t>(count), planet.size());
        return {planet.data(), n};
    }
};

template <class T, std::size_t N>
constexpr std::array<T, N> filled_with(T value) noexcept {
    std::array<T, N> a{};
    a.fill(value);
    return a;
}

template <std::size_t N>
constexpr std::array<std::int16_t, N> counting_up() noexcept {
    std::array<std::int16_t, N> a{};
    for (std::size_t i = 0; i < N; ++i) a[i] = static_cast<std::int16_t>(i);
    return a;
}

// Where the home colonies went and which home planets the planet pass fits
// to the imposed species: what the colony pass hands on.
struct HomePlanets {
    SlotTable colony_index = identity_slots;  // old home position -> new, or -1
    std::int16_t terran_planet = 0;           // 0: none
    PlanetList artifact_planets, rich_planets, large_planets, low_g_planets, normal_g_planets;
};

// A run state as built, before any draw, is consistent: every player stays
// in play in its own slot with no species imposed, the star names are taken
// in table order, every technology application is kept and each home colony
// keeps its position. Start-up replaces what it draws; the passes fill the
// rest.
struct RunState {
    Settings settings;

    std::int8_t players_in_play = player_count;  // new slots below it stay in play
    SlotTable slot_of_old = identity_slots;      // old slot -> new slot; slot_of_old[0] is 0
    SlotTable old_of_slot = identity_slots;      // new slot -> old slot
    // New slot -> species index, or no_species.
    SlotTable species_of_slot = filled_with<std::int8_t, player_count>(no_species);

    // The order in which star names are taken, and how many are taken (handed
    // on by the planet-and-star stage).
    std::array<std::int16_t, star_names.size()> name_order = counting_up<star_names.size()>();
    std::int16_t names_taken = 0;

    Catalogue species{};
    // Per application: application_kept, or 0 when it is removed.
    TechTable tech = filled_with<std::int8_t, tech_application_count>(application_kept);

    // Handed on by the header pass.
    std::int8_t level = 0;

    // Handed on by the colony pass to the planet pass.
    HomePlanets homes;
};

// A new slot stays in play below players_in_play. A value that is no slot at all
// (a broken slot table) counts as out of play.
constexpr bool in_play(int slot, const RunState& state) noexcept {
    return is_player_slot(slot) && slot < state.players_in_play;
}

// A count of players (or of their home colonies) as the output holds it:
// players_in_play when the run reduces the game, the count as read otherwise.
constexpr std::int16_t count_in_play(std::int16_t read, const RunState& state) noexcept {
    return state.settings.reduce_players ? state.players_in_play : read;
}

// A replacement star name taken: the name, or nothing when all twenty are
// taken, and how many are taken after it.
struct TakenName {
    std::optional<std::string_view> name;
    std::int16_t taken = 0;
};

// The next replacement star name of the run's order once `taken` are taken.
inline TakenName take_name(const RunState& state, std::int16_t taken) noexcept {
    if (taken < 0 || taken >= static_cast<std::int16_t>(star_names.size())) return {std::nullopt, taken};
    const auto entry = state.name_order[static_cast<std::size_t>(taken)];
    if (entry < 0 || entry >= static_cast<std::int16_t>(star_names.size())) return {std::nullopt, ++taken};
    return {star_names[static_cast<std::size_t>(entry)], ++taken};
}

// The consequences of the letters for the permutations, then the Orion plan.
void apply_consequences(RunState& state, Random& random);

// The summary that the letter D asks for.
std::string settings_summary(const RunState& state);

// The species imposed on a new slot, or none. An entry outside the catalogue
// is treated as none rather than read past the table.
inline const s_species* imposed_species(const RunState& state, int slot) noexcept {
    if (!is_player_slot(slot)) return nullptr;
    const int s = state.species_of_slot[static_cast<std::size_t>(slot)];
    if (s < 0 || s >= static_cast<int>(state.species.size())) return nullptr;
    return &state.species[static_cast<std::size_t>(s)];
}

}  // namespace korvane
