// Wires the real world in: the process's console, the current directory and
// the wall clock.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "run/driver.h"

namespace {

class StdioConsole final : public korvane::Console {
public:
    void print(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
    // Standard output is flushed first so the console shows texts in the order they were made.
    void report(std::string_view prefix, std::string_view error) override {
        std::fflush(stdout);
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                     static_cast<int>(error.size()), error.data());
    }
    void wait() override {
        std::fflush(stdout);
        std::getchar();
    }
};

}  // namespace

int main(int argc, char** argv) {
    StdioConsole console;
    korvane::StdioDisk disk;
    korvane::Environment env{console, disk, [] { return static_cast<std::int64_t>(std::time(nullptr)); }};
    return korvane::run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), env);
}
