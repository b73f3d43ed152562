#include "run/stop_texts.h"

#include <array>

namespace korvane {
namespace {

// What the run prints when a file lets it down: the line, if any, and the
// fatal text after it, for each file and each phase of its life.
struct Trouble {
    std::string_view line;
    std::string_view fatal;
};

struct FileTexts {
    Trouble opening;
    Trouble using_it;
    Trouble too_short;
};

// The temporary output that cannot be made, or save6.gam's status not
// learnt: the system's report says it all. An output has no length to fall
// short of.
constexpr std::array<FileTexts, 3> texts_of_file{{
    // catalogue
    {{"Cannot open species file.\n", fatal_text_no_newline},
     {"Cannot read species file.\n", fatal_text_no_newline},
     {"Species file is too short.\n", fatal_text_no_newline}},
    // game
    {{"Cannot open input file.\n", fatal_text_no_newline},
     {"Cannot read input file.\n", fatal_text_no_newline},
     {"Input file is too short.\n", fatal_text_no_newline}},
    // output
    {{"", fatal_text}, {"Cannot write output file.\n", fatal_text}, {"", fatal_text}},
}};

void show_file_stop(Console& console, const FileStop& stop, std::string_view output) {
    const FileTexts& texts = texts_of_file.at(static_cast<std::size_t>(stop.file));
    if (!stop.failure) {
        console.print(texts.too_short.line);
        msg(console, texts.too_short.fatal);
        return;
    }
    console.report(stop.failure->name(), stop.failure->error);
    const Trouble* trouble = &texts.opening;
    switch (facts_of(stop.failure->call).phase) {
        case Phase::opening:
            break;
        case Phase::using_it:
            trouble = &texts.using_it;
            break;
        case Phase::after_rename:
            msg(console, written_not_durable(output));
            return;
    }
    if (!trouble->line.empty()) console.print(trouble->line);
    msg(console, trouble->fatal);
}

}  // namespace

std::string written_not_durable(std::string_view output) {
    return " " + std::string(output) + " is written, but may not survive a power cut \n";
}

void show(Console& console, const Stop& stop, std::string_view output) {
    if (const auto* check = std::get_if<CheckStop>(&stop)) {
        if (!check->printed.empty()) console.print(check->printed);
        msg(console, fatal_text);
        return;
    }
    show_file_stop(console, std::get<FileStop>(stop), output);
}

}  // namespace korvane
