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
    // Pushes out what was printed; the system's text when some of it was
    // lost (a full disk, a closed pipe), nothing when it all went out.
    virtual std::optional<std::string> deliver() { return std::nullopt; }
    // Whether a person at a terminal reads the output and answers the waits
    // (standard input and output both terminals). Only then is a wait told
    // what it waits for: scripts, pipes, the tools and the page get the
    // texts exactly, and nothing more.
    virtual bool attended() const { return false; }
    // One line of advice for that person, on standard error when it is a
    // terminal too; nowhere else.
    virtual void advise(std::string_view) {}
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

// What the run says when a file lets it down: the line it prints, if any,
// and the fatal text that follows.
struct FileTrouble {
    std::string_view line;
    std::string_view fatal;
};

inline constexpr FileTrouble input_unopened{"Cannot open input file.\n", fatal_text_no_newline};
inline constexpr FileTrouble input_unreadable{"Cannot read input file.\n", fatal_text_no_newline};
inline constexpr FileTrouble input_too_short{"Input file is too short.\n", fatal_text_no_newline};
inline constexpr FileTrouble output_unwritable{"Cannot write output file.\n", fatal_text};
inline constexpr FileTrouble species_unopened{"Cannot open species file.\n", fatal_text_no_newline};
inline constexpr FileTrouble species_unreadable{"Cannot read species file.\n", fatal_text_no_newline};
inline constexpr FileTrouble species_too_short{"Species file is too short.\n", fatal_text_no_newline};
// The temporary output cannot be made, or save6.gam's status not learnt: the
// system's report says it all.
inline constexpr FileTrouble output_unprepared{"", fatal_text};

// The stop on a file's trouble: the system's report of the failed call, if
// there is one, then the trouble's texts.
inline FatalStop file_stop(const FileTrouble& trouble, std::optional<FatalStop::Report> report = std::nullopt) {
    return FatalStop{std::move(report), std::string(trouble.line), std::string(trouble.fatal)};
}

inline FatalStop file_stop(const FileTrouble& trouble, std::string_view call, std::string error) {
    return file_stop(trouble, FatalStop::Report{std::string(call), std::move(error)});
}

// Shows a stop's report and texts, then its fatal text through msg.
inline void show(Console& console, const FatalStop& stop) {
    if (stop.report) console.report(stop.report->prefix, stop.report->error);
    if (!stop.printed.empty()) console.print(stop.printed);
    msg(console, stop.fatal_text);
}

}  // namespace korvane
