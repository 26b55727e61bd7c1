#pragma once

#include <stdexcept>

namespace conversion {

// The failure that ends a run when the user or the system asks the program
// to stop (platform/Interruption.h). It is raised only where stopping leaves
// nothing half done: the current file keeps its original bytes and its
// scratch files are removed as after any failure.
class Interrupted : public std::runtime_error {
public:
    explicit Interrupted(int signal);

    // The request's signal number (SIGINT, SIGTERM or SIGHUP).
    int Signal() const noexcept { return m_signal; }

private:
    int m_signal;
};

// Raises Interrupted when a request to stop has arrived.
void ThrowIfInterrupted();

} // namespace conversion
