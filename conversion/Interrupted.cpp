/*
 * Turns a pending stop signal into an exception that carries its number; with none pending, the
 * check simply returns.
 */
#include "conversion/Interrupted.h"

#include "platform/Interruption.h"

#include <string>

namespace conversion {

Interrupted::Interrupted(int signal)
    : std::runtime_error("Interrupted by signal " + std::to_string(signal)), m_signal(signal) {}

void ThrowIfInterrupted() {
    if (const int signal = platform::PendingInterruption()) {
        throw Interrupted(signal);
    }
}

} // namespace conversion
