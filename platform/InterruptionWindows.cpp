#include "platform/Interruption.h"

#include "platform/ErrorStatus.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace platform {

namespace {

// The numbers that requests are reported under, as on POSIX. The C library
// here has no SIGHUP; a closed console is reported under the number POSIX gives it.
constexpr int kInterrupt = SIGINT;
constexpr int kTerminate = SIGTERM;
constexpr int kHangUp = 1;

static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> g_pending{0};
HANDLE g_notice = nullptr;

int RequestOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return kInterrupt;
    case CTRL_CLOSE_EVENT:
        return kHangUp;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return kTerminate;
    default:
        return 0;
    }
}

// The system calls this on a thread of its own: it records the first request
// and signals the event.
BOOL WINAPI RecordRequest(DWORD event) {
    const int request = RequestOf(event);
    if (request == 0) {
        return FALSE;
    }
    int none = 0;
    g_pending.compare_exchange_strong(none, request);
    SetEvent(g_notice);
    if (request != kInterrupt) {
        // A closed console, log-off and shutdown end the process as soon as
        // this returns: holding the thread here gives the program the time
        // the system allows to stop where nothing is left half done. The
        // program's exit ends this thread with it.
        Sleep(INFINITE);
    }
    return TRUE;
}

} // namespace

int InstallInterruptionHandlers() {
    if (g_notice != nullptr) {
        return 0;
    }
    // Manual reset: once signalled it stays so.
    HANDLE notice = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (notice == nullptr) {
        return StatusFromSystemError(static_cast<int>(GetLastError()));
    }
    g_notice = notice;
    if (SetConsoleCtrlHandler(RecordRequest, TRUE) == 0) {
        return StatusFromSystemError(static_cast<int>(GetLastError()));
    }
    return 0;
}

int PendingInterruption() noexcept {
    return g_pending.load();
}

std::intptr_t InterruptionNotice() noexcept {
    return g_notice != nullptr ? reinterpret_cast<std::intptr_t>(g_notice) : -1;
}

} // namespace platform
