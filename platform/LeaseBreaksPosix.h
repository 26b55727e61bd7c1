#pragma once

#include <cstdint>

namespace platform {

// Leases on POSIX (F_SETLEASE), and their breaks, each given up at once by a
// real-time signal's handler on a thread of its own (LeaseBreaksPosix.cpp
// says why).

// Takes a lease of `type` (F_RDLCK, F_WRLCK) on the descriptor; `taken`
// false, with 0, where the file system or the file has none to give.
int TakeLease(int fd, int type, bool& taken);

// Whether the lease held on the descriptor is of `type`.
int LeaseIs(int fd, int type, bool& held);

// The descriptor whose lease a break leaves in place, for the run to give
// up itself (-1: none).
void DeferBreakOf(int fd);

// How many breaks have arrived since the process started.
std::uint64_t CountedLeaseBreaks();

} // namespace platform
