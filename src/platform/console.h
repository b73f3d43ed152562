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
    // lost (a full disk, a closed pipe) since the last call, nothing when it
    // all went out.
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

}  // namespace korvane
