// The player pass: contact renumbering, relation draws and the building of
// each new slot's record.
#include "rewrite/player_pass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "rewrite/adjusters.h"
#include "rewrite/tech_lock.h"
#include "savegame/codes.h"
#include "savegame/race_profile.h"
#include "savegame/text.h"

namespace korvane {
namespace {

using SlotBytes = std::array<std::int8_t, player_count>;

std::size_t at(std::int8_t slot) noexcept { return static_cast<std::size_t>(slot); }

// The bit set of the slots whose contact entry is 1; slot 7 is the sign bit.
std::int8_t contact_bits(const SlotBytes& contact) noexcept {
    unsigned bits = 0;
    for (std::size_t k = 0; k < player_count; ++k)
        if (contact[k] == 1) bits |= 1u << k;
    return static_cast<std::int8_t>(bits);
}

void renumber_record(s_player& record, const SlotTable& slot_of_old) {
    SlotBytes n_contact{}, n_times{}, n_range{};
    for (std::size_t k = 0; k < player_count; ++k) {
        if (!is_player_slot(slot_of_old[k])) continue;
        const std::size_t to = at(slot_of_old[k]);
        if (record.contact[k] == 1) n_contact[to] = 1;
        if (record.n_times_established_contact[k] != 0) n_times[to] = record.n_times_established_contact[k];
        if (record.within_range[k] == 1) n_range[to] = 1;
    }
    record.contact = n_contact;
    record.n_times_established_contact = n_times;
    record.within_range = n_range;
    record.just_established_contact = contact_bits(record.contact);
}

// One relation draw: modulo `modulus` less `offset`. Pairs with slot 0 (the
// human player) lose their high values, the other pairs their low ones.
std::int8_t draw_relation(Random& random, int modulus, int offset, bool with_slot_0) {
    const int d = random.draw(modulus) - offset;
    if (with_slot_0 ? d >= 10 : d <= -10) return 0;
    return static_cast<std::int8_t>(d);
}

// ---- Species imposed on a slot ---------------------------------------------

// The applications every government rule starts by clearing.
constexpr std::array<TechSetting, 4> government_cleared = {{{42, 0}, {65, 0}, {77, 0}, {92, 0}}};

struct GovernmentRow {
    std::array<TechSetting, 4> settings;
    std::size_t count;
};

// Indexed by government code 0..7.
constexpr std::array<GovernmentRow, 8> government_rows = {{
    {{{{44, 1}}}, 1},
    {{{{44, 3}}}, 1},
    {{{{92, 1}}}, 1},
    {{{{92, 3}}}, 1},
    {{{{65, 1}}}, 1},
    {{{{65, 3}}}, 1},
    {{{{77, 1}, {86, 0}, {141, 0}, {195, 0}}}, 4},
    {{{{77, 3}, {86, 0}, {141, 0}, {195, 0}}}, 4},
}};

void apply_government_rules(s_player& out) {
    for (const TechSetting& t : government_cleared) out.tech_applications[t.application] = t.state;
    for (const TechSetting& t : government_settings(out.profile.current_government))
        out.tech_applications[t.application] = t.state;
}

void give_species(s_player& out, const s_species& sp, const RunState& state, Random& random) {
    set_text(out.name, text_of(sp.name));
    set_text(out.race_name, text_of(sp.race_name));

    // Both coins are thrown before either field is written.
    const bool alt_personality = random.coin() == 1;
    const bool alt_objectives = random.coin() == 1;
    out.personality = alt_personality ? sp.alt_personality : sp.personality;
    out.objectives = alt_objectives ? sp.alt_objectives : sp.objectives;

    out.profile = sp.profile;
    out.picked_evolutionary_upgrade = sp.picked_evolutionary_upgrade;
    out.applied_evolutionary_upgrade = sp.picked_evolutionary_upgrade;

    if (state.level == impossible_level) make_impossible(out, random);
    // Drawn at every level, so the later draws do not depend on the level.
    if (random.draw(5) == 0) make_repulsive(out, random);

    // The mirror shows the race as the two adjusters left it; make_mutate
    // then changes the mirror alone.
    out.evolutionary_upgrade = out.profile;
    make_mutate(out, random);

    apply_government_rules(out);
}

// Runs after the government rules, so a lock overrides them.
void lock_player_technology(s_player& out, const TechTable& tech) {
    for (std::size_t a = 0; a < tech_application_count; ++a)
        if (is_removed(tech, static_cast<int>(a))) out.tech_applications[a] = 0;
}

}  // namespace

void renumber_contacts(PlayerTable& player, const RunState& state) {
    for (s_player& record : player) renumber_record(record, state.slot_of_old);
}

RelationTables draw_relations(Random& random) {
    RelationTables t;  // the diagonal stays 0
    // Pairs of the upper triangle row by row, rel then brel for each; the
    // lower triangle mirrors them.
    for (std::size_t i = 0; i < player_count; ++i) {
        for (std::size_t j = i + 1; j < player_count; ++j) {
            const bool with_slot_0 = i == 0;
            t.rel[i][j] = t.rel[j][i] = draw_relation(random, 67, 33, with_slot_0);
            t.brel[i][j] = t.brel[j][i] = draw_relation(random, 51, 25, with_slot_0);
        }
    }
    return t;
}

s_player build_player(int s, const PlayerTable& player, const RelationTables& relations, const RunState& state,
                      Random& random) {
    const std::size_t slot = static_cast<std::size_t>(s);
    const std::int8_t source = state.old_of_slot[slot];
    s_player out = player[is_player_slot(source) ? at(source) : slot];

    if (state.settings.redraw_relations) {
        out.base_relations = relations.brel[slot];
        out.relations = relations.rel[slot];
    }
    if (const s_species* sp = imposed_species(state, s)) give_species(out, *sp, state, random);
    if (state.settings.apply_tech_lock) lock_player_technology(out, state.tech);
    return out;
}

std::span<const TechSetting> government_settings(int code) noexcept {
    if (code < 0 || code >= static_cast<int>(government_rows.size())) return {};
    const GovernmentRow& row = government_rows[static_cast<std::size_t>(code)];
    return {row.settings.data(), row.count};
}

bool set_by_government_rules(std::size_t application) noexcept {
    const auto names = [application](const TechSetting& t) { return t.application == application; };
    if (std::any_of(government_cleared.begin(), government_cleared.end(), names)) return true;
    return std::any_of(government_rows.begin(), government_rows.end(), [&](const GovernmentRow& row) {
        return std::any_of(row.settings.begin(), row.settings.begin() + static_cast<std::ptrdiff_t>(row.count), names);
    });
}

}  // namespace korvane
