/*
 * Turns saved games into one SVG string, with a panel for each game. galaxy_svg first fits a
 * single Scale to the stars of all the games, then has panel append each game's frame, title,
 * stars and legend to one shared stream. The Scale is finished once constructed and is only read
 * while drawing. Names, titles and descriptions pass through xml_escape on their way into the
 * markup, once each, because a second pass would escape the escapes.
 */
#include "map.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "game_text.h"

namespace korvane::tools {
namespace {

// Indexed by owner slot, so the order decides which player gets which colour in both the dots and
// the legend.
constexpr std::array<std::string_view, player_count> palette = {"#e6194b", "#3cb44b", "#ffe119", "#4363d8",
                                                                "#f58231", "#911eb4", "#42d4f4", "#f032e6"};
constexpr std::string_view no_owner = "#9e9e9e";

// Panel geometry, in SVG user units.
constexpr int panel_width = 640;
constexpr int title_height = 36;
constexpr int plot_height = 460;
constexpr int legend_height = 120;
constexpr int margin = 40;
constexpr int star_radius = 6;

// The game coordinates of all panels mapped onto one plot, so the same star
// sits at the same place in every panel.
class Scale {
public:
    explicit Scale(const std::vector<MapPanel>& panels) {
        for (const auto& p : panels)
            for (int i = 0; i < stars_in_use(*p.game); ++i) {
                const auto& s = p.game->star[static_cast<std::size_t>(i)];
                include(s.x, s.y);
            }
        // With no stars at all, the origin stands in as the only point, so the bounds are still
        // set.
        if (!any_) include(0, 0);
        // The floor of 1 avoids dividing by zero when there is one star, or when all share a
        // column or row.
        const double w = std::max(1, max_x_ - min_x_), h = std::max(1, max_y_ - min_y_);
        // The smaller ratio serves both axes, so distances keep their proportions and both ranges
        // fit inside the margins. Stars spanning 506 by 400 give min(560/506, 380/400) = 0.95, so
        // they fill the 380 units of height and about 481 of the 560 units of width.
        factor_ = std::min((panel_width - 2.0 * margin) / w, (plot_height - 2.0 * margin) / h);
    }
    double x(int game_x) const { return margin + (game_x - min_x_) * factor_; }
    double y(int game_y) const { return title_height + margin + (game_y - min_y_) * factor_; }

private:
    // The first point replaces the initial zeros instead of being compared with them; otherwise 0
    // would stay in the bounds even when no star lies near it.
    void include(int x, int y) {
        min_x_ = any_ ? std::min(min_x_, x) : x;
        max_x_ = any_ ? std::max(max_x_, x) : x;
        min_y_ = any_ ? std::min(min_y_, y) : y;
        max_y_ = any_ ? std::max(max_y_, y) : y;
        any_ = true;
    }
    bool any_ = false;
    int min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0;
    double factor_ = 1;
};

// Fixed notation keeps exponents out of the coordinates, and one decimal is kept: 12.34 becomes
// "12.3".
std::string number(double v) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << v;
    return out.str();
}

// Monsters: a red cross; artifacts: a golden diamond; any other special: a
// small white square. None of them is a circle, so circles count stars.
void special_marker(std::ostream& out, int special, double cx, double cy) {
    // Callers pass the star's centre, and the marker is shifted 9 units right and 9 up to sit
    // beside the dot.
    const double x = cx + star_radius + 3, y = cy - star_radius - 3;
    if (special == 9) {
        out << "<path class=\"monsters\" d=\"M" << number(x - 4) << ' ' << number(y - 4) << " L" << number(x + 4) << ' '
            << number(y + 4) << " M" << number(x - 4) << ' ' << number(y + 4) << " L" << number(x + 4) << ' '
            << number(y - 4) << "\" stroke=\"#ff3030\" stroke-width=\"2\"/>";
    } else if (special == 10) {
        out << "<polygon class=\"artifacts\" points=\"" << number(x) << ',' << number(y - 5) << ' ' << number(x + 4)
            << ',' << number(y) << ' ' << number(x) << ',' << number(y + 5) << ' ' << number(x - 4) << ',' << number(y)
            << "\" fill=\"#ffd700\" stroke=\"#7a5c00\"/>";
    } else if (special != 0) {
        out << "<rect class=\"special\" x=\"" << number(x - 3) << "\" y=\"" << number(y - 3)
            << "\" width=\"6\" height=\"6\" fill=\"#ffffff\"/>";
    }
}

void star_mark(std::ostream& out, const SaveGame& game, int index, const Scale& scale) {
    const s_star_data& s = game.star[static_cast<std::size_t>(index)];
    const double cx = scale.x(s.x), cy = scale.y(s.y);
    // Escaped once here and used twice, in the tooltip and in the label below the dot.
    const std::string name = xml_escape(text(s.name));
    out << "<g class=\"star\" data-index=\"" << index << "\">";
    out << "<title>" << name << ": " << xml_escape(owner_label(game, s.owner)) << ", "
        << xml_escape(system_special_name(s.system_special)) << "</title>";
    out << "<circle cx=\"" << number(cx) << "\" cy=\"" << number(cy) << "\" r=\"" << star_radius << "\" fill=\""
        << owner_colour(s.owner) << "\" stroke=\"#f0f0f0\" stroke-width=\"1\"/>";
    special_marker(out, s.system_special, cx, cy);
    out << "<text x=\"" << number(cx) << "\" y=\"" << number(cy + star_radius + 11) << "\" text-anchor=\"middle\">"
        << name << "</text>";
    out << "</g>\n";
}

void legend(std::ostream& out, const SaveGame& game) {
    const int top = title_height + plot_height + 8;
    // The count comes from the save, so it is clamped to keep k within the slots and the rows
    // within the legend.
    const int players = std::clamp<int>(game.player_n, 0, player_count);
    for (int k = 0; k < players; ++k) {
        // Four players to a row: k = 5 gives column 1, row 1, hence x = 16 + 155 = 171 and y = 504
        // + 22 = 526.
        const int col = k % 4, row = k / 4;
        const int x = 16 + col * 155, y = top + row * 22;
        out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"12\" height=\"12\" fill=\"" << owner_colour(k)
            << "\"/>"
            << "<text x=\"" << x + 18 << "\" y=\"" << y + 10 << "\" class=\"legend\">" << k << ' '
            << xml_escape(player_name(game, k)) << "</text>\n";
    }
    // Below both player rows, the second of which ends at top + 34.
    const int y = top + 52;
    out << "<rect x=\"16\" y=\"" << y << "\" width=\"12\" height=\"12\" fill=\"" << no_owner << "\"/>"
        << "<text x=\"34\" y=\"" << y + 10 << "\" class=\"legend\">no owner</text>";
    // special_marker adds its own offset from a star, so that offset is taken off here first. The
    // cross ends up centred on (150, y + 6), level with the middle of the swatch.
    special_marker(out, 9, 150 - star_radius - 3, y + 6 + star_radius + 3);
    out << "<text x=\"164\" y=\"" << y + 10 << "\" class=\"legend\">space monsters</text>";
    special_marker(out, 10, 290 - star_radius - 3, y + 6 + star_radius + 3);
    out << "<text x=\"304\" y=\"" << y + 10 << "\" class=\"legend\">artifacts</text>\n";
}

// Draws in panel-local coordinates; the group's translate moves the result to its place, which is
// why one Scale suits every panel. p.game is dereferenced without a check, so it must point to a
// live game.
void panel(std::ostream& out, const MapPanel& p, int left, const Scale& scale) {
    const SaveGame& game = *p.game;
    out << "<g class=\"panel\" transform=\"translate(" << left << " 0)\">\n";
    // SVG paints in document order, so the background has to come before the text and stars.
    out << "<rect x=\"0\" y=\"0\" width=\"" << panel_width << "\" height=\""
        << title_height + plot_height + legend_height << "\" fill=\"#0b1020\" stroke=\"#445\"/>\n";
    out << "<text x=\"16\" y=\"24\" class=\"title\">" << xml_escape(p.title) << " \xE2\x80\x94 "
        << xml_escape(text(game.header.description)) << " (" << stars_in_use(game) << " stars)</text>\n";
    for (int i = 0; i < stars_in_use(game); ++i) star_mark(out, game, i, scale);
    legend(out, game);
    out << "</g>\n";
}

}  // namespace

std::string_view owner_colour(int owner) noexcept {
    return is_slot(owner) ? palette[static_cast<std::size_t>(owner)] : no_owner;
}

std::string xml_escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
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
                // The cast matters where char is signed: bytes of multi-byte UTF-8 characters
                // would be negative, compare below 0x20 and turn into '?'.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    out += '?';
                else
                    out += c;
        }
    }
    return out;
}

std::string galaxy_svg(const std::vector<MapPanel>& panels) {
    const Scale scale(panels);
    // An empty list still gets the width of one panel, 640; two panels give 1280, the second
    // starting at 640.
    const int width = panel_width * static_cast<int>(std::max<std::size_t>(1, panels.size()));
    const int height = title_height + plot_height + legend_height;
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
        << "<style>text { font-family: sans-serif; font-size: 10px; fill: #d8d8e0; }"
           " .title { font-size: 15px; font-weight: bold; } .legend { font-size: 12px; }</style>\n";
    for (std::size_t i = 0; i < panels.size(); ++i) panel(out, panels[i], static_cast<int>(i) * panel_width, scale);
    out << "</svg>\n";
    return out.str();
}

}  // namespace korvane::tools
