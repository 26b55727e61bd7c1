#pragma once

#include <cstdint>

namespace platform {

// Requests from outside to stop: on POSIX the signals INT (Ctrl-C), TERM
// (kill, shutdown) and HUP (the terminal went away). A Windows backend takes
// the console's control events (SetConsoleCtrlHandler) and reports them under
// the same numbers: Ctrl-C and Ctrl-Break as INT, closing the console as HUP,
// log-off and shutdown as TERM. The handler only records the request; the
// program acts on it outside, at a point where stopping leaves nothing half
// done.

// Installs the handlers; call it once, early, from the main thread. A signal
// that the process was started with ignored (nohup, a background job of a
// script) stays ignored. Returns 0 or the status of the refused call; a
// second call changes nothing and returns 0.
int InstallInterruptionHandlers();

// The number of the first request that has arrived since the handlers were
// installed (SIGINT, SIGTERM or SIGHUP), or 0 when none has.
int PendingInterruption() noexcept;

// A handle that becomes ready once a request has arrived and then stays ready,
// for an event loop to watch: on POSIX a descriptor that becomes readable
// (QSocketNotifier), on Windows an event object that becomes signalled
// (QWinEventNotifier). -1 until the handlers are installed.
std::intptr_t InterruptionNotice() noexcept;

} // namespace platform
