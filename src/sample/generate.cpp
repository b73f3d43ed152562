/*
 * Makes up saved games and species catalogues that depend on nothing but the seed and, for a game,
 * the shape. An object is first filled with random bytes, then the fields that must make sense
 * together are overwritten. For a game the order of the set_ functions matters, since later ones
 * read what earlier ones set and all draw from one running Dice. Adding or moving a draw therefore
 * changes what a given seed makes from that point on.
 */
#include "sample/generate.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "savegame/codes.h"
#include "savegame/text.h"

namespace korvane {
namespace {

// A small deterministic source for the generator alone (splitmix64).
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    // The state moves on by a fixed odd step and the result is a mixed copy of it, so the whole
    // sequence follows from the seed.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n is the divisor and must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both ends count: between(2, 4) is 2 + below(3), so 2, 3 or 4.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    std::int8_t byte() { return static_cast<std::int8_t>(next() & 0xFF); }

    // Fills an object's every byte.
    template <class T>
    void fill(T& object) {
        // Takes one draw per byte, padding included. Raw bytes suit only plain data that owns
        // nothing.
        auto* p = reinterpret_cast<unsigned char*>(&object);
        for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<unsigned char>(next() & 0xFF);
    }

private:
    std::uint64_t state_;
};

template <class T>
T pick(Dice& dice, std::initializer_list<T> values) {
    // Each element is equally likely, so a repeated value is a weight: {1, 2, 3, 3, 3, 4} gives 3
    // half the time. The list must not be empty.
    return *(values.begin() + dice.below(static_cast<int>(values.size())));
}

constexpr std::array<const char*, 12> syllables = {"ka",  "lor", "ven", "di",  "mar", "os",
                                                   "tel", "ru",  "zan", "eth", "qui", "bo"};

std::string made_up_name(Dice& dice, std::size_t max_length) {
    std::string name;
    // Two or three syllables of two or three letters make 4 to 9 characters. The callers here
    // allow 14 or more, so the cut below takes effect only for a smaller limit.
    const int parts = dice.between(2, 3);
    for (int i = 0; i < parts; ++i) name += syllables[static_cast<std::size_t>(dice.below(syllables.size()))];
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    if (name.size() > max_length) name.resize(max_length);
    return name;
}

void set_header(s_save_start& h, Dice& dice, std::uint32_t seed, const SampleShape& shape) {
    set_text(h.description, "Sample galaxy " + std::to_string(seed));
    h.game_type = 0;
    h.game_difficulty = shape.difficulty;
    h.current_colony_count = static_cast<std::int16_t>(player_count);
    // One draw serves both seeds, so they agree.
    const auto game_seed = static_cast<std::uint32_t>(dice.next());
    h.start_of_game_seed = game_seed;
    h.random_seed = game_seed;
}

struct Home {
    int star;    // the player's home star
    int planet;  // the home planet, in the planet table
};

// Home stars are 1..8; home planets are spread over the whole planet table.
std::array<Home, player_count> place_homes(Dice& dice, const SampleShape& shape) {
    // The candidates are planets 1 to planet_n - 1. Eight homes need eight of them, so planet_n
    // must be at least 9.
    std::vector<int> planets(static_cast<std::size_t>(shape.planet_n - 1));
    std::iota(planets.begin(), planets.end(), 1);  // planet 0 stays Orion's
    // A Fisher-Yates shuffle from the back: position i - 1 is swapped with one of the first i.
    // Each number is in the list once, so no two players share a home planet.
    for (std::size_t i = planets.size(); i > 1; --i)
        std::swap(planets[i - 1], planets[static_cast<std::size_t>(dice.below(static_cast<int>(i)))]);
    std::array<Home, player_count> homes{};
    for (std::size_t k = 0; k < player_count; ++k) homes[k] = {static_cast<int>(k) + 1, planets[k]};
    return homes;
}

// A name none of `taken` has: a repeated name gets syllables added in turn,
// with no draw of its own, so that a game without repeats stays as it was.
std::string unique_name(std::string name, std::vector<std::string>& taken, std::size_t max_length) {
    // Suffixes go on the original name, so they do not pile up over the tries. The first 12 tries
    // add one syllable; from then on there are two, "kaka" for k = 12 and "kalor" for k = 13.
    const std::string stem = name;
    for (std::size_t k = 0; std::find(taken.begin(), taken.end(), name) != taken.end(); ++k) {
        std::string suffix = syllables[k % syllables.size()];
        if (k >= syllables.size()) suffix = syllables[k / syllables.size() - 1] + suffix;
        // The stem gives way to the suffix: under a limit of 14, a 6-letter suffix leaves 8
        // letters of a 9-letter stem.
        name = stem.substr(0, max_length - suffix.size()) + suffix;
    }
    taken.push_back(name);
    return name;
}

void set_stars(SaveGame& g, Dice& dice, const std::array<Home, player_count>& homes) {
    std::vector<std::string> names;
    for (int i = 0; i < g.star_n; ++i) {
        s_star_data& s = g.star[static_cast<std::size_t>(i)];
        // Orion takes no draw for its name and, being first, keeps it; of two equal names the
        // later one is changed.
        set_text(s.name, unique_name(i == 0 ? std::string("Orion") : made_up_name(dice, 14), names, 14));
        s.owner = no_player;
        s.colonize_player = no_player;
        s.visited = s.has_colony = s.ignore_colony_ships = 0;
        // Out of eight: four with none, two with monsters, one with artifacts and one with 3.
        // Orion and the home stars draw as well and are cleared afterwards.
        s.system_special =
            pick<std::int8_t>(dice, {no_special, no_special, no_special, no_special, space_monsters_special,
                                     space_monsters_special, artifacts_special, 3});
    }
    g.star[orion_star].system_special = no_special;
    for (std::size_t k = 0; k < player_count; ++k) {
        s_star_data& s = g.star[static_cast<std::size_t>(homes[k].star)];
        const auto mask = static_cast<std::int8_t>(1u << k);
        s.owner = s.colonize_player = static_cast<std::int8_t>(k);
        s.visited = s.has_colony = s.ignore_colony_ships = mask;
        s.system_special = no_special;
    }
    // A star that holds an owner without a settler, as the game sometimes leaves one.
    if (g.star_n > 10) g.star[10].owner = 3;
}

void set_planets(SaveGame& g, Dice& dice, const std::array<Home, player_count>& homes) {
    for (int i = 0; i < g.planet_n; ++i) {
        s_planet_data& p = g.planet[static_cast<std::size_t>(i)];
        p.colony_index = no_colony;
        // Planet 0 goes to star 0 without a draw and the others to stars from 1 on, so Orion has
        // this one planet.
        p.star_index = static_cast<std::int8_t>(i == 0 ? 0 : dice.between(1, g.star_n - 1));
        p.planet_type = pick<std::int8_t>(dice, {1, 2, 3, 3, 3, 4});
        p.size = static_cast<std::int8_t>(dice.between(0, 4));
        p.climate = static_cast<std::int8_t>(dice.between(0, 9));
        // Follows from the climate and must be set after it. The home loop below changes the
        // climate and so sets both again.
        p.food_per_farmer = food_of(p.climate);
        p.mineral_class = static_cast<std::int8_t>(dice.between(0, 4));
        p.gravity_class = static_cast<std::int8_t>(dice.between(0, 2));
        p.planet_special = pick<std::int8_t>(dice, {no_special, no_special, no_special, no_special, no_special,
                                                    gold_special, gems_special, artifacts_special, 7});
    }
    g.planet[0].planet_type = orion_planet_type;  // on Orion: star 0
    for (std::size_t k = 0; k < player_count; ++k) {
        // Overwrites what the first loop drew, so it must come second. The colony index set here
        // and the planet number set in set_colonies point at each other.
        s_planet_data& p = g.planet[static_cast<std::size_t>(homes[k].planet)];
        p.colony_index = static_cast<std::int16_t>(k);
        p.star_index = static_cast<std::int8_t>(homes[k].star);
        p.planet_type = 3;
        p.size = static_cast<std::int8_t>(dice.between(2, 4));
        p.climate = pick<std::int8_t>(dice, {5, 5, 6, 7, 8, 9, 2});
        p.food_per_farmer = food_of(p.climate);
        p.planet_special = no_special;
    }
}

void set_colonies(SaveGame& g, Dice& dice, const std::array<Home, player_count>& homes) {
    for (std::size_t k = 0; k < colony_count; ++k) {
        s_colony& c = g.colony[k];
        if (k >= player_count) {
            // The remaining bytes of a colony without a player stay as the fill left them.
            c.owner = no_player;
            continue;
        }
        const s_planet_data& p = g.planet[static_cast<std::size_t>(homes[k].planet)];
        c.owner = static_cast<std::int8_t>(k);
        c.planet = static_cast<std::int16_t>(homes[k].planet);
        // Taken from the planet so that the two agree, which is why set_planets has to run first.
        c.climate = p.climate;
        c.food2_per_farmer = food2_of(c.climate);
        c.industry_per_worker = static_cast<std::int8_t>(dice.between(1, 5));
    }
}

void set_leaders(SaveGame& g, Dice& dice) {
    for (auto& l : g.leader) {
        set_text(l.name, made_up_name(dice, 14));
        // Type 0 comes up half the time, else 1, 2 or 3. The second draw is made only in that
        // case, so the number of draws varies from leader to leader.
        l.type = static_cast<std::int8_t>(dice.chance(50) ? 0 : dice.between(1, 3));
        for (auto& app : l.tech_application)
            app = static_cast<std::uint8_t>(dice.chance(30) ? 0 : dice.between(1, 211));
    }
}

// A race as the catalogue's are: each bonus 0 half the time, else within
// the catalogue's range for it; each trait 0 or 1, granted now and then.
void draw_race(s_race_profile& profile, Dice& dice) {
    for (std::size_t k = 0; k < catalogue_bonus_ranges.size(); ++k) {
        const BonusRange range = catalogue_bonus_ranges[k];
        // Range k belongs to profile byte k + 1, so this loop leaves byte 0 as it is.
        set_profile_byte(profile, k + 1,
                         static_cast<std::int8_t>(dice.chance(50) ? 0 : dice.between(range.least, range.most)));
    }
    for (std::size_t k = first_trait_byte; k < profile_byte_count; ++k)
        set_profile_byte(profile, k, dice.chance(15) ? 1 : 0);
    // Traits that exclude each other: the first drawn stays.
    if (profile.low_g_world) profile.heavy_g_world = 0;
    if (profile.uncreative) profile.creative = 0;
    if (profile.repulsive) profile.charismatic = 0;
}

void set_players(SaveGame& g, Dice& dice) {
    g.player_n = static_cast<std::int16_t>(player_count);
    for (std::size_t k = 0; k < player_count; ++k) {
        s_player& p = g.player[k];
        set_text(p.name, made_up_name(dice, 19));
        set_text(p.race_name, made_up_name(dice, 14));
        for (std::size_t j = 0; j < player_count; ++j) {
            // The player's own entry is 0 and takes no draw. Another player's is 1 half the time,
            // else 0 or 2.
            p.contact[j] = j == k ? 0 : pick<std::int8_t>(dice, {0, 1, 1, 2});
            p.within_range[j] = j == k ? 0 : pick<std::int8_t>(dice, {0, 1, 3});
            p.n_times_established_contact[j] = static_cast<std::int8_t>(dice.between(-3, 5));
        }
        p.profile.current_government = static_cast<std::int8_t>(dice.between(0, 7));
        for (auto& state : p.tech_applications) state = static_cast<std::int8_t>(dice.between(0, 3));
        draw_race(p.profile, dice);
    }
}

void set_ships(SaveGame& g, Dice& dice) {
    for (int i = 0; i < g.ship_n; ++i) {
        s_ship_data& s = g.ship[static_cast<std::size_t>(i)];
        const int kind = dice.below(10);
        if (kind == 0) {
            set_text(s.d.name, pick<const char*>(dice, {"Monster", "Amoeba", "Crystal"}));
            s.owner = static_cast<std::int8_t>(dice.between(first_monster_owner, first_monster_owner + 3));
        } else {
            set_text(s.d.name, made_up_name(dice, 15));
            s.owner = static_cast<std::int8_t>(dice.between(0, 7));
        }
    }
    // Has to follow the loop, which gives ship 0 a name and an owner like any other ship's.
    if (g.ship_n > 0) {
        set_text(g.ship[0].d.name, guardian_name);
        g.ship[0].owner = first_monster_owner + 1;
    }
}

}  // namespace

SaveGame make_sample_game(std::uint32_t seed, const SampleShape& shape) {
    Dice dice(seed);
    SaveGame g;
    // Must come first: it overwrites the whole game, counts included.
    dice.fill(g);  // every carried-through byte varied
    // The lower bound 9 leaves room for index 0, which is Orion's, and the eight homes; the same
    // holds for the stars.
    g.planet_n = std::clamp<std::int16_t>(shape.planet_n, 9, planet_count);
    g.star_n = std::clamp<std::int16_t>(shape.star_n, 9, star_count);
    g.ship_n = std::clamp<std::int16_t>(shape.ship_n, 1, 88);
    set_header(g.header, dice, seed, shape);
    // Passes the clamped counts, not those of shape: homes drawn from a larger planet_n could lie
    // beyond the planets in use.
    const auto homes = place_homes(dice, SampleShape{g.star_n, g.planet_n, g.ship_n, shape.difficulty});
    set_stars(g, dice, homes);
    set_planets(g, dice, homes);
    set_colonies(g, dice, homes);
    set_leaders(g, dice);
    set_players(g, dice);
    set_ships(g, dice);
    return g;
}

Catalogue make_sample_catalogue(std::uint32_t seed) {
    // The offset gives a catalogue another starting state than a game of the same seed.
    Dice dice(seed + 7919u);
    Catalogue c;
    dice.fill(c);
    for (auto& sp : c) {
        set_text(sp.name, made_up_name(dice, 19));
        set_text(sp.race_name, made_up_name(dice, 14));
        s_race_profile& r = sp.profile;
        r.current_government = static_cast<std::int8_t>(dice.between(0, 7));
        r.pop_growth_bonus = pick<std::int8_t>(dice, {-50, 0, 0, 50, 100});
        r.food_bonus = pick<std::int8_t>(dice, {-1, 0, 1, 2});
        r.production_bonus = pick<std::int8_t>(dice, {-1, 0, 1, 2});
        r.research_bonus = pick<std::int8_t>(dice, {-1, 0, 1, 2});
        r.tax_bonus = pick<std::int8_t>(dice, {-50, 0, 50});
        r.ship_defense = pick<std::int8_t>(dice, {-20, 0, 25, 50});
        r.ship_attack = pick<std::int8_t>(dice, {-20, 0, 20, 50});
        r.ground_combat_bonus = pick<std::int8_t>(dice, {-10, 0, 10, 20});
        r.spying_bonus = pick<std::int8_t>(dice, {-10, 0, 10, 20});
        for (std::size_t k = first_trait_byte; k < profile_byte_count; ++k)
            set_profile_byte(r, k, dice.chance(15) ? 1 : 0);
    }
    return c;
}

}  // namespace korvane
