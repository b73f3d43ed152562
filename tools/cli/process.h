// The process of korvane-tools: the signals it takes over and gives back,
// and its last word on its standard streams.
#pragma once

#include <csignal>

namespace korvane::tools::cli {

// What SIGPIPE and SIGXFSZ did when the process started.
using SignalHandler = void (*)(int);
struct SignalsBefore {
    SignalHandler pipe = SIG_DFL;
    SignalHandler file_size = SIG_DFL;
};

// The signals as the tools take them at start, and what they were before.
SignalsBefore take_signals();

// A reader that leaves ends a tool quietly, as it ends any Unix tool.
void restore_pipe_signal(SignalHandler pipe_before);

// korvane's run ends by a file-size limit as korvane does: the process is
// readied again with SIGXFSZ as it was, so that the signal removes the
// temporary file and then ends the process. False as prepare_process.
bool restore_file_size_signal(SignalHandler file_size_before);

// Both standard streams flushed; a write that failed on either ends with
// the command's status for a failure.
int checked_exit(int status, int failure);

}  // namespace korvane::tools::cli
