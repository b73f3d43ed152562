#include "readings/byte_ledger.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "savegame/codes.h"
#include "savegame/layout.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

std::string changes_words(const std::vector<FieldChange>& fields) {
    std::vector<std::string> parts;
    for (const auto& f : fields)
        parts.push_back(f.field + " " + std::to_string(f.before) + " -> " + std::to_string(f.after));
    return join(parts);
}

template <class R>
bool same_record(const R& a, const R& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string why_header(const GameDiff& d) {
    std::vector<std::string> parts;
    if (d.header.description_before != d.header.description_after) parts.emplace_back("description");
    if (!d.header.fields.empty()) parts.push_back(changes_words(d.header.fields));
    return join(parts, "; ");
}

std::string why_count(long long before, long long after) {
    return before == after ? std::string() : "count " + std::to_string(before) + " -> " + std::to_string(after);
}

std::string why_colony(const GameDiff& d, const SaveGame& before, const SaveGame& after, std::size_t p) {
    for (const auto& c : d.colonies) {
        if (c.position_after != static_cast<int>(p)) continue;
        std::string why = "colony on planet " + std::to_string(c.planet) + " of " + owner_label(after, c.owner_after);
        if (c.position_before != c.position_after) why += ", from position " + std::to_string(c.position_before);
        if (!c.fields.empty()) why += "; " + changes_words(c.fields);
        return why;
    }
    const std::size_t template_record = held_colony_count - 1;
    if (p < held_colony_count && same_record(after.colony[p], before.colony[template_record]))
        return "a copy of record " + std::to_string(template_record) +
               ", as every position after the kept colonies is written";
    return {};
}

std::string why_planet(const GameDiff& d, std::size_t i) {
    for (const auto& p : d.planets) {
        if (p.planet != static_cast<int>(i)) continue;
        std::vector<std::string> kinds;
        for (const auto k : p.kinds) kinds.emplace_back(kind_name(k));
        return (kinds.empty() ? std::string() : join(kinds) + ": ") + changes_words(p.fields);
    }
    return {};
}

std::string why_star(const GameDiff& d, std::size_t i) {
    for (const auto& s : d.stars) {
        if (s.star != static_cast<int>(i)) continue;
        std::vector<std::string> parts;
        if (s.renamed) parts.push_back("renamed " + s.name_after);
        if (s.released) parts.emplace_back("released");
        if (s.owner_before != s.owner_after)
            parts.push_back("owner " + std::to_string(s.owner_before) + " -> " + std::to_string(s.owner_after));
        if (s.special_before != s.special_after)
            parts.push_back(system_special_name(s.special_before) + " -> " + system_special_name(s.special_after));
        if (!s.fields.empty()) parts.push_back(changes_words(s.fields));
        // A name written over a longer one keeps the old bytes after its end.
        return parts.empty() ? std::string("bytes after the name") : join(parts, "; ");
    }
    return {};
}

std::string why_leader(const GameDiff& d, std::size_t i) {
    for (const auto& l : d.leaders) {
        if (l.leader != static_cast<int>(i)) continue;
        std::vector<std::string> parts;
        if (l.renamed()) parts.push_back("renamed " + l.name_after);
        if (l.reskilled()) parts.emplace_back("skills re-rolled");
        if (l.applications_before != l.applications_after) parts.emplace_back("applications taken out");
        if (l.applications_moved) parts.emplace_back("applications packed to the front");
        return join(parts, "; ");
    }
    return {};
}

// The rewritten parts of a player record that differ; nothing for a record
// carried from no player, since the match already asks that every part no run
// rewrites is equal.
std::string why_player(const GameDiff& d, const SaveGame& before, const SaveGame& after, std::size_t slot) {
    const PlayerDiff& p = d.players[slot];
    if (p.before_slot == -1) return {};
    const s_player& b = before.player[static_cast<std::size_t>(p.before_slot)];
    const s_player& a = after.player[slot];
    std::vector<std::string> parts;
    if (p.before_slot != static_cast<int>(slot)) parts.push_back("the record of slot " + std::to_string(p.before_slot));
    if (b.name != a.name || b.race_name != a.race_name) parts.emplace_back("name and race name");
    if (b.personality != a.personality || b.objectives != a.objectives) parts.emplace_back("personality, objectives");
    if (!same_record(b.profile, a.profile)) parts.emplace_back("race profile");
    if (!same_record(b.evolutionary_upgrade, a.evolutionary_upgrade) ||
        b.picked_evolutionary_upgrade != a.picked_evolutionary_upgrade ||
        b.applied_evolutionary_upgrade != a.applied_evolutionary_upgrade)
        parts.emplace_back("evolutionary upgrade");
    if (b.tech_applications != a.tech_applications) parts.emplace_back("technology applications");
    if (b.contact != a.contact || b.just_established_contact != a.just_established_contact ||
        b.n_times_established_contact != a.n_times_established_contact || b.within_range != a.within_range)
        parts.emplace_back("contact tables renumbered");
    if (b.relations != a.relations || b.base_relations != a.base_relations) parts.emplace_back("relations redrawn");
    return join(parts);
}

std::string why_ship(const GameDiff& d, const SaveGame& before, const SaveGame& after, std::size_t i) {
    const auto& kept = d.ships.kept_from;
    if (i < kept.size()) {
        const auto from = static_cast<std::size_t>(kept[i]);
        const s_ship_data &b = before.ship[from], &a = after.ship[i];
        std::vector<std::string> parts;
        if (from != i) parts.push_back("moved up from position " + std::to_string(from));
        if (b.owner != a.owner) parts.push_back("owner " + std::to_string(b.owner) + " -> " + std::to_string(a.owner));
        if (b.d.previous_owner != a.d.previous_owner)
            parts.emplace_back("previous owner set to the owner, as for every player's ship");
        return "ship " + text(a.d.name) + ": " + join(parts);
    }
    if (i < held_ship_count && d.ships.matched) return "past the new ship count: what the removals left behind";
    return {};
}

std::string why(const GameDiff& d, const SaveGame& before, const SaveGame& after, SectionId section, std::size_t r) {
    switch (section) {
        case SectionId::header:
            return why_header(d);
        case SectionId::colonies:
            return why_colony(d, before, after, r);
        case SectionId::planet_n:
            return why_count(before.planet_n, after.planet_n);
        case SectionId::planets:
            return why_planet(d, r);
        case SectionId::star_n:
            return why_count(before.star_n, after.star_n);
        case SectionId::stars:
            return why_star(d, r);
        case SectionId::leaders:
            return why_leader(d, r);
        case SectionId::player_n:
            return why_count(before.player_n, after.player_n);
        case SectionId::players:
            return why_player(d, before, after, r);
        case SectionId::ship_n:
            return why_count(before.ship_n, after.ship_n);
        case SectionId::ships:
            return why_ship(d, before, after, r);
        case SectionId::trailer:
            return {};  // copied: no run changes it
    }
    return {};
}

}  // namespace

int ByteLedger::accounted() const {
    int n = 0;
    for (const auto& e : entries) n += e.bytes;
    return n;
}

int ByteLedger::unexplained() const {
    int n = 0;
    for (const auto& e : entries)
        if (e.why.empty()) n += e.bytes;
    return n;
}

std::vector<SectionTotal> ByteLedger::by_section() const {
    std::vector<SectionTotal> out;
    for (const auto& s : sections) out.push_back({std::string(s.name), 0, 0});
    for (const auto& e : entries)
        for (auto& t : out)
            if (t.section == e.section) {
                t.bytes += e.bytes;
                ++t.records;
            }
    return out;
}

ByteLedger byte_ledger(const GameDiff& d, const SaveGame& before, const SaveGame& after) {
    const auto b = to_bytes(before), a = to_bytes(after);
    ByteLedger ledger;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const Section& section = sections[s];
        for (std::size_t r = 0; r < section.count; ++r) {
            const std::size_t start = section.offset + r * section.record_size;
            int differ = 0;
            for (std::size_t k = start; k < start + section.record_size; ++k) differ += b[k] != a[k];
            if (differ == 0) continue;
            ledger.entries.push_back({std::string(section.name), static_cast<int>(r), differ,
                                      why(d, before, after, static_cast<SectionId>(s), r)});
        }
    }
    return ledger;
}

int differing_bytes(const SaveGame& before, const SaveGame& after) {
    const auto b = to_bytes(before), a = to_bytes(after);
    return static_cast<int>(std::inner_product(b.begin(), b.end(), a.begin(), std::size_t{0}, std::plus<>(),
                                               [](std::byte x, std::byte y) { return std::size_t{x != y}; }));
}

}  // namespace korvane::tools
