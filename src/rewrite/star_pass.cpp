#include "rewrite/star_pass.h"

#include <cstdint>

#include "rewrite/in_use.h"
#include "savegame/codes.h"
#include "savegame/text.h"

namespace korvane {

namespace {

// One star in this many gets the artifact mark in the first sweep.
constexpr int artifact_odds = 5;

// The one-bit mask of a player slot 0..7; slot 7 is the byte 0x80.
std::int8_t mask_of(int slot) noexcept { return static_cast<std::int8_t>(static_cast<std::uint8_t>(1u << slot)); }

// Gives the star the next replacement name and returns how many are taken
// after it. Once all twenty are used the star keeps the name it has.
std::int16_t rename(s_star_data& star, const RunState& state, std::int16_t taken) {
    const TakenName next = take_name(state, taken);
    if (next.name) set_text(star.name, *next.name);
    return next.taken;
}

void clear_monsters(s_star_data& star, const Settings& settings) {
    if (settings.remove_monsters && star.system_special == space_monsters_special) star.system_special = no_special;
}

// The draw is made for every star while artifacts are on, before the special
// is looked at, so the sequence of draws does not depend on the galaxy.
void draw_artifact_mark(s_star_data& star, const Settings& settings, Random& random) {
    if (!settings.add_artifacts) return;
    const bool lucky = random.draw(artifact_odds) == 0;
    if (lucky && star.system_special == no_special) star.system_special = artifacts_special;
}

void settle(s_star_data& star, std::int8_t slot) {
    star.owner = slot;
    star.colonize_player = slot;
    star.has_colony = mask_of(slot);
    star.visited = mask_of(slot);
    star.ignore_colony_ships = mask_of(slot);
}

std::int16_t release(s_star_data& star, const RunState& state, std::int16_t taken) {
    taken = rename(star, state, taken);
    star.owner = no_player;
    star.colonize_player = no_player;
    star.has_colony = 0;
    star.visited = 0;
    star.ignore_colony_ships = 0;
    return taken;
}

}  // namespace

std::int16_t star_first_rules(std::int16_t star_n, StarTable& star, const RunState& state, Random& random) {
    const auto stars = in_use(star, star_n);
    const Settings& settings = state.settings;
    std::int16_t taken = state.names_taken;
    if (settings.rename_orion && !stars.empty()) {
        s_star_data& orion = stars.front();
        taken = rename(orion, state, taken);
        orion.system_special = no_special;  // the renamed Orion loses its guardian
    }
    for (s_star_data& s : stars) {
        clear_monsters(s, settings);
        draw_artifact_mark(s, settings, random);
    }
    return taken;
}

std::int16_t star_second_sweep(std::int16_t star_n, StarTable& star, const RunState& state, std::int16_t taken) {
    for (s_star_data& s : in_use(star, star_n)) {
        s.visited = 0;
        // Unsettled (-1), or a value that names no slot: owner and masks stay
        // as read. The old owner field is never consulted.
        if (!is_player_slot(s.colonize_player)) continue;
        const std::int8_t slot = state.slot_of_old[static_cast<std::size_t>(s.colonize_player)];
        // A value that is no slot cannot be given a mask: it is out of play.
        if (in_play(slot, state)) {
            settle(s, slot);
        } else {
            taken = release(s, state, taken);
        }
    }
    return taken;
}

}  // namespace korvane
