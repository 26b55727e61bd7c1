#include "platform/ProcessLimits.h"

#include <limits>

namespace platform {

// The run's files are system handles, which have no per-process limit of the
// kind that the C runtime's descriptors have.

void RaiseOpenFileLimit() {}

void KeepRunningAtFileSizeLimit() {}

std::size_t OpenFileRoom() {
    return std::numeric_limits<std::size_t>::max();
}

void ReserveOpenFiles(std::size_t) {}

} // namespace platform
