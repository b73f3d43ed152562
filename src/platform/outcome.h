// What a step of a run gives back: nothing, or the stop it raises. Only what
// happened is told here; what the run says of it, its texts and the fatal
// text, is the run's own (run/stop_texts.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvane {

// The file operations a stop can name.
enum class Call : std::uint8_t {
    open,            // an input opened
    status,          // an open file's kind and length
    status_of,       // the old output looked up by name
    link,            // a link at the output's name followed to its file
    create,          // the temporary output made
    read,            //
    write,           // a write or a flush of what waits in the buffer
    chown,           // the old output's owner and group kept
    chmod,           // its permission bits kept
    sync,            // the output on stable storage
    close,           //
    rename,          // the output given its name
    open_directory,  // the directory opened to put the rename on stable storage
    sync_directory,  // the rename on stable storage
};

// Where in a file's life a call comes: what a failure there means.
enum class Phase : std::uint8_t {
    opening,       // the file could not be had
    using_it,      // reading or writing it failed
    after_rename,  // the output has its name; only its durability is in doubt
};

// Each call's name in reports and its phase: the one table of them.
struct CallFacts {
    std::string_view name;
    Phase phase;
};
CallFacts facts_of(Call call);

// A call that failed, with the system's text for its error (or the text of
// a refusal that stands for one: "Not a regular file: ...").
struct FailedCall {
    Call call;
    std::string error;
    int error_number = 0;  // the system's error number; 0 for a refusal
    std::string_view name() const { return facts_of(call).name; }
    // The output has its name all the same: after the rename.
    bool in_place() const { return facts_of(call).phase == Phase::after_rename; }
};

// The files of a run.
enum class RunFile : std::uint8_t { catalogue, game, output };

// A file that let the run down: the call that failed, or none when the file
// simply ended before its size.
struct FileStop {
    RunFile file;
    std::optional<FailedCall> failure;
};

// What a check of the saved game found wrong: a game saved after its first
// turn (which a player mends with a new save), or something else.
enum class CheckFinding : std::uint8_t { other, past_first_turn };

// A stop raised by a check of the saved game: the texts it prints before
// the fatal text, and what it found.
struct CheckStop {
    std::string printed;
    CheckFinding finding = CheckFinding::other;
};

using Stop = std::variant<CheckStop, FileStop>;
using Outcome = std::optional<Stop>;

inline Stop stop_with(std::string printed, CheckFinding finding = CheckFinding::other) {
    return CheckStop{std::move(printed), finding};
}

}  // namespace korvane
