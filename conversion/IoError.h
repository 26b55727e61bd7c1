#pragma once

#include <stdexcept>
#include <string>

// The failure of a refused file operation. The message depends on the status
// alone; statuses come from platform::StatusFromSystemError or from misuse of
// a channel (103 to 105).
class IoError : public std::runtime_error {
public:
    explicit IoError(int status);

    int Status() const noexcept { return m_status; }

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
