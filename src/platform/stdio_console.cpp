#include "platform/stdio_console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <unistd.h>
#endif

namespace korvane {
namespace {

enum class Stream { input, output, error };

#ifdef __EMSCRIPTEN__
EM_JS(int, node_isatty, (int fd), { return require('tty').isatty(fd) ? 1 : 0; });
#endif

// A terminal: on Windows a console (a file or the null device, which the C
// library also calls a character device, is not one); under node (the
// page's core as a command, for the tests) what node says of its own
// streams, Emscripten's isatty calling every standard stream a terminal;
// elsewhere a tty.
bool is_terminal(Stream stream) {
#ifdef _WIN32
    const DWORD handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(handles[static_cast<int>(stream)]), &mode) != 0;
#elif defined(__EMSCRIPTEN__)
    return node_isatty(static_cast<int>(stream)) == 1;
#else
    return ::isatty(static_cast<int>(stream)) == 1;
#endif
}

}  // namespace

StdioConsole::StdioConsole()
    : attended_(is_terminal(Stream::input) && is_terminal(Stream::output)),
      advice_shown_(attended_ && is_terminal(Stream::error)) {}

void StdioConsole::print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void StdioConsole::report(std::string_view prefix, std::string_view error) {
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(prefix.size()), prefix.data(), static_cast<int>(error.size()),
                 error.data());
}

std::optional<std::string> StdioConsole::deliver() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return std::nullopt;
    const int error = errno != 0 ? errno : EIO;
    // Told once, here: what is written after it is told apart.
    std::clearerr(stdout);
    return std::string(std::strerror(error));
}

void StdioConsole::advise(std::string_view line) {
    if (!advice_shown_) return;
    std::fflush(stdout);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void StdioConsole::wait() {
    std::fflush(stdout);
    std::getchar();
}

}  // namespace korvane
