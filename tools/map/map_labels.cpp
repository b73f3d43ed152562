#include "map/map_labels.h"

#include <algorithm>
#include <array>
#include <string>

namespace korvane::tools {
namespace {

// Advance widths in em, rounded up over the faces named in the header; the
// widest of them sets each class (mostly Verdana, then DejaVu Sans).
constexpr double narrow_em = 0.40;  // i l j . , '
constexpr double slim_em = 0.46;    // f r t I J : ; ! | ( ) [ ] - and the space
constexpr double lower_em = 0.64;   // other small letters and the digits
constexpr double upper_em = 0.80;   // other capitals and signs
constexpr double wide_em = 1.08;    // m w M W @ %, and every character outside ASCII

// The tallest ascender and deepest descender of those faces, in em.
constexpr double ascent_em = 1.02;
constexpr double descent_em = 0.26;

double ascii_em(char c) {
    constexpr std::string_view narrow = "ilj.,'", slim = "frtIJ:;!|()[]- ", wide = "mwMW@%";
    if (narrow.find(c) != std::string_view::npos) return narrow_em;
    if (slim.find(c) != std::string_view::npos) return slim_em;
    if (wide.find(c) != std::string_view::npos) return wide_em;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return lower_em;
    return upper_em;
}

// Candidate spots beside a box of marks, in order of preference: right,
// left, above, below and the four corners close by, then the same again
// farther out, where a leader line joins the text to what it names.
enum class Side { right, left, above, below, above_right, above_left, below_right, below_left };
constexpr std::array<Side, 8> sides = {Side::right,       Side::left,       Side::above,       Side::below,
                                       Side::above_right, Side::above_left, Side::below_right, Side::below_left};
constexpr std::array<double, 6> gaps = {2, 9, 17, 27, 38, 50};
constexpr double leader_from = 5;  // a gap from which a leader line is drawn

struct Candidate {
    Side side;
    double gap;
};

constexpr Candidate candidate(std::size_t k) { return {sides[k % sides.size()], gaps[k / sides.size()]}; }

LabelSpot spot_for(const Candidate& c, const Box& marks, double width, double size) {
    const double height = (ascent_em + descent_em) * size, ascent = ascent_em * size;
    const double mid_x = (marks.left + marks.right) / 2, mid_y = (marks.top + marks.bottom) / 2;
    const double centred = mid_y - height / 2 + ascent;       // baseline of a text centred beside the marks
    const double over = marks.top - c.gap - height + ascent;  // baseline of a text above
    const double under = marks.bottom + c.gap + ascent;       // baseline of a text below
    const double corner = c.gap * 0.7;                        // how far a corner spot is from each side
    LabelSpot s;
    const auto at = [&s](double x, double baseline, Anchor anchor) {
        s.x = x;
        s.baseline = baseline;
        s.anchor = anchor;
    };
    switch (c.side) {
        case Side::right:
            at(marks.right + c.gap, centred, Anchor::start);
            break;
        case Side::left:
            at(marks.left - c.gap, centred, Anchor::end);
            break;
        case Side::above:
            at(mid_x, over, Anchor::middle);
            break;
        case Side::below:
            at(mid_x, under, Anchor::middle);
            break;
        case Side::above_right:
            at(std::max(mid_x + 2, marks.right - 4 + corner), over + c.gap - corner, Anchor::start);
            break;
        case Side::above_left:
            at(std::min(mid_x - 2, marks.left + 4 - corner), over + c.gap - corner, Anchor::end);
            break;
        case Side::below_right:
            at(std::max(mid_x + 2, marks.right - 4 + corner), under - c.gap + corner, Anchor::start);
            break;
        case Side::below_left:
            at(std::min(mid_x - 2, marks.left + 4 - corner), under - c.gap + corner, Anchor::end);
            break;
    }
    s.box = text_box(s.x, s.baseline, s.anchor, width, size);
    s.leader = c.gap >= leader_from;
    return s;
}

}  // namespace

bool Box::intersects(const Box& o) const noexcept {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
}

bool Box::contains(const Box& o) const noexcept {
    return left <= o.left && o.right <= right && top <= o.top && o.bottom <= bottom;
}

Box united(const Box& a, const Box& b) noexcept {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Box around_point(double x, double y, double r) noexcept { return {x - r, y - r, x + r, y + r}; }

std::string_view anchor_name(Anchor anchor) noexcept {
    switch (anchor) {
        case Anchor::start:
            return "start";
        case Anchor::middle:
            return "middle";
        case Anchor::end:
            return "end";
    }
    return "start";
}

double text_width(std::string_view utf8, double font_size) {
    double em = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            em += ascii_em(c);
        else if ((byte & 0xC0) != 0x80)  // the first byte of a character outside ASCII
            em += wide_em;
    }
    return em * font_size;
}

Box text_box(double x, double baseline, Anchor anchor, double width, double font_size) noexcept {
    const double left = anchor == Anchor::start ? x : anchor == Anchor::middle ? x - width / 2 : x - width;
    return {left, baseline - ascent_em * font_size, left + width, baseline + descent_em * font_size};
}

int LabelPlacer::candidate_count() noexcept { return static_cast<int>(sides.size() * gaps.size()); }

bool LabelPlacer::free(const Box& box) const noexcept {
    return area_.contains(box) &&
           std::none_of(taken_.begin(), taken_.end(), [&](const Box& t) { return t.intersects(box); });
}

std::optional<LabelSpot> LabelPlacer::place(const Box& marks, double width, double font_size, int preferred) {
    const auto take = [&](int k) -> std::optional<LabelSpot> {
        LabelSpot s = spot_for(candidate(static_cast<std::size_t>(k)), marks, width, font_size);
        s.candidate = k;
        if (!free(s.box)) return std::nullopt;
        taken_.push_back(s.box);
        return s;
    };
    if (preferred >= 0 && preferred < candidate_count())
        if (auto s = take(preferred)) return s;
    for (int k = 0; k < candidate_count(); ++k)
        if (auto s = take(k)) return s;
    return std::nullopt;
}

}  // namespace korvane::tools
