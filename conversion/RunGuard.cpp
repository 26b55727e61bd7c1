/*
 * Keeps one process-wide flag set for as long as a RunningFlag lives.
 */
#include "conversion/RunGuard.h"

#include <stdexcept>

namespace conversion {

namespace {

bool g_running = false;

} // namespace

RunningFlag::RunningFlag() {
    if (g_running) {
        // No destructor follows this throw, so the first run's flag stays set.
        throw std::runtime_error(kAlreadyRunning);
    }
    g_running = true;
}

RunningFlag::~RunningFlag() {
    g_running = false;
}

} // namespace conversion
