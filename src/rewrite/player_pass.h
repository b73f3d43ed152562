// The player pass: players move to their new slots with renumbered contacts,
// new relations, imposed species, adjusted races, government technologies and
// the technology lock. Output records are built one at a time, so the working
// set stays the eight records read and one record out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/outcome.h"
#include "savegame/layout.h"
#include "savegame/player.h"
#include "state/random.h"
#include "state/run_state.h"

namespace korvane {

// Drawn relations and base relations; row = receiving slot, column = other
// slot, both in new numbering.
struct RelationTables {
    std::array<std::array<std::int8_t, player_count>, player_count> rel{};
    std::array<std::array<std::int8_t, player_count>, player_count> brel{};
};

// Renumbers contact, n_times_established_contact and within_range of all
// eight records (indexed by old slot) and rebuilds just_established_contact.
void renumber_contacts(PlayerTable& player, const RunState& state);

// The 56 relation draws; made in every run.
RelationTables draw_relations(Random& random);

// Builds the record of new slot s from the renumbered table.
s_player build_player(int s, const PlayerTable& player, const RelationTables& relations, const RunState& state,
                      Random& random);

// True for an entry of tech_applications that the government rules set or
// clear (for the tools, which tell these apart from the lock table's).
bool set_by_government_rules(std::size_t application) noexcept;

// One entry of tech_applications and the state it receives.
struct TechSetting {
    std::size_t application;
    std::int8_t state;
};

// What the government rules set for a code after the entries every code
// clears (none for a code outside 0..7), for the tools to tell.
std::span<const TechSetting> government_settings(int code) noexcept;

// The player pass over the section as read: the count and the eight records,
// indexed by old slot (renumbered in place). `write` is handed the section's
// output in file order, the count and then the eight records in new slot
// order, each record built just before it is handed on; the first stop it
// returns ends the pass.
template <class Write>
Outcome player_pass(std::int16_t player_n, PlayerTable& player, const RunState& state, Random& random, Write write) {
    renumber_contacts(player, state);
    const RelationTables relations = draw_relations(random);
    if (auto stop = write(count_in_play(player_n, state))) return stop;
    for (int slot = 0; slot < static_cast<int>(player_count); ++slot)
        if (auto stop = write(build_player(slot, player, relations, state, random))) return stop;
    return std::nullopt;
}

}  // namespace korvane
