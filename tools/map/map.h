// `map`: a picture of the galaxy as SVG. Every star in use is one dot at its
// coordinates in its owner's colour, labelled with its name where the label
// finds room; marks beside it tell specials, the human player's home, owners
// out of play and, after a run, what the run changed there. Two games are
// drawn side by side on one scale, and each player keeps one colour in both,
// matched across the run as `diff` matches them. A legend explains every
// colour and mark.
//
// The picture is a plain function of the games: it reads no files, so the
// command line and the browser page draw the same thing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/save_game.h"
#include "species/species_record.h"

namespace korvane::tools {

// The headings of the two panels, e.g. the file names.
struct MapTitles {
    std::string before = "before";
    std::string after = "after";
};

// What frames the picture beyond its panels.
struct MapFrame {
    // A line above the legend: the version, the roll and the games' hashes.
    std::string about;
    // The after panel alone, in the colours and with the marks of the pair.
    bool after_only = false;
};

// A game as the title block names it: its file name and its SHA-256 in hexadecimal.
struct MapGame {
    std::string name;
    std::string sha256;
};

// A roll the title block tells: its seed and korvane's arguments, and the
// SHA-256 of the catalogue it used (empty when not known: no roll code then).
struct MapRoll {
    int seed = 0;
    std::vector<std::string> args;
    std::string species_sha256;
};

// The title block's line, the same from every front door: the version, each
// game's name and short hash, and the roll with its code when it is told.
std::string map_about(const std::optional<MapGame>& before, const MapGame& after,
                      const std::optional<MapRoll>& roll = std::nullopt);

// One game in one panel, with a line above the legend when `about` is not empty.
std::string galaxy_svg(const SaveGame& game, std::string_view title, const std::string& about = {});

// Before and after a run, side by side. With the catalogue the run used, the
// legend names the species imposed on each player.
std::string galaxy_svg(const SaveGame& before, const SaveGame& after, const MapTitles& titles = {},
                       const Catalogue* species = nullptr, const MapFrame& frame = {});

// The colour of a player: 0..7 are the players by their slot before the run
// (or in the only game), 8..15 players after a run whose record matches no
// player before it. Anything else is the grey of a star without a player.
std::string_view player_colour(int player) noexcept;

// Text made safe for XML character data and attribute values: & < > " '
// escaped, and the control characters that XML cannot hold, and those of a
// terminal's C1 set (U+0080..U+009F), replaced by '?'.
std::string xml_escape(std::string_view text);

}  // namespace korvane::tools
