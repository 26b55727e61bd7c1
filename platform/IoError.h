#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The failure of a refused file operation. The message depends on the status
// alone: MessageFor's text, and for a status that the system mapping gives
// no row of its own, the system's description of the error in parentheses
// ("I/O error 1036 (File name too long)"). Statuses come from
// platform::StatusFromSystemError or from misuse of a channel; every one
// with a name stands in platform/ErrorStatus.h.
class IoError : public std::runtime_error {
public:
    explicit IoError(int status);

    int Status() const noexcept { return m_status; }

    // The message table: classic texts, "I/O error %d" for the rest.
    static std::string MessageFor(int status);

private:
    int m_status;
};

// Raises IoError(status) unless status is 0: the one form in which a refused
// platform call becomes a failure.
inline void ThrowIfFailed(int status) {
    if (status != 0) {
        throw IoError(status);
    }
}

} // namespace platform
