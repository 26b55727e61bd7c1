#pragma once

#include <cstddef>

namespace platform {

// Raises this process's limit on open files to the most it may have (on
// POSIX the soft RLIMIT_NOFILE to the hard one), once, at start: a shell's
// `ulimit -n` of 64 or 1024 would otherwise bound how many files a run keeps
// open in a group. Nothing where the system has no such limit.
void RaiseOpenFileLimit();

// How many more files this process may open now: its limit less those open.
// Very large where the system sets no limit of its own.
std::size_t OpenFileRoom();

} // namespace platform
