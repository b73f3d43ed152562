// A console that keeps a transcript of everything a run shows, for tests and
// the fuzzer: printed text as is, each error report as "[stderr prefix: error]"
// and each wait as "[wait]".
#pragma once

#include <string>

#include "platform/console.h"

namespace korvane {

class TranscriptConsole final : public Console {
public:
    std::string transcript;  // everything, in order
    std::string out;         // standard output alone
    std::string err;         // standard error alone
    int waits = 0;

    void print(std::string_view text) override {
        transcript += text;
        out += text;
    }
    void report(std::string_view prefix, std::string_view error) override {
        const std::string line = std::string(prefix) + ": " + std::string(error) + "\n";
        transcript += "[stderr " + line.substr(0, line.size() - 1) + "]";
        err += line;
    }
    void wait() override {
        transcript += "[wait]";
        ++waits;
    }
};

}  // namespace korvane
