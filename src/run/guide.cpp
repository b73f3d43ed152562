/*
 * Adds hints for a person to the run's own texts, and sorts stops into troubles that have advice.
 * The driver records the seed, the written file and the stop as they happen; wait() then builds
 * its hint from that state. An unattended console gets the texts unchanged.
 */
#include "run/guide.h"

#include "run/game_files.h"
#include "run/repeat.h"
#include "species/species.h"

namespace korvane {

void GuidedConsole::print(std::string_view text) {
    // A line that holds nothing but blanks so far takes the hint as it is.
    const auto line_end = text.find_last_of('\n');
    const std::string_view last_line = line_end == std::string_view::npos ? text : text.substr(line_end + 1);
    const bool blank = last_line.find_first_not_of(' ') == std::string_view::npos;
    // Text without a newline continues the current line, which stays free only if it was free
    // before: "abc" and then " " leaves it taken, while "abc\n " frees it.
    line_free_ = blank && (line_end != std::string_view::npos || line_free_);
    inner_.print(text);
}

std::string GuidedConsole::wait_hint() const {
    if (!stopped_ && written_.empty()) return "(press Enter to go on, Ctrl-C to stop; nothing has been written) ";
    // A stop does not rule out a written game: when the commit fails with the file already in
    // place, the driver calls both written() and stopped(), and the hints below still name the
    // file.
    if (written_.empty()) return "(press Enter to close; nothing has been written) ";
    if (roll_.empty()) return "(" + written_ + " is written; press Enter to close) ";
    return "(" + written_ + " is written: " + roll_ + "; press Enter to close) ";
}

void GuidedConsole::roll(int seed, const std::vector<std::string>& letters) {
    roll_ = "seed " + std::to_string(seed) + "; " + repeat_command(letters, seed) + " makes it again";
}

void GuidedConsole::wait() {
    if (inner_.attended()) {
        // Ends a line the run left open, such as a prompt, so that the advice and hint start on
        // their own line.
        if (!line_free_) inner_.print("\n");
        if (stopped_ && !advice_.empty()) inner_.advise(advice_);
        inner_.print(wait_hint());
    }
    inner_.wait();
    // On the terminal, the Enter that ended the wait ended the line too.
    if (inner_.attended()) line_free_ = true;
}

namespace {

std::optional<StopTrouble> file_trouble(const FileStop& stop, DirectoryNames& names) {
    // A stop without a failed call means the file was too short; one with a call counts as missing
    // only if it failed while opening.
    const bool unopened = stop.failure && facts_of(stop.failure->call).phase == Phase::opening;
    if (stop.file == RunFile::catalogue) {
        const FoundName species = names.find(species_file);
        // The name is looked up again because an opening can also fail on an entry that exists,
        // such as a directory, and that gets no advice.
        if (unopened && species.kind == FoundName::Kind::none) return StopTrouble{Trouble::no_catalogue, {}};
        if (!stop.failure) return StopTrouble{Trouble::short_catalogue, species.name};
    }
    if (stop.file == RunFile::game) {
        const FoundName game = names.find(input_file);
        if (unopened && game.kind == FoundName::Kind::none) return StopTrouble{Trouble::no_game, {}};
        if (!stop.failure) return StopTrouble{Trouble::short_game, game.name};
    }
    return std::nullopt;
}

}  // namespace

std::optional<StopTrouble> trouble_of(const Stop& stop, DirectoryNames& names) {
    if (const auto* file = std::get_if<FileStop>(&stop)) return file_trouble(*file, names);
    if (std::get<CheckStop>(stop).finding == CheckFinding::past_first_turn)
        return StopTrouble{Trouble::played_game, {}};
    return std::nullopt;
}

}  // namespace korvane
