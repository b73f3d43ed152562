#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/process_guard.h"

namespace korvane {
namespace {

// The signals whose default action ends the process, SIGPIPE aside (the run
// ignores it). SIGKILL and SIGSTOP cannot be caught; the real-time signals,
// which also end a process, are added at run time.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

// The path of the file an interruption removes, or none: the recorder's own
// string, which stays as it is until it is forgotten. A pointer is all the
// handler reads, so a path of any length is recorded.
std::atomic<const char*> temporary_path{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "the handler reads the path without a lock");

// The signals the run handles, which interruptions held keep waiting.
sigset_t& handled() {
    static sigset_t set = [] {
        sigset_t empty;
        sigemptyset(&empty);
        return empty;
    }();
    return set;
}

sigset_t mask_before_hold;
int holds = 0;

// Which standard descriptors were found closed; a process readied again
// finds them open on the null device and keeps what the first time found.
bool standard_closed[3] = {false, false, false};
extern "C" void end_interrupted(int signal_number) {
    if (const char* path = temporary_path.load()) ::unlink(path);
    // SA_RESETHAND has put the default action back and SA_NODEFER lets the
    // signal in again at once: the process now ends as it would have. Only
    // a process the system shields from its own signals lives on (the first
    // process of a PID namespace, which has no default actions): it ends
    // with the status a shell gives a process ended by the signal.
    ::raise(signal_number);
    ::_exit(128 + signal_number);
}

// One poll tells which of the three standard descriptors are closed. The
// error number of the call that failed; 0 when all went well.
int open_closed_standard_descriptors() {
#ifdef __EMSCRIPTEN__
    // The page's core built as a node command for the tests: its standard
    // streams are node's own, always there, and its poll does not know them.
    return 0;
#endif
    pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    if (::poll(standard, 3, 0) < 0) return errno != 0 ? errno : EBADF;
    for (int fd = 0; fd <= 2; ++fd) {
        if ((standard[fd].revents & POLLNVAL) == 0) continue;
        // The lowest free descriptor is this one, the ones below being open.
        errno = 0;
        const int opened = ::open(null_device, (fd == 0 ? O_RDONLY : O_WRONLY));
        if (opened != fd) return errno != 0 ? errno : EBADF;
        standard_closed[fd] = true;
    }
    return 0;
}

// Takes over a signal left at its default action (or taken over already,
// when the process is readied twice). One the parent set to be ignored stays
// ignored, and one whose handler is already in place (a sanitizer's, for a
// crash) keeps it. Setting the handler tells the one it replaced, so only
// those rare signals take a second call, to put theirs back; the signals
// are held meanwhile, so none meets a handler not meant for it.
void remove_temporary_on(int signal_number) {
    // Readied again, the process revisits only the signals it has not yet taken.
    if (sigismember(&handled(), signal_number) == 1) return;
    struct sigaction action {};
    action.sa_handler = end_interrupted;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    struct sigaction old {};
    if (::sigaction(signal_number, &action, &old) != 0) return;
    const bool plain = (old.sa_flags & SA_SIGINFO) == 0;
    if (plain && (old.sa_handler == SIG_DFL || old.sa_handler == end_interrupted))
        sigaddset(&handled(), signal_number);
    else
        ::sigaction(signal_number, &old, nullptr);
}

}  // namespace

const char* const null_device = "/dev/null";

ProcessReadied prepare_process() {
    if (const int error = open_closed_standard_descriptors()) return ProcessReadied{error};
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    for (const int s : ending_signals) remove_temporary_on(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) remove_temporary_on(s);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return {};
}

bool closed_at_start(int descriptor) { return descriptor >= 0 && descriptor <= 2 && standard_closed[descriptor]; }

void remove_on_interruption(const char* path) { temporary_path.store(path); }

void forget_on_interruption() { temporary_path.store(nullptr); }

InterruptionsHeld::InterruptionsHeld() {
    if (holds++ > 0) return;
    ::sigprocmask(SIG_BLOCK, &handled(), &mask_before_hold);
}

InterruptionsHeld::~InterruptionsHeld() {
    if (--holds == 0) ::sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

}  // namespace korvane
