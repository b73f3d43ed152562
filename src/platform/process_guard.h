// The process around a run: its standard descriptors, its signals, and the
// one temporary file that an interruption must not leave behind. Each
// platform implements this (posix_process.cpp on POSIX systems).
#pragma once

namespace korvane {

// Readies the process before any file is opened:
// - standard input, output or error found closed are opened on the null
//   device, so no file of the run can take their place;
// - a console whose reader has gone (SIGPIPE) no longer ends the process:
//   writes to it fail, and the run goes on;
// - every signal whose default action ends the process (SIGINT, SIGTERM,
//   SIGHUP, SIGQUIT, SIGXFSZ, SIGUSR1, SIGALRM, the real-time signals, ...)
//   removes the temporary file, if there is one, and then ends the process
//   as the signal would have (status 128 + signal number in a shell); a
//   process that outlives its own signal (the first of a PID namespace)
//   ends with that status itself.
// Signals the parent left ignored stay ignored. False when the null device
// cannot be opened, with the system's error number: the run must not go on.
struct ProcessReadied {
    int error = 0;  // why the null device could not be opened; 0 when it was
    explicit operator bool() const { return error == 0; }
};
ProcessReadied prepare_process();

// The null device's name, for reports.
extern const char* const null_device;

// Whether standard input (0), output (1) or error (2) was found closed when
// the process was readied, and now holds the null device: what is written
// there is lost and nothing is read from it. False for any other descriptor,
// and where the system leaves closed descriptors alone.
bool closed_at_start(int descriptor);

// For the real disks. The file that an interruption removes: one at a time,
// set and cleared while interruptions are held, so that an interruption sees
// the file either not yet made or recorded, and either still there or gone.
// The path, of any length, is read where it lies: it must stay unchanged
// until it is forgotten.
void remove_on_interruption(const char* path);
void forget_on_interruption();

// Interruptions arriving while one of these lives wait until it ends.
class InterruptionsHeld {
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;
};

}  // namespace korvane
