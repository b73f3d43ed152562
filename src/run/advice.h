// What a player can do about a stop, told where the player reads it: at a
// terminal, in the directory that holds the files, or on the page, which
// chooses the files itself and has no directory or commands. The one table
// of that advice: korvane's terminal, the tools and the page take theirs
// from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The stops a player can mend.
enum class Trouble : std::uint8_t {
    no_catalogue,     // there is no species.new
    short_catalogue,  // species.new ends before a whole catalogue
    no_game,          // there is no save5.gam
    short_game,       // save5.gam ends before a whole game
    played_game,      // the save was not made on the first turn of a game
    unknown_column,   // a condition or the sort of the rolls names no column
};

// Where the advice is read.
enum class Reader : std::uint8_t { terminal, page };

// The advice for a trouble, empty where there is none for that reader.
// `name`: the file as the directory spells it, for the advice that names it.
std::string advice_for(Trouble trouble, Reader reader, std::string_view name = {});

}  // namespace korvane
