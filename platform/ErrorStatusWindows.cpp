#include "platform/ErrorStatus.h"

#include <windows.h>

namespace platform {

namespace {
// A refusal whose code the system did not leave: still a failure, never 0.
constexpr int kUnknownFailure = ERROR_GEN_FAILURE;
} // namespace

// The system's own codes are the statuses: 2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 32 sharing violation, 112 disk full.
int StatusFromSystemError(int systemError) {
    return systemError != 0 ? systemError : kUnknownFailure;
}

// The statuses here are the system's own codes, which the message table was
// made for: a code without a row reads "I/O error 32", nothing added.
std::string StatusDescription(int) {
    return {};
}

bool IsFileExistsStatus(int status) {
    return status == ERROR_FILE_EXISTS || status == ERROR_ALREADY_EXISTS;
}

bool IsInUseStatus(int status) {
    return status == ERROR_SHARING_VIOLATION || status == ERROR_LOCK_VIOLATION;
}

bool IsUnsupportedStatus(int status) {
    return status == ERROR_NOT_SUPPORTED || status == ERROR_INVALID_FUNCTION ||
           status == ERROR_CALL_NOT_IMPLEMENTED;
}

} // namespace platform
