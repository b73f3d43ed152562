// The console: plain text out, error reports, and the one-character waits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class Console {
public:
    virtual ~Console() = default;
    // Standard output, unchanged (never treated as a format).
    virtual void print(std::string_view text) = 0;
    // Standard error: "prefix: error\n".
    virtual void report(std::string_view prefix, std::string_view error) = 0;
    // Makes the output visible, then reads one character and discards it.
    virtual void wait() = 0;
};

// Shows a text and waits for one character.
inline void msg(Console& console, std::string_view text) {
    console.print(text);
    console.wait();
}

// A fatal stop: an optional error report, the texts printed first, and the
// text shown through msg before the run ends.
struct FatalStop {
    struct Report {
        std::string prefix;
        std::string error;
    };
    std::optional<Report> report;
    std::string printed;
    std::string fatal_text;
};

// What a pass or a step of the run gives back: nothing, or the stop it raises.
using Outcome = std::optional<FatalStop>;

inline constexpr std::string_view fatal_text = " Fatal error. Cannot proceed \n";
inline constexpr std::string_view fatal_text_no_newline = " Fatal error. Cannot proceed ";

// A stop raised by a check of the saved game: its texts, then the fatal
// text with its line end.
inline FatalStop stop_with(std::string printed) {
    return FatalStop{std::nullopt, std::move(printed), std::string(fatal_text)};
}

// Shows a stop's report and texts, then its fatal text through msg.
inline void show(Console& console, const FatalStop& stop) {
    if (stop.report) console.report(stop.report->prefix, stop.report->error);
    if (!stop.printed.empty()) console.print(stop.printed);
    msg(console, stop.fatal_text);
}

}  // namespace korvane
