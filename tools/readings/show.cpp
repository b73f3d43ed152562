/*
 * Reads one saved game into a GameSummary and writes that summary out as JSON or as text. The
 * helpers ending in _of turn parts of the records into plain values, and summarize_game gathers
 * them. show_json and show_text both start from summarize_game, so the two outputs report the same
 * values. The helpers ending in _text append to one stream in the order they are called and look
 * at the summary alone, not at the game. The summary keeps names without printable applied; that
 * happens while the text is written.
 */
#include "readings/show.h"

#include <sstream>

#include "words/printable.h"

namespace korvane::tools {

// The member names listed here are the keys in the JSON, so renaming a member changes the schema
// its readers rely on. PlayerSummary is not in the list because its bonuses and traits need the
// hand-written to_json below.
KORVANE_TO_JSON(HeaderSummary, description, game_type, difficulty, colony_count, player_count, start_of_game_seed,
                random_seed, xenons_exist_flag, planets_in_use, stars_in_use, ships_in_use)
KORVANE_TO_JSON(PlanetSummary, index, star, star_name, type, size, climate, mineral_class, gravity, special)
KORVANE_TO_JSON(ColonySummary, position, owner, owner_name, climate, food2_per_farmer, industry_per_worker, planet)
KORVANE_TO_JSON(StarSummary, index, name, x, y, owner, owner_name, colonize_player, special)
KORVANE_TO_JSON(PlayerShips, slot, name, count)
KORVANE_TO_JSON(ShipSummary, in_use, by_player, monsters, guardians, other_owners)
KORVANE_TO_JSON(LeaderSummary, index, name, title, type, general_skills, special_skills, applications)

// Bonuses and traits as objects: name -> value.
inline Json named_values(const std::vector<NamedValue>& values) {
    // Starting from an object makes an empty list come out as {}; a default Json would be null. If
    // a name came twice, its last value would stay.
    Json j = Json::object();
    for (const auto& [name, value] : values) j[name] = value;
    return j;
}

// The JSON library finds this overload through the argument's type, so it must stand in
// PlayerSummary's own namespace and not in the unnamed one below.
inline void to_json(Json& j, const PlayerSummary& p) {
    // Each element is a pair led by a string, which is what makes the library build an object from
    // the braces and not an array.
    j = {{"slot", p.slot},
         {"in_play", p.in_play},
         {"name", p.name},
         {"race_name", p.race_name},
         {"personality", p.personality},
         {"objectives", p.objectives},
         {"government", p.government},
         {"bonuses", named_values(p.bonuses)},
         {"traits", named_values(p.traits)},
         {"contacts", p.contacts}};
}

namespace {

// The values go in by position, in the order HeaderSummary declares its members. Two ints swapped
// here would still compile and be shown under each other's names.
HeaderSummary header_of(const SaveGame& game) {
    const s_save_start& h = game.header;
    return {text(h.description), h.game_type,          h.game_difficulty, h.current_colony_count,
            game.player_n,       h.start_of_game_seed, h.random_seed,     h.xenons_exist_flag,
            game.planet_n,       game.star_n,          game.ship_n};
}

// The slot must lie below player_count, as it is not checked before indexing. Slots from player_n
// on are summarized too, marked as out of play: with player_n 3, slot 2 is in play and slot 3 is
// not.
PlayerSummary player_of(const SaveGame& game, int slot) {
    const s_player& p = game.player[static_cast<std::size_t>(slot)];
    PlayerSummary s{
        slot,         slot < game.player_n,         text(p.name),          text(p.race_name),    p.personality,
        p.objectives, p.profile.current_government, bonuses_of(p.profile), traits_of(p.profile), {}};
    // An entry counts as a contact when it is exactly 1, so {1, 0, 2, 0, 1, 1, 0, 0} gives slots
    // 0, 4 and 5.
    for (int k = 0; k < static_cast<int>(player_count); ++k)
        if (p.contact[static_cast<std::size_t>(k)] == 1) s.contacts.push_back(k);
    return s;
}

std::optional<PlanetSummary> planet_of(const SaveGame& game, int index) {
    // Both ends are checked before the cast below, which would turn a negative index into a huge
    // one. The empty result becomes null in the JSON and a line of its own in the text.
    if (index < 0 || index >= static_cast<int>(game.planet.size())) return std::nullopt;
    const s_planet_data& p = game.planet[static_cast<std::size_t>(index)];
    return PlanetSummary{
        index,     p.star_index,    star_name_of_planet(game, index), planet_type_name(p.planet_type),      p.size,
        p.climate, p.mineral_class, gravity_words(p.gravity_class),   planet_special_name(p.planet_special)};
}

// Goes through the whole colony section and not just a leading part of it, since records in use
// may have empty ones between them. The position kept is the record's number, not its place in the
// list.
std::vector<ColonySummary> colonies_of(const SaveGame& game) {
    std::vector<ColonySummary> out;
    for (std::size_t i = 0; i < game.colony.size(); ++i) {
        const s_colony& c = game.colony[i];
        // Only no_player marks an empty record. An owner that is neither that nor a player slot
        // still gives a colony, shown by its number.
        if (c.owner == no_player) continue;
        out.push_back({static_cast<int>(i), c.owner, player_name(game, c.owner), c.climate, c.food2_per_farmer,
                       c.industry_per_worker, planet_of(game, c.planet)});
    }
    return out;
}

// Records from stars_in_use on are left out. Nothing is skipped before that, so a star's place in
// the list is its record number.
std::vector<StarSummary> stars_of(const SaveGame& game) {
    std::vector<StarSummary> out;
    for (int i = 0; i < stars_in_use(game); ++i) {
        const s_star_data& s = game.star[static_cast<std::size_t>(i)];
        out.push_back({i, text(s.name), s.x, s.y, s.owner, player_name(game, s.owner), s.colonize_player,
                       system_special_name(s.system_special)});
    }
    return out;
}

// Counts every ship in use exactly once, so monsters, guardians, other owners and the players'
// ships add up to in_use.
ShipSummary ships_of(const SaveGame& game) {
    ShipSummary out;
    out.in_use = ships_in_use(game);
    // The braces set the counters to zero; without them the increments below would start from
    // undefined values.
    std::array<int, player_count> by_slot{};
    for (int i = 0; i < out.in_use; ++i) {
        const s_ship_data& s = game.ship[static_cast<std::size_t>(i)];
        // The order of the tests decides the count. A Guardian goes first, so one owned by slot 3
        // is not added to that player's ships, and is_player_slot must pass before the owner is
        // used as an index.
        if (is_guardian(s))
            ++out.guardians;
        else if (is_monster(s))
            ++out.monsters;
        else if (is_player_slot(s.owner))
            ++by_slot[static_cast<std::size_t>(s.owner)];
        else
            ++out.other_owners;
    }
    // Slots without ships get no entry, so a place in by_player is not a slot number: with ships
    // in slots 2 and 7 alone, the entries are 0 and 1. Readers must use the slot member.
    for (int k = 0; k < static_cast<int>(player_count); ++k)
        if (by_slot[static_cast<std::size_t>(k)] > 0)
            out.by_player.push_back({k, player_name(game, k), by_slot[static_cast<std::size_t>(k)]});
    return out;
}

// Lists every leader record without a filter, so the place in the list equals the index. The skill
// masks become bit numbers: 0x80000101 gives 0, 8 and 31.
std::vector<LeaderSummary> leaders_of(const SaveGame& game) {
    std::vector<LeaderSummary> out;
    for (std::size_t i = 0; i < game.leader.size(); ++i) {
        const s_leader_data& l = game.leader[i];
        out.push_back({static_cast<int>(i), text(l.name), text(l.title), l.type, bits_of(l.general_skills),
                       bits_of(l.special_skills), applications_of(l)});
    }
    return out;
}

// ---- Text --------------------------------------------------------------------

std::string numbers(const std::vector<int>& values) {
    return values.empty() ? std::string("none") : join_numbers(values);
}

// Expects a name already passed through printable, as its callers do. The name is used for player
// slots alone; another owner, such as 10, reads "owner 10".
std::string owner_text(int owner, const std::string& name) {
    if (owner == no_player) return "nobody";
    if (!is_player_slot(owner)) return "owner " + std::to_string(owner);
    return "slot " + std::to_string(owner) + " (" + name + ")";
}

// The two seeds are compared as full 32-bit values. 70000 and 135536 share their lower 16 bits but
// still count as different.
void header_text(std::ostream& out, const HeaderSummary& h) {
    out << "Saved game \"" << printable(h.description) << "\"\n"
        << "  game type " << h.game_type << (h.game_type == 0 ? " (single player)" : " (not single player)")
        << ", difficulty " << h.difficulty << ", " << h.colony_count << " colonies, " << h.player_count << " players\n"
        << "  seeds: start of game " << h.start_of_game_seed << ", current " << h.random_seed
        << (h.start_of_game_seed == h.random_seed ? " (they match: saved at the start)"
                                                  : " (they differ: not saved at the start)")
        << "\n"
        << "  in use: " << h.planets_in_use << " planets, " << h.stars_in_use << " stars, " << h.ships_in_use
        << " ships; " << field_words("xenons_exist_flag") << " " << h.xenons_exist_flag << " (" << xenon_legend
        << ")\n";
}

void players_text(std::ostream& out, const std::vector<PlayerSummary>& players) {
    out << "\nPlayers\n";
    for (const auto& p : players) {
        out << "  slot " << p.slot << "  " << printable(p.name) << " (race " << printable(p.race_name) << ")"
            << (p.in_play ? "" : ", out of play") << "\n";
        out << "          " << government_words(p.government) << ", personality " << p.personality << ", objectives "
            << p.objectives << "\n";
        std::vector<std::string> bonuses, traits;
        // Bonuses of zero are dropped from the text only; the JSON keeps them.
        for (const auto& [name, value] : p.bonuses)
            if (value != 0) bonuses.push_back(bonus_words(name, value));
        // No filter is needed here, as the summary holds just the traits that are set. A value of
        // 1 shows the bare name, while another is added in brackets, as in "lucky (2)".
        for (const auto& [name, value] : p.traits)
            traits.push_back(profile_field_words(name) + (value == 1 ? "" : " (" + std::to_string(value) + ")"));
        out << "          bonuses: " << (bonuses.empty() ? std::string("none") : join(bonuses)) << "\n";
        out << "          traits: " << (traits.empty() ? std::string("none") : join(traits)) << "\n";
        out << "          in contact with slots: " << numbers(p.contacts) << "\n";
    }
    out << "  " << government_legend << "\n";
}

// The climate on the first line comes from the colony record and the one on the second from the
// planet record. They are read separately, so they can differ.
void colonies_text(std::ostream& out, const std::vector<ColonySummary>& colonies) {
    out << "\nColonies (" << colonies.size() << ")\n";
    for (const auto& c : colonies) {
        out << "  colony " << c.position << "  " << owner_text(c.owner, printable(c.owner_name)) << ": climate "
            << climate_words(c.climate) << ", " << field_words("food2_per_farmer") << " " << c.food2_per_farmer << ", "
            << field_words("industry_per_worker") << " " << c.industry_per_worker << "\n";
        // This test must come before the planet is dereferenced. The colony's own line is already
        // written, so only the planet line is replaced.
        if (!c.planet) {
            out << "          on a planet outside the table\n";
            continue;
        }
        const PlanetSummary& p = *c.planet;
        out << "          planet " << p.index << " at " << printable(p.star_name) << ": " << p.type << ", size "
            << p.size << ", climate " << climate_words(p.climate) << ", mineral class " << p.mineral_class << ", "
            << p.gravity << ", special " << p.special << "\n";
    }
}

// The owner and the settler are two separate fields of the star record, so one may be nobody while
// the other is a slot.
void stars_text(std::ostream& out, const std::vector<StarSummary>& stars) {
    out << "\nStars (" << stars.size() << " in use)\n";
    for (const auto& s : stars)
        out << "  star " << s.index << "  " << printable(s.name) << " at (" << s.x << ", " << s.y << "): owner "
            << owner_text(s.owner, printable(s.owner_name)) << ", settled by "
            << (s.colonize_player == no_player ? std::string("nobody") : "slot " + std::to_string(s.colonize_player))
            << ", special " << s.special << "\n";
}

// A player without ships has no line, but the three other counts are printed even when they are
// zero.
void ships_text(std::ostream& out, const ShipSummary& ships) {
    out << "\nShips (" << ships.in_use << " in use)\n";
    for (const auto& p : ships.by_player)
        out << "  slot " << p.slot << " (" << printable(p.name) << "): " << p.count << "\n";
    out << "  space monsters: " << ships.monsters << ", Guardians: " << ships.guardians
        << ", other owners: " << ships.other_owners << "\n";
}

// Empty skill or application lists read "none". The title is left out here and appears in the JSON
// alone.
void leaders_text(std::ostream& out, const std::vector<LeaderSummary>& leaders) {
    out << "\nLeaders (" << leaders.size() << ")\n";
    for (const auto& l : leaders)
        out << "  leader " << l.index << "  " << printable(l.name) << ", type " << l.type << ": general skill bits "
            << numbers(l.general_skills) << "; special skill bits " << numbers(l.special_skills) << "; applications "
            << numbers(l.applications) << "\n";
}

}  // namespace

GameSummary summarize_game(const SaveGame& game) {
    GameSummary s;
    s.header = header_of(game);
    // All player_count slots are added in order, whatever player_n says, so players[k] is slot k.
    for (int k = 0; k < static_cast<int>(player_count); ++k) s.players.push_back(player_of(game, k));
    s.colonies = colonies_of(game);
    s.stars = stars_of(game);
    s.ships = ships_of(game);
    s.leaders = leaders_of(game);
    return s;
}

// Builds the summary anew on each call, so changes made to the game between calls show up.
Json show_json(const SaveGame& game) {
    const GameSummary s = summarize_game(game);
    return {{"schema", "korvane-show"}, {"schema_version", show_schema_version},
            {"header", s.header},       {"players", s.players},
            {"colonies", s.colonies},   {"stars", s.stars},
            {"ships", s.ships},         {"leaders", s.leaders}};
}

// The order of these calls is the order of the sections in the text.
std::string show_text(const SaveGame& game) {
    const GameSummary s = summarize_game(game);
    std::ostringstream out;
    header_text(out, s.header);
    players_text(out, s.players);
    colonies_text(out, s.colonies);
    stars_text(out, s.stars);
    ships_text(out, s.ships);
    leaders_text(out, s.leaders);
    return out.str();
}

}  // namespace korvane::tools
