// A console that keeps a transcript of everything a run shows, for tests and
// the fuzzer: printed text as is, each error report as "[stderr prefix: error]",
// each wait as "[wait]", and, for a console that plays a person at a
// terminal, each line of advice as "[advice line]". The texts, reports and
// waits are kept apart as events too, for a front door that shows them
// itself and must not mistake a printed text (a saved game's description)
// for a marker.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace korvane {

// One thing a run showed: a printed text, an error report (its line without
// the line end) or a wait.
struct ConsoleEvent {
    enum class Kind { printed, reported, waited };
    Kind kind;
    std::string text;
    friend bool operator==(const ConsoleEvent&, const ConsoleEvent&) = default;
};

class TranscriptConsole final : public Console {
public:
    std::string transcript;  // everything, in order
    std::string out;         // standard output alone
    std::string err;         // standard error alone
    int waits = 0;
    std::vector<ConsoleEvent> events;  // everything, in order, piece by piece
    bool person = false;               // plays a person at a terminal

    void print(std::string_view text) override {
        transcript += text;
        out += text;
        events.push_back({ConsoleEvent::Kind::printed, std::string(text)});
    }
    void report(std::string_view prefix, std::string_view error) override {
        const std::string line = std::string(prefix) + ": " + std::string(error);
        transcript += "[stderr " + line + "]";
        err += line + "\n";
        events.push_back({ConsoleEvent::Kind::reported, line});
    }
    void wait() override {
        transcript += "[wait]";
        ++waits;
        events.push_back({ConsoleEvent::Kind::waited, {}});
    }
    bool attended() const override { return person; }
    void advise(std::string_view line) override {
        transcript += "[advice " + std::string(line) + "]";
        err += std::string(line) + "\n";
    }
};

}  // namespace korvane
