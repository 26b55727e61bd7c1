#include "platform/IoError.h"

#include "platform/ErrorStatus.h"

namespace platform {

namespace {

// A bare number says nothing: where the system has a description of the
// error behind it, the message ends with it in parentheses.
std::string MessageWithDescription(int status) {
    std::string message = IoError::MessageFor(status);
    const std::string description = platform::StatusDescription(status);
    if (!description.empty()) {
        message += " (" + description + ")";
    }
    return message;
}

} // namespace

IoError::IoError(int status)
    : std::runtime_error(MessageWithDescription(status)), m_status(status) {}

std::string IoError::MessageFor(int status) {
    switch (status) {
    case platform::kStatusFileNotFound:
        return "File not found";
    case platform::kStatusPathNotFound:
        return "Invalid filename";
    case platform::kStatusTooManyOpenFiles:
        return "Too many open files";
    case platform::kStatusAccessDenied:
        return "File access denied";
    case platform::kStatusReadBeyondEnd:
        return "Read beyond end of file";
    case platform::kStatusDiskFull:
        return "Disk full";
    case platform::kStatusInvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(status);
    }
}

} // namespace platform
