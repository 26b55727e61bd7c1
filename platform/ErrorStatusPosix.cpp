#include "platform/ErrorStatus.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
// Errors without a meaningful row are offset so that, say, EIO (5) cannot read
// "File access denied"; the user still sees the errno in the number.
constexpr int kUnmappedBase = 1000;

// The GNU strerror_r returns the text, the XSI one fills the buffer.
[[maybe_unused]] const char* DescriptionText(const char* text, const char*) {
    return text;
}
[[maybe_unused]] const char* DescriptionText(int result, const char* buffer) {
    return result == 0 ? buffer : "";
}
} // namespace

int StatusFromSystemError(int systemError) {
    switch (systemError) {
    case ENOENT:
        return kStatusFileNotFound;
    case ENOTDIR:
        return kStatusPathNotFound;
    case EMFILE:
    case ENFILE:
        return kStatusTooManyOpenFiles;
    case EACCES:
    case EPERM:
        return kStatusAccessDenied;
    case ENOSPC:
    case EDQUOT:
        return kStatusDiskFull;
    default:
        return kUnmappedBase + systemError;
    }
}

int LastSystemStatus() {
    return StatusFromSystemError(errno);
}

std::string StatusDescription(int status) {
    if (status <= kUnmappedBase) {
        return {};
    }
    char buffer[256] = {};
    return DescriptionText(::strerror_r(status - kUnmappedBase, buffer, sizeof buffer), buffer);
}

bool IsFileExistsStatus(int status) {
    return status == StatusFromSystemError(EEXIST);
}

int LinkNotFollowedStatus() {
    return StatusFromSystemError(ELOOP);
}

int DeviceErrorStatus() {
    return StatusFromSystemError(EIO);
}

bool IsImpossibleNameStatus(int status) {
    return status == StatusFromSystemError(ENAMETOOLONG);
}

bool IsInUseStatus(int status) {
    return status == StatusFromSystemError(EAGAIN);
}

bool IsLeasedElsewhereStatus(int status) {
    return IsInUseStatus(status);
}

bool IsUnsupportedStatus(int status) {
    return status == StatusFromSystemError(ENOSYS) || status == StatusFromSystemError(EOPNOTSUPP) ||
           status == StatusFromSystemError(ENOTSUP) || status == StatusFromSystemError(EINVAL) ||
           status == StatusFromSystemError(ENOTTY);
}

} // namespace platform
