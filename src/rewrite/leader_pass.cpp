#include "rewrite/leader_pass.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "rewrite/tech_lock.h"
#include "savegame/text.h"

namespace korvane {

namespace {

using Mask = std::uint32_t;
using MaskTable = std::array<Mask, 5>;  // indexed by a five-way draw

// The skills a moved bit can land on. `one` is always an even bit and `two`
// an odd bit, so a skill keeps its parity; a 0 moves the skill nowhere.
constexpr MaskTable general_one = {0x0001, 0, 0x0400, 0x1000, 0x4000};
constexpr MaskTable general_two = {0x0002, 0, 0x0800, 0x2000, 0x8000};
constexpr MaskTable special_one = {0x0001, 0x0004, 0x0040, 0x0100, 0x4000};
constexpr MaskTable special_two = {0x0002, 0x0008, 0x0080, 0x0200, 0x8000};

// Special skills that a leader of a type other than 0 may get in place of a
// re-rolled general skill.
constexpr Mask special_for_even_bit = 0x40;
constexpr Mask special_for_odd_bit = 0x80;

// The leader that may get the fixed name.
constexpr std::size_t named_leader = 65;
constexpr const char* fixed_name = "Ulvek";

// One bit that a stage tests and clears, and where the skill goes instead.
struct BitMove {
    Mask tested;       // the bit the stage takes away
    Mask replacement;  // the drawn mask (one or two)
    Mask special_bit;  // for leaders of another type, on a coin of 1
};

bool has(Mask set, Mask bit) noexcept { return (set & bit) != 0; }

// ---- Step 1: technology lock -------------------------------------------------

// Takes removed applications out of the three entries and closes the gaps.
// The sub-steps run from the last entry to the first, each seeing what the
// earlier ones left, so the survivors end up packed to the front in order.
void lock_leader_technology(s_leader_data& leader, const TechTable& tech) noexcept {
    auto& t = leader.tech_application;
    if (t[0] == 0) return;  // such a leader is left exactly as read
    if (is_removed(tech, t[2])) t[2] = 0;
    if (is_removed(tech, t[1])) {
        t[1] = t[2];
        t[2] = 0;
    }
    if (is_removed(tech, t[0])) {
        t[0] = t[1];
        t[1] = t[2];
        t[2] = 0;
    }
}

// ---- Step 2: skill re-roll ---------------------------------------------------

struct StageMasks {
    Mask one;
    Mask two;
};

// A stage takes place on a coin of 0; it then draws its two masks.
std::optional<StageMasks> open_stage(const MaskTable& one_table, const MaskTable& two_table, Random& random) {
    if (random.coin() != 0) return std::nullopt;
    const Mask one = one_table[static_cast<std::size_t>(random.draw(5))];
    const Mask two = two_table[static_cast<std::size_t>(random.draw(5))];
    return StageMasks{one, two};
}

// A general skill bit of stages A and B: cleared, and moved either to the
// drawn general skill or, for a leader of another type on a coin of 1, to a
// special skill. The coin is tossed only for such leaders.
void move_general_bit(s_leader_data& leader, const BitMove& move, Random& random) {
    Mask general = leader.general_skills;
    if (!has(general, move.tested)) return;
    general &= ~move.tested;
    if (leader.type != 0 && random.coin() == 1) {
        leader.special_skills = leader.special_skills | move.special_bit;
    } else {
        general |= move.replacement;
    }
    leader.general_skills = general;
}

// Stages A and B: the same walk over the leaders, on a different pair of bits.
void reroll_general_pair(LeaderTable& leader, Mask even_bit, Mask odd_bit, Random& random) {
    const auto masks = open_stage(general_one, general_two, random);
    if (!masks) return;
    const BitMove even{even_bit, masks->one, special_for_even_bit};
    const BitMove odd{odd_bit, masks->two, special_for_odd_bit};
    for (s_leader_data& l : leader) {
        move_general_bit(l, even, random);
        move_general_bit(l, odd, random);
    }
}

// A special skill bit of stage C, for leaders of type 0: the drawn skill is
// set, then the tested bit cleared. No coin per leader.
void move_special_bit(s_leader_data& leader, Mask tested, Mask replacement) noexcept {
    Mask special = leader.special_skills;
    if (!has(special, tested) || leader.type != 0) return;
    special |= replacement;
    special &= ~tested;
    leader.special_skills = special;
}

// Stage C: special skill bits 4 and 5 of type-0 leaders.
void reroll_special_pair(LeaderTable& leader, Random& random) {
    const auto masks = open_stage(special_one, special_two, random);
    if (!masks) return;
    for (s_leader_data& l : leader) {
        move_special_bit(l, 0x10, masks->one);
        move_special_bit(l, 0x20, masks->two);
    }
}

void reroll_skills(LeaderTable& leader, Random& random) {
    reroll_general_pair(leader, 0x100, 0x200, random);  // stage A: bits 8 and 9
    reroll_general_pair(leader, 0x10, 0x20, random);    // stage B: bits 4 and 5
    reroll_special_pair(leader, random);                // stage C
}

// ---- Step 3: fixed name -------------------------------------------------------

// Five letters and the zero over the start of the name; the rest stays.
void maybe_give_fixed_name(LeaderTable& leader, Random& random) {
    if (random.coin() == 0) set_text(leader[named_leader].name, fixed_name);
}

}  // namespace

void leader_pass(LeaderTable& leader, const RunState& state, Random& random) {
    if (state.settings.apply_tech_lock) {
        for (s_leader_data& l : leader) lock_leader_technology(l, state.tech);
    }
    if (state.settings.reroll_leaders) reroll_skills(leader, random);
    maybe_give_fixed_name(leader, random);
}

}  // namespace korvane
