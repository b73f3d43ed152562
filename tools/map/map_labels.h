// Where the map's texts go: boxes, a width estimate for text that a browser
// will lay out in a font we do not know, and a greedy placer that puts each
// label at the first free spot around what it names.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace korvane::tools {

// An axis-aligned box in SVG user units; y grows downwards.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;

    double width() const noexcept { return right - left; }
    double height() const noexcept { return bottom - top; }
    // True when the two boxes share an area (touching edges do not count).
    bool intersects(const Box& other) const noexcept;
    bool contains(const Box& other) const noexcept;
};

// The smallest box holding both.
Box united(const Box& a, const Box& b) noexcept;
// A square box of half-width r around a point.
Box around_point(double x, double y, double r) noexcept;

// How a text sits on its x coordinate, as SVG's text-anchor says.
enum class Anchor { start, middle, end };
std::string_view anchor_name(Anchor anchor) noexcept;

// The width of a UTF-8 text at a font size, estimated from above for the
// sans-serif faces browsers use (DejaVu Sans, Verdana, Liberation Sans,
// Arial): a browser lays the text out no wider than this.
double text_width(std::string_view utf8, double font_size);

// The box a text of that width takes when drawn at (x, baseline) with an
// anchor, holding the tallest ascender and the deepest descender of those
// faces.
Box text_box(double x, double baseline, Anchor anchor, double width, double font_size) noexcept;

// A text's place: where to draw it and the box it takes.
struct LabelSpot {
    double x = 0, baseline = 0;
    Anchor anchor = Anchor::start;
    Box box;
    int candidate = 0;    // which of the candidate spots it is
    bool leader = false;  // far enough out to want a line to what it names
};

// Puts labels one by one at the first candidate spot, around the marks of
// what they name, that stays inside the area and clear of every obstacle and
// every label placed before.
class LabelPlacer {
public:
    explicit LabelPlacer(const Box& area) : area_(area) {}

    // Something labels must not cover, such as a star's marks.
    void block(const Box& obstacle) { taken_.push_back(obstacle); }

    // A spot for a text of `width` beside `marks`, trying `preferred` first
    // when it is a candidate's number; nothing when every spot is taken. The
    // spot found is taken for the labels that follow.
    std::optional<LabelSpot> place(const Box& marks, double width, double font_size, int preferred = -1);

    static int candidate_count() noexcept;

private:
    bool free(const Box& box) const noexcept;
    Box area_;
    std::vector<Box> taken_;
};

}  // namespace korvane::tools
