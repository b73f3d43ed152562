#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/process_guard.h"

namespace korvane {
namespace {

constexpr std::array interruptions{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};

// Written only while interruptions are held; read by the handler.
char temporary_path[4096];
volatile sig_atomic_t temporary_recorded = 0;

sigset_t mask_before_hold;
int holds = 0;

extern "C" void end_interrupted(int signal_number) {
    if (temporary_recorded != 0) ::unlink(temporary_path);
    // SA_RESETHAND has put the default action back and SA_NODEFER lets the
    // signal in again at once: the process now ends as it would have.
    ::raise(signal_number);
}

bool open_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, the ones below being open.
        const int opened = ::open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY));
        if (opened != fd) return false;
    }
    return true;
}

void remove_temporary_on(int signal_number) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = end_interrupted;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

bool prepare_process() {
    if (!open_closed_standard_descriptors()) return false;
    ::signal(SIGPIPE, SIG_IGN);
    for (const int s : interruptions) remove_temporary_on(s);
    return true;
}

void remove_on_interruption(const char* path) {
    const std::size_t n = std::strlen(path);
    if (n >= sizeof temporary_path) return;  // longer than any path the system takes
    std::memcpy(temporary_path, path, n + 1);
    temporary_recorded = 1;
}

void forget_on_interruption() { temporary_recorded = 0; }

InterruptionsHeld::InterruptionsHeld() {
    if (holds++ > 0) return;
    sigset_t held;
    sigemptyset(&held);
    for (const int s : interruptions) sigaddset(&held, s);
    ::sigprocmask(SIG_BLOCK, &held, &mask_before_hold);
}

InterruptionsHeld::~InterruptionsHeld() {
    if (--holds == 0) ::sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

}  // namespace korvane
