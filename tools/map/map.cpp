#include "map/map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <sstream>

#include "hash/game_hash.h"
#include "map/map_labels.h"
#include "readings/changes.h"
#include "savegame/codes.h"
#include "seeds/roll_code.h"
#include "words/game_text.h"

namespace korvane::tools {
namespace {

// ---- Colours ---------------------------------------------------------------

// The eight players' colours stay apart for the common colour-vision
// deficiencies (protanopia, deuteranopia, tritanopia) and from the grey of no
// owner: the page's browser test simulates them and measures the differences.
constexpr std::array<std::string_view, 2 * player_count> palette = {
    // the players by their slot before the run
    "#d55e00", "#009e73", "#f0e442", "#0072b2", "#e69f00", "#cc79a7", "#56b4e9", "#ffffff",
    // players after a run whose record matches nobody before it
    "#9a6324", "#bfef45", "#dcbeff", "#fffac8", "#800000", "#808000", "#aaffc3", "#ffd8b1"};
constexpr std::string_view no_owner_colour = "#6e6e6e";
constexpr std::string_view change_colour = "#00e5ff";  // every mark of what a run changed
constexpr std::string_view background = "#0b1020";
constexpr int unmatched_player = static_cast<int>(player_count);  // + the after slot

// ---- Geometry, in SVG user units --------------------------------------------

constexpr double panel_width = 640;
constexpr double header_height = 62;  // the title and two caption lines
constexpr double plot_height = 470;
constexpr double plot_margin = 34;  // between the outermost stars and the plot's edge
constexpr double dot_radius = 5;
constexpr double title_size = 15;
constexpr double caption_size = 11;
constexpr double label_size = 10;
constexpr double legend_size = 11;
constexpr double legend_row = 19;
constexpr double legend_icon = 28;  // room for a key's icon before its text
constexpr double legend_column = 420;
constexpr double padding = 12;

std::string number(double v) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << v;
    return out.str();
}

// The game coordinates of all panels mapped onto one plot, so the same star
// sits at the same place in every panel, centred and on one scale for both axes.
class Scale {
public:
    explicit Scale(const std::vector<const SaveGame*>& games) {
        for (const SaveGame* g : games)
            for (int i = 0; i < stars_in_use(*g); ++i) {
                const auto& s = g->star[static_cast<std::size_t>(i)];
                include(s.x, s.y);
            }
        if (!any_) include(0, 0);
        const double w = std::max(1, max_x_ - min_x_), h = std::max(1, max_y_ - min_y_);
        const double room_x = panel_width - 2 * plot_margin, room_y = plot_height - 2 * plot_margin;
        factor_ = std::min(room_x / w, room_y / h);
        left_ = plot_margin + (room_x - w * factor_) / 2;
        top_ = header_height + plot_margin + (room_y - h * factor_) / 2;
    }
    double x(int game_x) const { return left_ + (game_x - min_x_) * factor_; }
    double y(int game_y) const { return top_ + (game_y - min_y_) * factor_; }

private:
    void include(int x, int y) {
        min_x_ = any_ ? std::min(min_x_, x) : x;
        max_x_ = any_ ? std::max(max_x_, x) : x;
        min_y_ = any_ ? std::min(min_y_, y) : y;
        max_y_ = any_ ? std::max(max_y_, y) : y;
        any_ = true;
    }
    bool any_ = false;
    int min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0;
    double factor_ = 1, left_ = 0, top_ = 0;
};

// Text cut to a width, with an ellipsis when it had to be cut.
std::string fitted(std::string text, double width, double size) {
    if (text_width(text, size) <= width) return text;
    const std::string ellipsis = "\xE2\x80\xA6";
    while (!text.empty() && text_width(text + ellipsis, size) > width) {
        // The last character: its continuation bytes, then its first byte.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        if (!text.empty()) text.pop_back();
    }
    return text + ellipsis;
}

// A text element at a spot: the one way texts are written, so each is drawn
// where its box was reserved.
void text_at(std::ostream& out, std::string_view cls, double x, double baseline, Anchor anchor,
             std::string_view content) {
    out << "<text class=\"" << cls << "\" x=\"" << number(x) << "\" y=\"" << number(baseline) << "\"";
    if (anchor != Anchor::start) out << " text-anchor=\"" << anchor_name(anchor) << "\"";
    out << ">" << xml_escape(content) << "</text>";
}

// ---- Who is who ------------------------------------------------------------

// A legend row for one player, and the slots it stands in.
struct PlayerRow {
    int player = 0;  // the colour index, see player_colour
    int slot_before = -1, slot_after = -1;
    std::string text;
};

// The player (colour index) of each slot of each panel, and the legend rows.
struct Cast {
    std::vector<std::array<int, player_count>> player_of_slot;  // one per panel
    std::vector<PlayerRow> rows;
    int player_of(std::size_t panel, int owner) const {
        return is_player_slot(owner) ? player_of_slot[panel][static_cast<std::size_t>(owner)] : -1;
    }
};

int players_in_play(const SaveGame& game) noexcept { return std::clamp<int>(game.player_n, 0, player_count); }

bool owns_a_star(const SaveGame& game, int slot) {
    for (int i = 0; i < stars_in_use(game); ++i)
        if (game.star[static_cast<std::size_t>(i)].owner == slot) return true;
    return false;
}

// A slot worth a legend row: in play, or holding a star.
bool shown(const SaveGame& game, int slot) { return slot < players_in_play(game) || owns_a_star(game, slot); }

// Slot 0 is the human player's: it never moves and never gets a species.
constexpr int human_slot = 0;

std::string you(int slot) { return slot == human_slot ? " \xC2\xB7 you" : ""; }

Cast cast_of(const SaveGame& game) {
    Cast c;
    c.player_of_slot.emplace_back();
    for (int s = 0; s < static_cast<int>(player_count); ++s) {
        c.player_of_slot[0][static_cast<std::size_t>(s)] = s;
        if (!shown(game, s)) continue;
        std::string line = player_name(game, s) + " \xE2\x80\x94 slot " + std::to_string(s) + you(s);
        if (s >= players_in_play(game)) line += " \xC2\xB7 out of play";
        c.rows.push_back({s, s, -1, line});
    }
    return c;
}

std::string after_part(const PlayerDiff& p, const SaveGame& after) {
    std::string line = p.after_slot == p.before_slot ? ", stays" : " \xE2\x86\x92 " + std::to_string(p.after_slot);
    if (!p.certain) line += " (a guess: records alike)";
    if (p.after_slot >= players_in_play(after)) line += ", out of play";
    if (p.imposed) {
        line += " \xC2\xB7 now " + p.name_after + " (" + p.race_after + ")";
        if (p.imposed->catalogue_index) line += ", from the catalogue";
    }
    return line;
}

Cast cast_of(const SaveGame& before, const SaveGame& after, const GameDiff& d) {
    Cast c;
    c.player_of_slot.resize(2);
    for (std::size_t b = 0; b < player_count; ++b) c.player_of_slot[0][b] = static_cast<int>(b);
    for (const PlayerDiff& p : d.players)
        c.player_of_slot[1][static_cast<std::size_t>(p.after_slot)] =
            p.before_slot != -1 ? p.before_slot : unmatched_player + p.after_slot;
    for (int b = 0; b < static_cast<int>(player_count); ++b) {
        const auto to =
            std::find_if(d.players.begin(), d.players.end(), [b](const PlayerDiff& p) { return p.before_slot == b; });
        const bool shown_after = to != d.players.end() && shown(after, to->after_slot);
        if (!shown(before, b) && !shown_after) continue;
        std::string line = player_name(before, b) + " \xE2\x80\x94 slot " + std::to_string(b);
        if (b >= players_in_play(before)) line += ", out of play";
        line += to != d.players.end() ? after_part(*to, after) : " \xC2\xB7 no record after the run";
        c.rows.push_back({b, b, to != d.players.end() ? to->after_slot : -1, line + you(b)});
    }
    for (const PlayerDiff& p : d.players) {
        if (p.before_slot != -1 || !shown(after, p.after_slot)) continue;
        std::string line = p.name_after + " \xE2\x80\x94 slot " + std::to_string(p.after_slot) +
                           " after the run, matches no player before it";
        if (p.after_slot >= players_in_play(after)) line += ", out of play";
        c.rows.push_back({unmatched_player + p.after_slot, -1, p.after_slot, line});
    }
    return c;
}

// ---- What a run changed at each star ----------------------------------------

struct StarChanges {
    std::vector<int> remade;    // planets re-rolled or remade
    std::vector<int> treasure;  // planets given a special: gold, gems or artifacts
    bool monsters_removed = false;
    bool artifacts_placed = false;
    std::optional<std::string> old_name;  // when renamed
    std::optional<std::string> passed;    // when it passed to another player with its owner's slot
    bool any() const {
        return !remade.empty() || !treasure.empty() || monsters_removed || artifacts_placed || old_name;
    }
};

// The kinds of planet change that make a planet another planet; the shifts
// of the run's deltas touch nearly every free planet and are only counted.
bool remakes(PlanetKind k) {
    return k == PlanetKind::rerolled || k == PlanetKind::monster_star || k == PlanetKind::asteroid ||
           k == PlanetKind::second_kind || k == PlanetKind::orion || k == PlanetKind::home_world;
}

struct Changes {
    std::vector<StarChanges> at_star;  // by star index
    int shifted_planets = 0;           // planets only shifted in size, climate or minerals
    int monster_ships = 0, guardians = 0;
};

Changes changes_of(const SaveGame& after, const GameDiff& d) {
    Changes c;
    c.at_star.resize(star_count);
    const auto at = [&](int star) -> StarChanges* {
        return star >= 0 && star < stars_in_use(after) ? &c.at_star[static_cast<std::size_t>(star)] : nullptr;
    };
    for (const PlanetDiff& p : d.planets) {
        StarChanges* s = at(p.star);
        if (!s) continue;
        const auto has = [&](PlanetKind k) { return std::find(p.kinds.begin(), p.kinds.end(), k) != p.kinds.end(); };
        if (std::any_of(p.kinds.begin(), p.kinds.end(), remakes)) s->remade.push_back(p.planet);
        // The star's own artifact mark is the star's change; a planet that
        // gained artifacts is marked as the planet gaining a special, as the
        // log counts them.
        if (has(PlanetKind::special_gained)) s->treasure.push_back(p.planet);
        if (has(PlanetKind::shifted)) ++c.shifted_planets;
    }
    for (const StarDiff& sd : d.stars) {
        StarChanges* s = at(sd.star);
        if (!s) continue;
        s->monsters_removed = sd.monsters_cleared();
        if (sd.artifacts_marked()) s->artifacts_placed = true;
        if (sd.renamed) s->old_name = sd.name_before;
    }
    for (const StarPassed& p : d.stars_passed)
        if (StarChanges* s = at(p.star))
            s->passed = "slot " + std::to_string(p.slot) + " held " + p.from_name + " before the run and holds " +
                        (p.to_before_slot == -1 ? std::string("a new player") : p.to_name) +
                        " now: the run moves only the stars a player settled";
    c.monster_ships = d.ships.monsters_removed;
    c.guardians = d.ships.guardians_removed;
    return c;
}

// ---- Stars and their marks ---------------------------------------------------

struct StarView {
    int index = 0;
    double x = 0, y = 0;
    std::string name;
    int owner = no_player;  // the record's owner field
    int player = -1;        // its colour index, -1 for none
    bool out_of_play = false;
    bool home = false;  // the human player's home star
    std::string label;  // its name, and at a home star the name of the player in play whose home it is
    int special = no_special;
    StarChanges changes;
};

// The human player's home star: the star of the planet of its home colony
// (one of the first eight colony records), or -1 when there is none.
int home_star(const SaveGame& game, int slot) {
    for (std::size_t k = 0; k < player_count; ++k) {
        const s_colony& c = game.colony[k];
        if (c.owner != slot || c.planet < 0 || c.planet >= planets_in_use(game)) continue;
        const int star = game.planet[static_cast<std::size_t>(c.planet)].star_index;
        if (star >= 0 && star < stars_in_use(game)) return star;
    }
    return -1;
}

// Stars closer than two dots apart are pushed apart, a little at a time and
// each as far as the other, until no dot covers another: the places are a
// picture's, and two stars at one point must both show. The same stars give
// the same places in every panel.
void separate_dots(std::vector<StarView>& stars) {
    constexpr double apart = 2 * dot_radius + 1.5;
    for (int round = 0; round < 200; ++round) {
        bool moved = false;
        for (std::size_t i = 0; i < stars.size(); ++i)
            for (std::size_t j = i + 1; j < stars.size(); ++j) {
                double dx = stars[j].x - stars[i].x, dy = stars[j].y - stars[i].y;
                double d = std::hypot(dx, dy);
                if (d >= apart - 1e-9) continue;
                if (d < 1e-9) {  // one point: apart along a direction of their own
                    const double angle = static_cast<double>(i * 7 + j * 3) * 0.7;
                    dx = std::cos(angle);
                    dy = std::sin(angle);
                    d = 1;
                }
                const double push = (apart - std::hypot(stars[j].x - stars[i].x, stars[j].y - stars[i].y)) / 2 + 0.01;
                stars[i].x -= dx / d * push;
                stars[i].y -= dy / d * push;
                stars[j].x += dx / d * push;
                stars[j].y += dy / d * push;
                moved = true;
            }
        if (!moved) return;
    }
}

std::vector<StarView> star_views(const SaveGame& game, const Cast& cast, std::size_t panel, const Scale& scale,
                                 const Changes* changes) {
    std::vector<StarView> out;
    const int home = home_star(game, human_slot);
    for (int i = 0; i < stars_in_use(game); ++i) {
        const s_star_data& s = game.star[static_cast<std::size_t>(i)];
        StarView v;
        v.index = i;
        v.x = scale.x(s.x);
        v.y = scale.y(s.y);
        v.name = text(s.name);
        v.owner = s.owner;
        v.player = cast.player_of(panel, s.owner);
        v.out_of_play = is_player_slot(s.owner) && s.owner >= players_in_play(game);
        v.home = i == home;
        v.label = v.name;
        for (int slot = 0; slot < players_in_play(game); ++slot)
            if (home_star(game, slot) == i) v.label += " \xC2\xB7 " + player_name(game, slot);
        v.special = s.system_special;
        if (changes) v.changes = changes->at_star[static_cast<std::size_t>(i)];
        out.push_back(std::move(v));
    }
    separate_dots(out);
    return out;
}

// Where each mark sits beside its star's dot (offsets from the centre).
constexpr double special_dx = 10, special_dy = -10;   // the star's special
constexpr double removed_dx = -10, removed_dy = -10;  // monsters removed
constexpr double treasure_dx = 10, treasure_dy = 9;   // gold or gems placed
constexpr double flag_dx = -11, flag_dy = 7;          // owner out of play
constexpr double home_radius = 12, ring_radius = 9;   // home star, planets remade

void cross(std::ostream& out, std::string_view cls, double x, double y, std::string_view colour, bool dashed) {
    out << "<path class=\"" << cls << "\" d=\"M" << number(x - 4) << ' ' << number(y - 4) << " L" << number(x + 4)
        << ' ' << number(y + 4) << " M" << number(x - 4) << ' ' << number(y + 4) << " L" << number(x + 4) << ' '
        << number(y - 4) << "\" stroke=\"" << colour << "\" stroke-width=\"2\""
        << (dashed ? " stroke-dasharray=\"2 1.5\"" : "") << "/>";
}

void diamond(std::ostream& out, std::string_view cls, double x, double y, double r, std::string_view fill,
             std::string_view stroke) {
    out << "<polygon class=\"" << cls << "\" points=\"" << number(x) << ',' << number(y - r) << ' '
        << number(x + r * 0.8) << ',' << number(y) << ' ' << number(x) << ',' << number(y + r) << ' '
        << number(x - r * 0.8) << ',' << number(y) << "\" fill=\"" << fill << "\" stroke=\"" << stroke << "\"/>";
}

// The marks of a star's system special, and nothing for none. None of the
// marks is a circle: the circles of a panel are its stars.
void special_mark(std::ostream& out, int special, double x, double y) {
    if (special == space_monsters_special)
        cross(out, "monsters", x, y, "#ff3030", false);
    else if (special == artifacts_special)
        diamond(out, "artifacts", x, y, 5, "#ffd700", "#7a5c00");
    else if (special != no_special)
        out << "<rect class=\"special\" x=\"" << number(x - 3) << "\" y=\"" << number(y - 3)
            << "\" width=\"6\" height=\"6\" fill=\"#ffffff\"/>";
}

void home_mark(std::ostream& out, double x, double y, double radius = home_radius) {
    out << "<polygon class=\"home\" points=\"";
    for (int k = 0; k < 10; ++k) {
        const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5, r = k % 2 == 0 ? radius : radius * 0.5;
        out << (k ? " " : "") << number(x + r * std::cos(angle)) << ',' << number(y + r * std::sin(angle));
    }
    out << "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.2\"/>";
}

void flag_mark(std::ostream& out, double x, double y) {
    out << "<path class=\"out-of-play\" d=\"M" << number(x) << ' ' << number(y + 5) << " L" << number(x) << ' '
        << number(y - 5) << " L" << number(x + 6) << ' ' << number(y - 3) << " L" << number(x) << ' ' << number(y - 1)
        << "\" fill=\"#ff3030\" stroke=\"#ffffff\" stroke-width=\"1\"/>";
}

constexpr double orion_radius = 8;

// Orion: an octagon around its dot.
void orion_mark(std::ostream& out, double x, double y) {
    out << "<polygon class=\"orion\" points=\"";
    for (int k = 0; k < 8; ++k) {
        const double angle = std::numbers::pi / 8 + k * std::numbers::pi / 4;
        out << (k ? " " : "") << number(x + orion_radius * std::cos(angle)) << ','
            << number(y + orion_radius * std::sin(angle));
    }
    out << "\" fill=\"none\" stroke=\"#b8b8ff\" stroke-width=\"1.2\"/>";
}

void ring_mark(std::ostream& out, double x, double y) {
    out << "<path class=\"remade\" d=\"M" << number(x - ring_radius) << ' ' << number(y) << " a" << ring_radius << ' '
        << ring_radius << " 0 1 0 " << 2 * ring_radius << " 0 a" << ring_radius << ' ' << ring_radius << " 0 1 0 "
        << -2 * ring_radius << " 0\" fill=\"none\" stroke=\"" << change_colour
        << "\" stroke-width=\"1.5\" stroke-dasharray=\"3 2\"/>";
}

void treasure_mark(std::ostream& out, double x, double y) {
    out << "<rect class=\"treasure\" x=\"" << number(x - 3) << "\" y=\"" << number(y - 3)
        << "\" width=\"6\" height=\"6\" rx=\"3\" fill=\"#ffd700\" stroke=\"" << change_colour << "\"/>";
}

void artifacts_placed_mark(std::ostream& out, double x, double y) {
    diamond(out, "artifacts-placed", x, y, 7.5, "none", change_colour);
}

// The box of everything drawn for a star but its label.
Box marks_box(const StarView& s) {
    Box b = around_point(s.x, s.y, dot_radius + 1);
    if (s.home) b = united(b, around_point(s.x, s.y, home_radius + 1));
    if (s.index == orion_star) b = united(b, around_point(s.x, s.y, orion_radius + 1));
    if (!s.changes.remade.empty()) b = united(b, around_point(s.x, s.y, ring_radius + 1));
    if (s.special != no_special || s.changes.artifacts_placed)
        b = united(b, around_point(s.x + special_dx, s.y + special_dy, s.changes.artifacts_placed ? 8 : 5));
    if (s.changes.monsters_removed) b = united(b, around_point(s.x + removed_dx, s.y + removed_dy, 5));
    if (!s.changes.treasure.empty()) b = united(b, around_point(s.x + treasure_dx, s.y + treasure_dy, 4));
    if (s.out_of_play) b = united(b, {s.x + flag_dx - 1, s.y + flag_dy - 6, s.x + flag_dx + 7, s.y + flag_dy + 6});
    return b;
}

std::string planets_text(const std::vector<int>& planets) {
    return (planets.size() == 1 ? "planet " : "planets ") + join_numbers(planets);
}

// The tooltip of a star: everything its marks say, in words.
std::string star_tooltip(const SaveGame& game, const StarView& s) {
    std::string t = s.name + " (star " + std::to_string(s.index) + "): " + owner_label(game, s.owner);
    if (s.out_of_play) t += ", out of play";
    if (s.home) t += ", your home";
    if (s.special != no_special) t += "; " + system_special_name(s.special);
    const StarChanges& c = s.changes;
    if (c.old_name) t += "; renamed, was " + *c.old_name;
    if (!c.remade.empty()) t += "; " + planets_text(c.remade) + " re-rolled or remade";
    if (c.monsters_removed) t += "; space monsters removed";
    if (c.artifacts_placed) t += "; newly marked with artifacts";
    if (c.passed) t += "; " + *c.passed;
    if (!c.treasure.empty()) t += "; a special placed on " + planets_text(c.treasure);
    return t;
}

void draw_marks(std::ostream& out, const StarView& s) {
    if (!s.changes.remade.empty()) ring_mark(out, s.x, s.y);
    if (s.home) home_mark(out, s.x, s.y);
    if (s.index == orion_star) orion_mark(out, s.x, s.y);
    const std::string_view fill = s.player >= 0 ? player_colour(s.player) : no_owner_colour;
    out << "<circle class=\"star-dot\" cx=\"" << number(s.x) << "\" cy=\"" << number(s.y) << "\" r=\"" << dot_radius
        << "\" fill=\"" << fill << "\" stroke=\"#f0f0f0\" stroke-width=\"1\"/>";
    special_mark(out, s.special, s.x + special_dx, s.y + special_dy);
    if (s.changes.artifacts_placed) artifacts_placed_mark(out, s.x + special_dx, s.y + special_dy);
    if (s.changes.monsters_removed)
        cross(out, "monsters-removed", s.x + removed_dx, s.y + removed_dy, change_colour, true);
    if (!s.changes.treasure.empty()) treasure_mark(out, s.x + treasure_dx, s.y + treasure_dy);
    if (s.out_of_play) flag_mark(out, s.x + flag_dx, s.y + flag_dy);
}

// ---- Labels --------------------------------------------------------------------

// The order labels are placed in: the home star, then stars with an owner,
// then stars the run changed, then the rest; among equals, the most crowded
// first, so they take their spots before open ground is filled.
std::vector<std::size_t> label_order(const std::vector<StarView>& stars) {
    std::vector<int> rank(stars.size()), crowd(stars.size());
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const StarView& s = stars[i];
        rank[i] = s.home ? 0 : s.player >= 0 ? 1 : s.changes.any() ? 2 : 3;
        for (const StarView& o : stars) crowd[i] += std::hypot(o.x - s.x, o.y - s.y) < 48;
    }
    std::vector<std::size_t> order(stars.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rank[a] != rank[b] ? rank[a] < rank[b] : crowd[a] > crowd[b];
    });
    return order;
}

// The labels of a panel, by star: the spot, or nothing when no spot is free.
// `preferred` gives each star's spot in another panel, tried first so that
// a label stays where it was.
std::vector<std::optional<LabelSpot>> place_labels(const std::vector<StarView>& stars,
                                                   const std::vector<std::optional<LabelSpot>>& preferred) {
    LabelPlacer placer({4, header_height + 2, panel_width - 4, header_height + plot_height - 2});
    for (const StarView& s : stars) placer.block(marks_box(s));
    std::vector<std::optional<LabelSpot>> spots(stars.size());
    for (const std::size_t i : label_order(stars)) {
        const int wish = i < preferred.size() && preferred[i] ? preferred[i]->candidate : -1;
        spots[i] = placer.place(marks_box(stars[i]), text_width(stars[i].label, label_size), label_size, wish);
    }
    return spots;
}

// ---- Panels --------------------------------------------------------------------

struct PanelView {
    std::string role;  // before, after, or game
    std::string title;
    std::vector<std::string> caption;  // at most two lines
    const SaveGame* game = nullptr;
    std::vector<StarView> stars;
    std::vector<std::optional<LabelSpot>> labels;
};

// Phrases joined into at most two lines that fit the panel.
std::vector<std::string> caption_lines(const std::vector<std::string>& phrases,
                                       double width = panel_width - 2 * padding, double size = caption_size) {
    std::vector<std::string> lines(1);
    for (const auto& p : phrases) {
        const std::string joined = lines.back().empty() ? p : lines.back() + " \xC2\xB7 " + p;
        if (text_width(joined, size) <= width || lines.back().empty())
            lines.back() = joined;
        else if (lines.size() < 2)
            lines.push_back(p);
        else
            lines.back() = joined;
    }
    for (auto& l : lines) l = fitted(l, width, size);
    return lines;
}

std::vector<std::string> game_phrases(const PanelView& p) {
    const int unlabelled = static_cast<int>(std::count(p.labels.begin(), p.labels.end(), std::nullopt));
    std::vector<std::string> out = {count_of(stars_in_use(*p.game), "star", "stars"),
                                    count_of(players_in_play(*p.game), "player in play", "players in play")};
    if (unlabelled > 0) out.push_back(count_of(unlabelled, "name", "names") + " left out for room: hover the dots");
    return out;
}

// How many of each change the after panel marks, for the legend.
struct ChangeCounts {
    int remade = 0, cleared = 0, artifacts = 0, treasure = 0, renamed = 0;
};

ChangeCounts change_counts(const std::vector<StarView>& stars) {
    ChangeCounts n;
    for (const StarView& s : stars) {
        n.remade += static_cast<int>(s.changes.remade.size());
        n.cleared += s.changes.monsters_removed;
        n.artifacts += s.changes.artifacts_placed;
        n.treasure += static_cast<int>(s.changes.treasure.size());
        n.renamed += s.changes.old_name.has_value();
    }
    return n;
}

// What the run changed that no star shows.
std::vector<std::string> unmarked_phrases(const Changes& c) {
    std::vector<std::string> out;
    std::vector<std::string> ships;
    if (c.monster_ships > 0) ships.push_back(count_of(c.monster_ships, "monster ship", "monster ships"));
    if (c.guardians > 0)
        ships.push_back(c.guardians == 1 ? "the Guardian" : count_of(c.guardians, "Guardian", "Guardians"));
    if (!ships.empty()) out.push_back(join(ships, " and ") + " removed");
    if (c.shifted_planets > 0)
        out.push_back(count_of(c.shifted_planets, "free planet", "free planets") + " only shifted (not marked)");
    return out;
}

// A thin line from a star's dot to the nearest point of its label's box.
void leader_line(std::ostream& out, const StarView& s, const Box& label) {
    const double to_x = std::clamp(s.x, label.left, label.right), to_y = std::clamp(s.y, label.top, label.bottom);
    const double length = std::hypot(to_x - s.x, to_y - s.y);
    if (length <= dot_radius + 1) return;
    const double from = (dot_radius + 1) / length;
    out << "<line class=\"leader\" x1=\"" << number(s.x + (to_x - s.x) * from) << "\" y1=\""
        << number(s.y + (to_y - s.y) * from) << "\" x2=\"" << number(to_x) << "\" y2=\"" << number(to_y)
        << "\" stroke=\"#8890a0\" stroke-width=\"0.7\"/>";
}

void draw_panel(std::ostream& out, const PanelView& p, double left, double height) {
    out << "<g class=\"panel\" data-role=\"" << p.role << "\" data-stars=\"" << p.stars.size()
        << "\" transform=\"translate(" << number(left) << " 0)\">\n";
    out << "<rect class=\"frame\" x=\"0\" y=\"0\" width=\"" << number(panel_width) << "\" height=\"" << number(height)
        << "\" fill=\"" << background << "\" stroke=\"#445\"/>\n";
    text_at(out, "title", padding, 22, Anchor::start, fitted(p.title, panel_width - 2 * padding, title_size));
    for (std::size_t k = 0; k < p.caption.size(); ++k)
        text_at(out, "caption", padding, 39 + 14 * static_cast<double>(k), Anchor::start, p.caption[k]);
    out << "\n";
    for (std::size_t i = 0; i < p.stars.size(); ++i) {
        const StarView& s = p.stars[i];
        out << "<g class=\"star\" data-star=\"" << s.index << "\" data-owner=\"" << s.owner << "\" data-player=\""
            << s.player << "\"><title>" << xml_escape(star_tooltip(*p.game, s)) << "</title>";
        draw_marks(out, s);
        if (const auto& l = p.labels[i]) {
            if (l->leader) leader_line(out, s, l->box);
            text_at(out, s.changes.old_name ? "label renamed" : "label", l->x, l->baseline, l->anchor, s.label);
        }
        out << "</g>\n";
    }
    out << "</g>\n";
}

// ---- Legend --------------------------------------------------------------------

// One key of the legend: its icon, drawn centred on a point, and its text.
struct Key {
    std::string text;
    std::function<void(std::ostream&, double, double)> icon;
    std::optional<PlayerRow> player;
};

void swatch(std::ostream& out, double x, double y, std::string_view colour) {
    out << "<rect class=\"swatch\" x=\"" << number(x - 6) << "\" y=\"" << number(y - 6)
        << "\" width=\"12\" height=\"12\" fill=\"" << colour << "\" stroke=\"#f0f0f0\"/>";
}

std::vector<Key> player_keys(const Cast& cast) {
    std::vector<Key> keys;
    for (const PlayerRow& row : cast.rows) {
        const std::string colour(player_colour(row.player));
        keys.push_back({row.text, [colour](std::ostream& o, double x, double y) { swatch(o, x, y, colour); }, row});
    }
    return keys;
}

std::string counted(std::string text, int n, std::string_view unit) {
    return text + " (" + count_of(n, unit, std::string(unit) + "s") + ")";
}

// The keys of every mark; with the counts of a run's changes, the keys of
// the change marks too.
std::vector<Key> mark_keys(const std::optional<ChangeCounts>& counts) {
    std::vector<Key> keys = {
        {"no owner, or an owner that is no player slot",
         [](std::ostream& o, double x, double y) { swatch(o, x, y, no_owner_colour); },
         {}},
        {"your home star (the home colony of slot 0)",
         [](std::ostream& o, double x, double y) { home_mark(o, x, y, 9); },
         {}},
        {"owned by a player out of play (slot at or past the player count)",
         [](std::ostream& o, double x, double y) { flag_mark(o, x - 3, y); },
         {}},
        {"Orion (star 0)", [](std::ostream& o, double x, double y) { orion_mark(o, x, y); }, {}},
        {"space monsters",
         [](std::ostream& o, double x, double y) { special_mark(o, space_monsters_special, x, y); },
         {}},
        {"artifacts", [](std::ostream& o, double x, double y) { special_mark(o, artifacts_special, x, y); }, {}},
        {"any other system special (its code on hover)",
         [](std::ostream& o, double x, double y) { special_mark(o, no_special + 1, x, y); },
         {}},
    };
    if (!counts) return keys;
    const ChangeCounts& n = *counts;
    const std::vector<Key> changes = {
        {counted("changed by the run: planets re-rolled or remade", n.remade, "planet"),
         [](std::ostream& o, double x, double y) { ring_mark(o, x, y); },
         {}},
        {counted("changed by the run: space monsters removed", n.cleared, "star"),
         [](std::ostream& o, double x, double y) { cross(o, "monsters-removed", x, y, change_colour, true); },
         {}},
        {counted("changed by the run: star newly marked with artifacts", n.artifacts, "star"),
         [](std::ostream& o, double x, double y) { artifacts_placed_mark(o, x, y); },
         {}},
        {counted("changed by the run: gold, gems or artifacts placed on a planet", n.treasure, "planet"),
         [](std::ostream& o, double x, double y) { treasure_mark(o, x, y); },
         {}},
        {counted("changed by the run: star renamed (name in this colour)", n.renamed, "star"),
         [](std::ostream& o, double x, double y) { text_at(o, "label renamed", x, y + 4, Anchor::middle, "Ab"); },
         {}},
    };
    keys.insert(keys.end(), changes.begin(), changes.end());
    return keys;
}

int legend_columns(double width) { return std::max(1, static_cast<int>((width - 2 * padding) / legend_column)); }

double legend_height(std::size_t players, std::size_t marks, double width) {
    const auto rows = [&](std::size_t n) {
        return static_cast<double>((n + legend_columns(width) - 1) / legend_columns(width));
    };
    return 30 + (rows(players) + rows(marks)) * legend_row + 10;
}

void draw_keys(std::ostream& out, const std::vector<Key>& keys, double top, double width) {
    const int columns = legend_columns(width);
    const double column_width = (width - 2 * padding) / columns;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const double x = padding + column_width * static_cast<double>(static_cast<int>(k) % columns);
        const double y = top + legend_row * static_cast<double>(static_cast<int>(k) / columns);
        const Key& key = keys[k];
        out << "<g class=\"" << (key.player ? "legend-player" : "legend-mark") << "\"";
        if (key.player)
            out << " data-player=\"" << key.player->player << "\" data-slot-before=\"" << key.player->slot_before
                << "\" data-slot-after=\"" << key.player->slot_after << "\"";
        out << ">";
        key.icon(out, x + legend_icon / 2 - 4, y + legend_row / 2);
        text_at(out, "legend", x + legend_icon, y + 13, Anchor::start,
                fitted(key.text, column_width - legend_icon - 8, legend_size));
        out << "</g>\n";
    }
}

// The title block in at most two lines that fit the picture.
std::vector<std::string> about_lines(const std::string& about, double width) {
    if (about.empty()) return {};
    std::vector<std::string> phrases;
    const std::string dot = " \xC2\xB7 ";
    std::size_t start = 0;
    for (std::size_t at; (at = about.find(dot, start)) != std::string::npos; start = at + dot.size())
        phrases.push_back(about.substr(start, at - start));
    phrases.push_back(about.substr(start));
    return caption_lines(phrases, width - 2 * padding, legend_size);
}

void draw_legend(std::ostream& out, const Cast& cast, const std::vector<Key>& marks, bool two_games,
                 const std::string& about, double top, double width) {
    const auto players = player_keys(cast);
    out << "<g class=\"legend\">\n";
    for (const auto& line : about_lines(about, width)) {
        text_at(out, "about", padding, top + 18, Anchor::start, line);
        top += legend_row;
    }
    text_at(out, "legend-title", padding, top + 18, Anchor::start,
            two_games ? "Players, one colour each in both panels:" : "Players:");
    draw_keys(out, players, top + 24, width);
    const double rows = std::ceil(static_cast<double>(players.size()) / legend_columns(width));
    draw_keys(out, marks, top + 24 + rows * legend_row, width);
    out << "</g>\n";
}

// ---- The document ----------------------------------------------------------------

// The picture: the panels side by side, the legend under them. With `after`,
// the last panel is a game after a run and its changes are counted.
std::string document(const std::vector<PanelView>& panels, const Cast& cast, bool after, const std::string& about) {
    const double width = panel_width * static_cast<double>(panels.size());
    const auto marks = mark_keys(after ? std::optional(change_counts(panels.back().stars)) : std::nullopt);
    const double legend_top = header_height + plot_height;
    const double height = legend_top + legend_height(cast.rows.size(), marks.size(), width) +
                          legend_row * static_cast<double>(about_lines(about, width).size());
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(width) << "\" height=\"" << number(height)
        << "\" viewBox=\"0 0 " << number(width) << ' ' << number(height) << "\">\n"
        << "<style>text { font-family: 'DejaVu Sans', Verdana, sans-serif; font-size: " << label_size
        << "px; fill: #d8d8e0; } .title { font-size: " << title_size
        << "px; font-weight: bold; } .caption { font-size: " << caption_size
        << "px; } .legend, .legend-title { font-size: " << legend_size
        << "px; } .legend-title { font-weight: bold; } .renamed { fill: " << change_colour
        << "; font-style: italic; }</style>\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << number(width) << "\" height=\"" << number(height) << "\" fill=\""
        << background << "\"/>\n";
    for (std::size_t i = 0; i < panels.size(); ++i)
        draw_panel(out, panels[i], panel_width * static_cast<double>(i), legend_top);
    draw_legend(out, cast, marks, after, about, legend_top, width);
    out << "</svg>\n";
    return out.str();
}

}  // namespace

std::string_view player_colour(int player) noexcept {
    return player >= 0 && player < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(player)]
                                                                    : no_owner_colour;
}

std::string map_about(const std::optional<MapGame>& before, const MapGame& after, const std::optional<MapRoll>& roll) {
    const auto named = [](const MapGame& game) { return game.name + " " + game.sha256.substr(0, short_hash_digits); };
    std::vector<std::string> about = {"Korvane " KORVANE_VERSION};
    if (before) about.push_back("before " + named(*before));
    about.push_back((before ? "after " : "") + named(after));
    if (roll) {
        about.push_back("seed " + std::to_string(roll->seed));
        if (before && !roll->species_sha256.empty())
            about.push_back("roll code " + roll_code(roll->seed, roll->args, before->sha256, roll->species_sha256));
    }
    return join(about, " \xC2\xB7 ");
}

std::string galaxy_svg(const SaveGame& game, std::string_view title, const std::string& about) {
    const Scale scale({&game});
    const Cast cast = cast_of(game);
    PanelView p{"game", std::string(title), {}, &game, star_views(game, cast, 0, scale, nullptr), {}};
    p.labels = place_labels(p.stars, {});
    p.caption = caption_lines(game_phrases(p));
    return document({std::move(p)}, cast, false, about);
}

std::string galaxy_svg(const SaveGame& before, const SaveGame& after, const MapTitles& titles, const Catalogue* species,
                       const MapFrame& frame) {
    const Scale scale({&before, &after});
    const GameDiff d = diff_games(before, after, species);
    const Cast cast = cast_of(before, after, d);
    const Changes changes = changes_of(after, d);
    PanelView b{"before", titles.before, {}, &before, star_views(before, cast, 0, scale, nullptr), {}};
    b.labels = place_labels(b.stars, {});
    b.caption = caption_lines(game_phrases(b));
    PanelView a{"after", titles.after, {}, &after, star_views(after, cast, 1, scale, &changes), {}};
    a.labels = place_labels(a.stars, b.labels);
    auto phrases = game_phrases(a);
    const auto changed = unmarked_phrases(changes);
    phrases.insert(phrases.end(), changed.begin(), changed.end());
    a.caption = caption_lines(phrases);
    if (frame.after_only) return document({std::move(a)}, cast, true, frame.about);
    return document({std::move(b), std::move(a)}, cast, true, frame.about);
}

std::string xml_escape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A C1 control character (U+0080..U+009F, a terminal's CSI among
        // them) is no more shown than the C0 ones.
        if (c == '\xC2' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            out += '?';
            ++i;
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    out += '?';
                else
                    out += c;
        }
    }
    return out;
}

}  // namespace korvane::tools
