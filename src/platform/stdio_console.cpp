#include "platform/stdio_console.h"

#include <cstdio>

namespace korvane {

void StdioConsole::print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void StdioConsole::report(std::string_view prefix, std::string_view error) {
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(prefix.size()), prefix.data(), static_cast<int>(error.size()),
                 error.data());
}

void StdioConsole::wait() {
    std::fflush(stdout);
    std::getchar();
}

}  // namespace korvane
