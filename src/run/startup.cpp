/*
 * Turns one Random and the arguments into a RunState. The helpers draw the name, slot and species
 * tables, and build_run_state runs them and the settings steps one after another on the same
 * source, so moving a step that draws changes what the later draws mean. The overload for a Disk
 * wraps it in DirectoryNames and hands on.
 */
#include "run/startup.h"

#include <array>
#include <cstddef>

#include "rewrite/tech_lock.h"
#include "species/species.h"

namespace korvane {
namespace {

void draw_permutations(RunState& state, Random& random) {
    const auto names = key_sort_shuffle(random, static_cast<int>(star_names.size()));
    for (std::size_t p = 0; p < names.size(); ++p) state.name_order[p] = names[p];

    // Slot 0 takes the key 0, which sorts before every drawn key: it never moves.
    std::array<ShuffleKey, player_count> who{};
    // Keys run from 1 to 99. Equal keys leave their slots in ascending order.
    for (std::size_t slot = 1; slot < player_count; ++slot)
        who[slot] = {static_cast<std::int8_t>(random.draw(99) + 1), static_cast<std::int8_t>(slot)};
    const auto slots = sorted_indexes(who);
    for (std::size_t p = 0; p < player_count; ++p) {
        // The two tables are inverses: slots[1] = 5 gives slot_of_old[1] = 5 and old_of_slot[5] =
        // 1.
        state.slot_of_old[p] = slots[p];
        state.old_of_slot[static_cast<std::size_t>(slots[p])] = static_cast<std::int8_t>(p);
    }

    // draw(7) gives 0 to 6, so 2 to 8 players.
    state.players_in_play = static_cast<std::int8_t>(random.draw(7) + 2);
}

// Each slot 1 .. players_in_play-1 gets the species of its place in the shuffle on a coin flip.
void match_species(RunState& state, Random& random) {
    const auto order = key_sort_shuffle(random, species_count);
    state.species_of_slot.fill(no_species);
    for (int slot = 1; slot < state.players_in_play; ++slot)
        if (random.coin() == 1)
            state.species_of_slot[static_cast<std::size_t>(slot)] = order[static_cast<std::size_t>(slot)];
}

}  // namespace

Outcome build_run_state(RunState& state, Random& random, std::vector<std::string> args, DirectoryNames& names,
                        FileRead* catalogue) {
    draw_permutations(state, random);
    if (auto stop = load_species(names, state.species, catalogue)) return stop;
    match_species(state, random);
    state.tech = build_tech_table(random);
    draw_settings(state.settings, random);
    apply_letters(state.settings, args);
    apply_consequences(state, random);
    // Has to come last, since the letters may still change the drawn settings.
    take_out_for_settings(state.tech, state.settings);
    return std::nullopt;
}

Outcome build_run_state(RunState& state, Random& random, std::vector<std::string> args, Disk& disk) {
    DirectoryNames names(disk);
    return build_run_state(state, random, std::move(args), names);
}

}  // namespace korvane
