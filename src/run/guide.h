// What a person at a terminal is told beyond the run's own texts: at each
// wait, what it waits for and what Ctrl-C does there, truthful for where the
// run stands, and at the last wait of a run that wrote its game, the seed
// and the command that make that game again; after a stop, one line on what
// to do about it. A console that
// is not attended (a script, a pipe, the tools, the page) shows the run's
// texts exactly, and nothing more.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/directory_names.h"
#include "platform/outcome.h"
#include "run/advice.h"

namespace korvane {

class GuidedConsole final : public Console {
public:
    explicit GuidedConsole(Console& inner) : inner_(inner) {}

    void print(std::string_view text) override;
    void report(std::string_view prefix, std::string_view error) override { inner_.report(prefix, error); }
    // On an attended console, the line that says what the wait is for comes
    // first, on a line of its own, after the stop's advice if there is one.
    void wait() override;
    std::optional<std::string> deliver() override { return inner_.deliver(); }
    bool attended() const override { return inner_.attended(); }
    void advise(std::string_view line) override { inner_.advise(line); }

    // The new game is in place under `name`.
    void written(std::string name) { written_ = std::move(name); }
    // The run's seed and letters: the last wait names them, and the command
    // that makes the same game again.
    void roll(int seed, const std::vector<std::string>& letters);
    // The run has stopped; `advice` (none when empty) goes with its wait.
    void stopped(std::string advice) {
        stopped_ = true;
        advice_ = std::move(advice);
    }

private:
    std::string wait_hint() const;

    Console& inner_;
    std::string written_;  // empty until the game is in place
    std::string roll_;     // "seed 212; korvane-tools roll --seed 212 d z makes it again", or empty
    bool stopped_ = false;
    std::string advice_;
    bool line_free_ = true;  // the line holds nothing but blanks so far
};

// The trouble a stop shows, where a player can mend it (run/advice.h):
// no catalogue or a short one, no save or a short one, a played game; with
// the file's name as the directory spells it. Nothing for any other stop.
struct StopTrouble {
    Trouble trouble;
    std::string name;
};
std::optional<StopTrouble> trouble_of(const Stop& stop, DirectoryNames& names);

}  // namespace korvane
