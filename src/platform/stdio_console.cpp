#include "platform/stdio_console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvane {

void StdioConsole::print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void StdioConsole::report(std::string_view prefix, std::string_view error) {
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(prefix.size()), prefix.data(), static_cast<int>(error.size()),
                 error.data());
}

std::optional<std::string> StdioConsole::deliver() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return std::nullopt;
    return std::string(std::strerror(errno != 0 ? errno : EIO));
}

void StdioConsole::wait() {
    std::fflush(stdout);
    std::getchar();
}

}  // namespace korvane
