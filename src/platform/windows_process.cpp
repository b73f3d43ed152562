// The process on Windows. Its console texts pass in binary mode, byte for
// byte as on other systems; the console's own events (Ctrl+C, Ctrl+Break,
// the window closed, logoff, shutdown) remove the temporary file before the
// process ends as they would have ended it. Standard handles found closed
// need nothing: files are opened as handles of their own, and a console
// stream that has none simply writes nothing.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/process_guard.h"
#include "platform/windows_text.h"

namespace korvane {
namespace {

// Held by InterruptionsHeld and by the handler, which Windows runs on a
// thread of its own: the handler sees the file either not yet made or
// recorded, and either still there or gone.
std::recursive_mutex& interruption_lock() {
    static std::recursive_mutex lock;
    return lock;
}
std::wstring temporary_path;  // empty: none recorded

BOOL WINAPI end_interrupted(DWORD) {
    interruption_lock().lock();  // never released: the process ends here
    if (!temporary_path.empty()) DeleteFileW(temporary_path.c_str());
    // What the system's own handler would end the process with. No clean-up
    // of the C library: the main thread may hold its stream locks.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return TRUE;
}

}  // namespace

const char* const null_device = "NUL";

ProcessReadied prepare_process() {
    // Standard input stays in text mode: Enter arrives as one character, as
    // each wait reads one.
    for (std::FILE* stream : {stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
    // A process started with Ctrl+C ignored keeps ignoring it: Windows does
    // not call the handlers then.
    SetConsoleCtrlHandler(end_interrupted, TRUE);
    return {};
}

bool closed_at_start(int) { return false; }

void remove_on_interruption(const char* path) {
    const std::lock_guard held(interruption_lock());
    temporary_path = wide(path);
}

void forget_on_interruption() {
    const std::lock_guard held(interruption_lock());
    temporary_path.clear();
}

InterruptionsHeld::InterruptionsHeld() { interruption_lock().lock(); }

InterruptionsHeld::~InterruptionsHeld() { interruption_lock().unlock(); }

}  // namespace korvane
