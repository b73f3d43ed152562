#include "rewrite/header_pass.h"

#include <cstdint>
#include <string>

#include "platform/format.h"
#include "savegame/codes.h"
#include "savegame/layout.h"
#include "savegame/text.h"

namespace korvane {

namespace {

// The description may fill its whole field with no terminating zero, so it
// is joined as a bounded view rather than handed to a %s.
void print_description(const s_save_start& header, Console& console) {
    std::string line = " description = ";
    line += text_of(header.description);
    line += '\n';
    console.print(line);
}

void warn_if_not_single_player(const s_save_start& header, Console& console) {
    if (header.game_type == 0) return;
    console.print(" Well, you can try, but this");
    console.print(" utility is meant \n ");
    console.print(" for single player games.\n");
    console.print(" I suggest you use the l");
    console.print(" parameter and do not turn on p. \n ");
    msg(console, " ");
}

// A game saved on its first turn still has its starting seed; the seeds are
// whole 32-bit values, so a difference in the upper half counts too.
Outcome check_seeds(const s_save_start& header) {
    const std::uint32_t now = header.random_seed;
    const std::uint32_t at_start = header.start_of_game_seed;
    if (now == at_start) return std::nullopt;
    return stop_with(format(" random seed = %lu \n", static_cast<unsigned long>(now)) +
                         format(" start of game_seed = %lu \n", static_cast<unsigned long>(at_start)) +
                         " At the start of a game these should match \n",
                     CheckFinding::past_first_turn);
}

Outcome check_colony_count(const s_save_start& header) {
    const std::int16_t count = header.current_colony_count;
    const int most = static_cast<int>(home_colony_count);
    if (count <= most) return std::nullopt;
    return stop_with(format(" n_colonies = %d \n", static_cast<int>(count)) + " At the start of a game there should" +
                         format(" be no more than %d!!!\n", most),
                     CheckFinding::past_first_turn);
}

std::int8_t take_difficulty(const s_save_start& header, Console& console) {
    const std::int8_t level = header.game_difficulty;
    // Levels below hard are not what the rewrite is tuned for.
    if (level >= hard_level) return level;
    console.print(" Korvane is built to work on games at \n");
    console.print(" the hard or impossible levels. \n ");
    msg(console, " Odd things could happen.  \n");
    return level;
}

void apply_settings(s_save_start& header, const RunState& state) {
    header.current_colony_count = count_in_play(header.current_colony_count, state);
    // The raids' technology application is taken out with the rest of the
    // lock table (take_out_for_settings).
    if (state.settings.remove_xenon_raids) header.xenons_exist_flag = 0;
}

}  // namespace

HeaderPassed header_pass(s_save_start& header, const RunState& state, Console& console) {
    print_description(header, console);
    warn_if_not_single_player(header, console);
    if (auto stop = check_seeds(header)) return {stop, 0};
    if (auto stop = check_colony_count(header)) return {stop, 0};
    HeaderPassed passed;
    passed.level = take_difficulty(header, console);
    apply_settings(header, state);
    return passed;
}

}  // namespace korvane
