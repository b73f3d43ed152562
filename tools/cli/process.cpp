#include "cli/process.h"

#include <csignal>
#include <cstdio>
#include <iostream>

#include "cli/command_line.h"
#include "platform/process_guard.h"

namespace korvane::tools::cli {

SignalsBefore take_signals() {
    // A file-size limit makes a write fail with EFBIG, which is reported and
    // leaves no part of a file, rather than end the process (roll aside).
    SignalsBefore before;
#ifdef SIGXFSZ
    before.file_size = std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    before.pipe = std::signal(SIGPIPE, SIG_DFL);
#endif
    return before;
}

void restore_pipe_signal([[maybe_unused]] SignalHandler pipe_before) {
#ifdef SIGPIPE
    std::signal(SIGPIPE, pipe_before);
#endif
}

bool restore_file_size_signal([[maybe_unused]] SignalHandler file_size_before) {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, file_size_before);
    return static_cast<bool>(prepare_process());
#else
    return true;
#endif
}

int checked_exit(int status, int failure) {
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        note("standard output: cannot write");
        return failure;
    }
    std::cerr.flush();
    if (!std::cerr || std::fflush(stderr) != 0 || std::ferror(stderr)) return failure;
    return status;
}

}  // namespace korvane::tools::cli
