/*
 * Summarises a loaded game in two steps: show_json gathers the game's tables into one JSON object,
 * and show_text writes the readable form from that object without seeing the game. Each section
 * has a builder that takes the SaveGame and a writer that takes the builder's JSON, and the two
 * are tied by the field names alone, so a renamed field must change on both sides. Names read from
 * the game stay as they are in the JSON and go through shown() on their way to the text.
 */
#include "show.h"

#include <sstream>

#include "game_text.h"
#include "printable.h"

namespace korvane::tools {
namespace {

// The counts are the ones stored in the game, while the star and ship lists further down go by
// stars_in_use and ships_in_use. The two seeds are cast to unsigned, so one with its top bit set
// shows as a large positive number; header_text reads them back as the same type.
Json header_json(const SaveGame& game) {
    const s_save_start& h = game.header;
    // nlohmann's Json makes an object of a braced list when each item is a pair that starts with a
    // text. An item of another shape would turn the whole list into an array.
    return {
        {"description", text(h.description)},
        {"game_type", static_cast<int>(h.game_type)},
        {"difficulty", static_cast<int>(h.game_difficulty)},
        {"colony_count", static_cast<int>(h.current_colony_count)},
        {"player_count", static_cast<int>(game.player_n)},
        {"start_of_game_seed", static_cast<std::uint32_t>(h.start_of_game_seed)},
        {"random_seed", static_cast<std::uint32_t>(h.random_seed)},
        {"xenons_exist_flag", static_cast<int>(h.xenons_exist_flag)},
        {"planets_in_use", static_cast<int>(game.planet_n)},
        {"stars_in_use", static_cast<int>(game.star_n)},
        {"ships_in_use", static_cast<int>(game.ship_n)},
    };
}

// REQUIRES: slot is an index of the player table; it is not checked here. Slots from player_n on
// are described too, with in_play false.
Json player_json(const SaveGame& game, int slot) {
    const s_player& p = game.player[static_cast<std::size_t>(slot)];
    Json bonuses = Json::object();
    // Bonuses of zero are kept in the JSON; players_text leaves them out.
    for (const auto& [name, value] : bonuses_of(p.profile)) bonuses[name] = value;
    Json contacts = Json::array();
    // A contact counts when its flag is exactly 1; another nonzero value does not. The list holds
    // slot numbers, so flags 0, 1, 0, 1 give 1 and 3.
    for (int k = 0; k < static_cast<int>(player_count); ++k)
        if (p.contact[static_cast<std::size_t>(k)] == 1) contacts.push_back(k);
    return {
        {"slot", slot},
        {"in_play", slot < game.player_n},
        {"name", text(p.name)},
        {"race_name", text(p.race_name)},
        {"personality", static_cast<int>(p.personality)},
        {"objectives", static_cast<int>(p.objectives)},
        {"government", static_cast<int>(p.profile.current_government)},
        {"bonuses", bonuses},
        {"traits", traits_of(p.profile)},
        {"contacts", contacts},
    };
}

// Gives null for an index outside the planet table, as a colony's planet number comes from the
// game and may point nowhere. colonies_text tests for that null before it reads a field.
Json planet_json(const SaveGame& game, int index) {
    if (index < 0 || index >= static_cast<int>(game.planet.size())) return nullptr;
    const s_planet_data& p = game.planet[static_cast<std::size_t>(index)];
    return {
        {"index", index},
        {"star", static_cast<int>(p.star_index)},
        {"star_name", star_name_of_planet(game, index)},
        {"type", static_cast<int>(p.planet_type)},
        {"size", static_cast<int>(p.size)},
        {"climate", static_cast<int>(p.climate)},
        {"mineral_class", static_cast<int>(p.mineral_class)},
        {"gravity_class", static_cast<int>(p.gravity_class)},
        {"special", planet_special_name(p.planet_special)},
    };
}

Json colonies_json(const SaveGame& game) {
    Json out = Json::array();
    for (std::size_t i = 0; i < game.colony.size(); ++i) {
        const s_colony& c = game.colony[i];
        // An owner of -1 marks a row without a colony. The position kept is the row in the table,
        // so it can skip numbers: with row 1 free, the list goes from 0 to 2.
        if (c.owner == -1) continue;
        out.push_back({
            {"position", static_cast<int>(i)},
            {"owner", static_cast<int>(c.owner)},
            {"owner_name", player_name(game, c.owner)},
            {"climate", static_cast<int>(c.climate)},
            {"food2_per_farmer", static_cast<int>(c.food2_per_farmer)},
            {"industry_per_worker", static_cast<int>(c.industry_per_worker)},
            {"planet", planet_json(game, c.planet)},
        });
    }
    return out;
}

Json stars_json(const SaveGame& game) {
    Json out = Json::array();
    // Rows past the stars in use are left out, so here, unlike in the colony list, index and place
    // in the list agree.
    for (int i = 0; i < stars_in_use(game); ++i) {
        const s_star_data& s = game.star[static_cast<std::size_t>(i)];
        out.push_back({
            {"index", i},
            {"name", text(s.name)},
            {"x", static_cast<int>(s.x)},
            {"y", static_cast<int>(s.y)},
            {"owner", static_cast<int>(s.owner)},
            {"owner_name", player_name(game, s.owner)},
            {"colonize_player", static_cast<int>(s.colonize_player)},
            {"special", system_special_name(s.system_special)},
        });
    }
    return out;
}

// Counts each ship in use once, under the first test it passes, so the monsters, Guardians, other
// owners and the players' counts add up to in_use.
Json ships_json(const SaveGame& game) {
    std::array<int, player_count> by_slot{};
    int monsters = 0, guardians = 0, others = 0;
    for (int i = 0; i < ships_in_use(game); ++i) {
        const s_ship_data& s = game.ship[static_cast<std::size_t>(i)];
        // The Guardian test stands before the monster test: a ship that passed both would
        // otherwise be counted among the monsters. is_slot comes before the owner is used as an
        // index, which keeps an odd owner out of by_slot.
        if (is_guardian(s))
            ++guardians;
        else if (is_monster(s))
            ++monsters;
        else if (is_slot(s.owner))
            ++by_slot[static_cast<std::size_t>(s.owner)];
        else
            ++others;
    }
    Json players = Json::array();
    // A slot without ships gets no entry, so readers must go by the "slot" field and not by the
    // place in the list.
    for (int k = 0; k < static_cast<int>(player_count); ++k)
        if (by_slot[static_cast<std::size_t>(k)] > 0)
            players.push_back(
                {{"slot", k}, {"name", player_name(game, k)}, {"count", by_slot[static_cast<std::size_t>(k)]}});
    return {
        {"in_use", ships_in_use(game)}, {"by_player", players},   {"monsters", monsters},
        {"guardians", guardians},       {"other_owners", others},
    };
}

// Lists the whole leader table, with no test of whether a row is used or hired. Skills are given
// as the numbers of the bits set, not as names.
Json leaders_json(const SaveGame& game) {
    Json out = Json::array();
    for (std::size_t i = 0; i < game.leader.size(); ++i) {
        const s_leader_data& l = game.leader[i];
        out.push_back({
            {"index", static_cast<int>(i)},
            {"name", text(l.name)},
            {"title", text(l.title)},
            {"type", static_cast<int>(l.type)},
            {"general_skills", bits_of(l.general_skills)},
            {"special_skills", bits_of(l.special_skills)},
            {"applications", applications_of(l)},
        });
    }
    return out;
}

// ---- Text, from the JSON -------------------------------------------------

std::string numbers(const Json& list) {
    std::vector<int> values;
    for (const auto& v : list) values.push_back(v.get<int>());
    // An empty list reads "none", so a line of the text does not end in nothing after its colon.
    return values.empty() ? std::string("none") : join_numbers(values);
}

// A text of the summary as the terminal gets it: names come from the file.
std::string shown(const Json& v) { return printable(v.get_ref<const std::string&>()); }

// REQUIRES: a list of texts. shown() takes each by reference as a string, and nlohmann throws a
// type_error on a value of another type.
std::string words(const Json& list) {
    std::vector<std::string> values;
    for (const auto& v : list) values.push_back(shown(v));
    return values.empty() ? std::string("none") : join(values);
}

// -1 reads "nobody", a player's slot reads as in "slot 2 (name)", and any other owner is given by
// its number alone, without the name.
std::string owner_text(const Json& owner, const Json& name) {
    const int o = owner.get<int>();
    if (o == -1) return "nobody";
    if (!is_slot(o)) return "owner " + std::to_string(o);
    return "slot " + std::to_string(o) + " (" + shown(name) + ")";
}

// Numbers are streamed as Json values, which print as plain digits. A text streamed that way would
// come out in JSON quotes and past printable(), hence shown() for the description.
void header_text(std::ostream& out, const Json& h) {
    // Both seeds are taken out as numbers because the line below compares them: equal seeds are
    // told as a game saved at its start.
    const auto start = h["start_of_game_seed"].get<std::uint32_t>();
    const auto now = h["random_seed"].get<std::uint32_t>();
    out << "Saved game \"" << shown(h["description"]) << "\"\n"
        << "  game type " << h["game_type"] << (h["game_type"] == 0 ? " (single player)" : " (not single player)")
        << ", difficulty " << h["difficulty"] << ", " << h["colony_count"] << " colonies, " << h["player_count"]
        << " players\n"
        << "  seeds: start of game " << start << ", current " << now
        << (start == now ? " (they match: saved at the start)" : " (they differ: not saved at the start)") << "\n"
        << "  in use: " << h["planets_in_use"] << " planets, " << h["stars_in_use"] << " stars, " << h["ships_in_use"]
        << " ships; xenons_exist_flag " << h["xenons_exist_flag"] << "\n";
}

void players_text(std::ostream& out, const Json& players) {
    out << "\nPlayers\n";
    for (const auto& p : players) {
        out << "  slot " << p["slot"] << "  " << shown(p["name"]) << " (race " << shown(p["race_name"]) << ")"
            << (p["in_play"].get<bool>() ? "" : ", out of play") << "\n";
        out << "          government " << p["government"] << ", personality " << p["personality"] << ", objectives "
            << p["objectives"] << "\n";
        std::vector<std::string> bonuses;
        // items() goes through the bonuses in the order the object keeps them; those at zero are
        // dropped, and when none is left the line says "none".
        for (const auto& [name, value] : p["bonuses"].items())
            if (value != 0) bonuses.push_back(name + " " + std::to_string(value.get<int>()));
        out << "          bonuses: " << (bonuses.empty() ? std::string("none") : join(bonuses)) << "\n";
        out << "          traits: " << words(p["traits"]) << "\n";
        out << "          in contact with slots: " << numbers(p["contacts"]) << "\n";
    }
}

void colonies_text(std::ostream& out, const Json& colonies) {
    out << "\nColonies (" << colonies.size() << ")\n";
    for (const auto& c : colonies) {
        out << "  colony " << c["position"] << "  " << owner_text(c["owner"], c["owner_name"]) << ": climate "
            << c["climate"] << ", food2_per_farmer " << c["food2_per_farmer"] << ", industry_per_worker "
            << c["industry_per_worker"] << "\n";
        const Json& p = c["planet"];
        // planet_json gave null, so there are no fields to read; the colony keeps its first line
        // and gets this one in place of the planet's.
        if (p.is_null()) {
            out << "          on a planet outside the table\n";
            continue;
        }
        out << "          planet " << p["index"] << " at " << shown(p["star_name"]) << ": "
            << planet_type_name(p["type"].get<int>()) << ", size " << p["size"] << ", climate " << p["climate"]
            << ", mineral_class " << p["mineral_class"] << ", gravity_class " << p["gravity_class"] << ", special "
            << shown(p["special"]) << "\n";
    }
}

void stars_text(std::ostream& out, const Json& stars) {
    out << "\nStars (" << stars.size() << " in use)\n";
    for (const auto& s : stars) {
        // The settler is tested for -1 only and otherwise told as a slot number, without a name;
        // the owner goes through owner_text, which knows owners that are not slots.
        out << "  star " << s["index"] << "  " << shown(s["name"]) << " at (" << s["x"] << ", " << s["y"] << "): owner "
            << owner_text(s["owner"], s["owner_name"]) << ", settled by "
            << (s["colonize_player"] == -1 ? std::string("nobody") : "slot " + s["colonize_player"].dump())
            << ", special " << shown(s["special"]) << "\n";
    }
}

// The players' lines cover the slots that have ships; the last line is written even when its three
// counts are zero.
void ships_text(std::ostream& out, const Json& ships) {
    out << "\nShips (" << ships["in_use"] << " in use)\n";
    for (const auto& p : ships["by_player"])
        out << "  slot " << p["slot"] << " (" << shown(p["name"]) << "): " << p["count"] << "\n";
    out << "  space monsters: " << ships["monsters"] << ", Guardians: " << ships["guardians"]
        << ", other owners: " << ships["other_owners"] << "\n";
}

void leaders_text(std::ostream& out, const Json& leaders) {
    out << "\nLeaders (" << leaders.size() << ")\n";
    for (const auto& l : leaders) {
        out << "  leader " << l["index"] << "  " << shown(l["name"]) << ", type " << l["type"]
            << ": general skill bits " << numbers(l["general_skills"]) << "; special skill bits "
            << numbers(l["special_skills"]) << "; applications " << numbers(l["applications"]) << "\n";
    }
}

}  // namespace

// Walks the full player table, so the list has player_count entries in slot order, whatever the
// number in play.
Json show_json(const SaveGame& game) {
    Json players = Json::array();
    for (int k = 0; k < static_cast<int>(player_count); ++k) players.push_back(player_json(game, k));
    return {
        {"header", header_json(game)}, {"players", players},        {"colonies", colonies_json(game)},
        {"stars", stars_json(game)},   {"ships", ships_json(game)}, {"leaders", leaders_json(game)},
    };
}

// REQUIRES: a summary shaped as show_json makes it. The writers look fields up with [] on a const
// Json, which in nlohmann has no defined result for a missing key.
std::string show_text(const Json& summary) {
    std::ostringstream out;
    header_text(out, summary["header"]);
    players_text(out, summary["players"]);
    colonies_text(out, summary["colonies"]);
    stars_text(out, summary["stars"]);
    ships_text(out, summary["ships"]);
    leaders_text(out, summary["leaders"]);
    return out.str();
}

}  // namespace korvane::tools
