#pragma once

#include <stdexcept>
#include <string>

// The failure of a refused file operation. The message depends on the status
// alone: MessageFor's text, and for a status that the system mapping gives
// no row of its own, the system's description of the error in parentheses
// ("I/O error 1036 (File name too long)"). Statuses come from
// platform::StatusFromSystemError (platform/ErrorStatus.h names the classic
// ones) or from misuse of a channel (below).
class IoError : public std::runtime_error {
public:
    explicit IoError(int status);

    int Status() const noexcept { return m_status; }

    // The message table: classic texts, "I/O error %d" for the rest.
    static std::string MessageFor(int status);

private:
    int m_status;
};

// The statuses that the engine raises itself, not the system: a channel's
// misuse (LineFile). They sit in the classic table beside its rows that
// nothing raises today.
inline constexpr int kStatusReadBeyondEnd = 100;
inline constexpr int kStatusNotOpen = 103; // Close of a closed channel
inline constexpr int kStatusNotOpenForReading = 104;
inline constexpr int kStatusNotOpenForWriting = 105;
inline constexpr int kStatusInvalidNumericInput = 106;

// Raises IoError(status) unless status is 0: the one form in which a refused
// platform call becomes a failure.
inline void ThrowIfFailed(int status) {
    if (status != 0) {
        throw IoError(status);
    }
}
