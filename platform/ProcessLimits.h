#pragma once

#include <cstddef>

namespace platform {

// Raises this process's limit on open files to the most it may have (on
// POSIX the soft RLIMIT_NOFILE to the hard one), once, at start: a shell's
// `ulimit -n` of 64 or 1024 would otherwise bound how many files a run keeps
// open in a group. Nothing where the system has no such limit.
void RaiseOpenFileLimit();

// Makes a write beyond this process's limit on file sizes (`ulimit -f`)
// fail with "File too large" instead of ending the process (SIGXFSZ), so
// that the run names the file and removes its scratch files. Nothing where
// the system has no such signal.
void KeepRunningAtFileSizeLimit();

// How many more files this process may open now: its limit less those open.
// Very large where the system sets no limit of its own.
std::size_t OpenFileRoom();

// Makes room at once in this process's table of open files for descriptors
// numbered below `count` (within its limit). The table grows by doubling as
// files are opened, and where other threads share it each growth waits until
// every processor has passed a quiescent point: a group of a thousand files
// would wait five times. A refusal changes nothing but the speed. Nothing
// where the system has no such table.
void ReserveOpenFiles(std::size_t count);

} // namespace platform
