/*
 * Turns a trouble and a reader into a line of advice. The trouble's number is the row in a
 * constant table, the reader picks the column, and the file's name replaces the mark in the text.
 * A compile-time check keeps rows and enum in step, so the lookup needs no search.
 */
#include "run/advice.h"

#include <array>

namespace korvane {
namespace {

struct Advice {
    Trouble trouble;
    std::string_view at_terminal;  // "{name}" stands for the file's name
    std::string_view on_page;
};

constexpr std::string_view first_turn =
    "This save was not made on the first turn of a game: start a new game, save it on its first turn, and use that "
    "save.";

// An empty text means no advice: short_game has none for the terminal, so GuidedConsole::wait
// prints no advice line for it.
constexpr std::array<Advice, 6> advice_table{{
    {Trouble::no_catalogue,
     "No species.new here: korvane-tools catalogue writes the bundled catalogue into this directory.",
     "No catalogue was given: choose a species.new, or use the catalogue that comes with Korvane."},
    {Trouble::short_catalogue,
     "{name} is not a whole catalogue: korvane-tools catalogue --force replaces it with the bundled one.",
     "This species.new is not a whole catalogue: choose a whole one, or use the catalogue that comes with Korvane."},
    {Trouble::no_game,
     "No save5.gam here (looked for save5.gam, SAVE5.GAM and Save5.gam, in any case): copy the game's first-turn "
     "save into this directory under one of those names.",
     "Choose the game's save of the first turn of a game (save5.gam)."},
    {Trouble::short_game, "",
     "This file is not a whole saved game: choose the save5.gam the game wrote in its saves folder on the first turn "
     "of a game."},
    {Trouble::played_game, first_turn, first_turn},
    {Trouble::unknown_column, "(rolls --help lists them)", "(Sort by lists them)"},
}};

// Each trouble's row is at its own number.
constexpr bool rows_in_order() {
    for (std::size_t i = 0; i < advice_table.size(); ++i)
        if (static_cast<std::size_t>(advice_table[i].trouble) != i) return false;
    // The loop alone would accept a table cut short at its end, so the last trouble's number plus
    // one, 5 + 1 = 6, must equal the size. A trouble added after unknown_column has to be named
    // here instead.
    return advice_table.size() == static_cast<std::size_t>(Trouble::unknown_column) + 1;
}
static_assert(rows_in_order(), "the advice table holds each trouble once, in the order of Trouble");

}  // namespace

std::string advice_for(Trouble trouble, Reader reader, std::string_view name) {
    const Advice& advice = advice_table.at(static_cast<std::size_t>(trouble));
    std::string text(reader == Reader::terminal ? advice.at_terminal : advice.on_page);
    constexpr std::string_view mark = "{name}";
    // Replaces the first mark, which is enough while no text holds two. A text without the mark
    // ignores the name.
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), name);
    return text;
}

}  // namespace korvane
