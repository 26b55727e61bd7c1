#include "platform/LeaseBreaksPosix.h"

#include "platform/ErrorStatus.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Lease breaks. The kernel names the broken lease's descriptor (F_SETSIG
// with a real-time signal, which queues one signal per break); the handler
// gives the lease up at once, so that the program whose open broke it goes on
// within microseconds whatever the run is doing, and the run finds the lease
// gone at its next look. The signal is blocked in the thread that takes the
// leases and taken by a thread of its own that does nothing else, so that it
// waits for no call of the run (a flush of a slow stick) and cuts none short.
// Should the signal queue overflow, the kernel sends SIGIO instead, without
// the descriptor: the count of breaks still moves, and the run's look gives
// the broken leases up.
std::atomic<int> g_deferredLease{-1};
std::atomic<std::uint64_t> g_leaseBreaks{0};

int LeaseSignal() {
    return SIGRTMIN + 3;
}

void OnLeaseBreak(int signal, siginfo_t* info, void*) {
    const int saved = errno;
    g_leaseBreaks.fetch_add(1);
    if (signal != SIGIO && info != nullptr && info->si_fd != g_deferredLease.load()) {
        ::fcntl(info->si_fd, F_SETLEASE, F_UNLCK);
    }
    errno = saved;
}

// Whether the lease breaks are taken care of: the handler installed and the
// thread that takes the signal started. Without a thread to spare (the
// user's limit on processes reached) no lease is taken, as where the file
// system has none: a break that no thread took would keep the logger waiting
// for the kernel's lease-break time. A later call tries again.
bool WatchLeaseBreaks() {
    static std::mutex lock;
    static bool watching = false;
    const std::lock_guard<std::mutex> held(lock);
    if (watching) {
        return true;
    }
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnLeaseBreak;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(LeaseSignal(), &action, nullptr) == 0 &&
               ::sigaction(SIGIO, &action, nullptr) == 0;
    }();
    if (!installed) {
        return false;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, LeaseSignal());
    sigaddset(&signals, SIGIO);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        std::thread([signals] {
            ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
            for (;;) {
                ::pause();
            }
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    watching = true;
    return true;
}

} // namespace

// Takes a lease of `type` on the descriptor, its break announced by the
// lease signal.
int TakeLease(int fd, int type, bool& taken) {
    taken = false;
    if (!WatchLeaseBreaks()) {
        return 0;
    }
    if (::fcntl(fd, F_SETSIG, LeaseSignal()) != 0) {
        return LastSystemStatus();
    }
    if (::fcntl(fd, F_SETLEASE, type) == 0) {
        taken = true;
        return 0;
    }
    // EACCES: another user's file without CAP_LEASE; EINVAL, ENOLCK: no
    // leases on this file system. The file is converted without one.
    return errno == EAGAIN ? LastSystemStatus() : 0;
}

int LeaseIs(int fd, int type, bool& held) {
    // While a break is pending this gives the type the lease is being
    // broken to.
    const int lease = ::fcntl(fd, F_GETLEASE);
    if (lease < 0) {
        return LastSystemStatus();
    }
    held = lease == type;
    return 0;
}

void DeferBreakOf(int fd) {
    g_deferredLease.store(fd);
}

std::uint64_t CountedLeaseBreaks() {
    return g_leaseBreaks.load();
}

} // namespace platform
