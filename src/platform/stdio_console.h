// The process's own console: standard output, standard error and the waits
// read from standard input. Every front door that runs in a terminal uses it.
#pragma once

#include "platform/console.h"

namespace korvane {

class StdioConsole final : public Console {
public:
    StdioConsole();
    void print(std::string_view text) override;
    // Standard output is flushed first so the console shows texts in the order they were made.
    void report(std::string_view prefix, std::string_view error) override;
    void wait() override;
    std::optional<std::string> deliver() override;
    bool attended() const override { return attended_; }
    void advise(std::string_view line) override;

private:
    // Asked once: the terminals of a process do not come and go.
    bool attended_;
    bool advice_shown_;
};

}  // namespace korvane
