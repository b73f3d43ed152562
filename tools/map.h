// `map`: a picture of the galaxy as hand-written SVG. Every star in use is
// one circle at its coordinates, filled with its owner's colour and labelled
// with its name; stars with space monsters or artifacts carry a marker.
// Two games are drawn side by side on one scale, before and after.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "savegame/save_game.h"

namespace korvane::tools {

struct MapPanel {
    std::string title;  // shown above the panel, e.g. the file name
    const SaveGame* game;
};

// The owner colours of slots 0..7, and the grey of a star without an owner.
std::string_view owner_colour(int owner) noexcept;

// An SVG document with one panel per game, left to right.
std::string galaxy_svg(const std::vector<MapPanel>& panels);

// Text made safe for XML character data and attribute values: & < > " '
// escaped, and the control characters that XML cannot hold replaced by '?'.
std::string xml_escape(std::string_view text);

}  // namespace korvane::tools
