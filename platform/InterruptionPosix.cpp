#include "platform/Interruption.h"

#include "platform/ErrorStatus.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kRequestSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Shared with the handler, so only lock-free atomics and descriptors that are
// set before any handler is installed.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> g_pending{0};
int g_noticeRead = -1;
int g_noticeWrite = -1;

// Async-signal-safe: records the first request and wakes the event loop
// through the self-pipe. Both ends are non-blocking, so a full pipe (it is
// readable already) never blocks the handler.
extern "C" void RecordRequest(int signal) {
    const int savedErrno = errno;
    int none = 0;
    g_pending.compare_exchange_strong(none, signal);
    const char byte = 0;
    if (::write(g_noticeWrite, &byte, 1) < 0) {
        // Nothing to do: the pipe is full, so it is readable already.
    }
    errno = savedErrno;
}

int InstallHandler(int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) {
        return StatusFromSystemError(errno);
    }
    if (current.sa_handler == SIG_IGN) {
        return 0;
    }
    struct sigaction request {};
    request.sa_handler = RecordRequest;
    // Interrupted calls resume: the program checks for requests where it can
    // stop safely, never through a call failing with EINTR.
    request.sa_flags = SA_RESTART;
    sigfillset(&request.sa_mask);
    if (::sigaction(signal, &request, nullptr) != 0) {
        return StatusFromSystemError(errno);
    }
    return 0;
}

} // namespace

int InstallInterruptionHandlers() {
    if (g_noticeRead >= 0) {
        return 0;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return StatusFromSystemError(errno);
    }
    g_noticeRead = ends[0];
    g_noticeWrite = ends[1];
    for (const int signal : kRequestSignals) {
        if (const int status = InstallHandler(signal)) {
            return status;
        }
    }
    return 0;
}

int PendingInterruption() noexcept {
    return g_pending.load();
}

std::intptr_t InterruptionNotice() noexcept {
    return g_noticeRead;
}

} // namespace platform
