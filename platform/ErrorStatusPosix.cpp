#include "platform/ErrorStatus.h"

#include <cerrno>

namespace platform {

namespace {
// Errors without a meaningful row are offset so that, say, EIO (5) cannot read
// "File access denied"; the user still sees the errno in the number.
constexpr int kUnmappedBase = 1000;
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
    case EROFS:
        return kStatusAccessDenied;
    case ENOSPC:
    case EDQUOT:
        return kStatusDiskFull;
    default:
        return kUnmappedBase + systemError;
    }
}

bool IsFileExistsStatus(int status) {
    return status == StatusFromSystemError(EEXIST);
}

} // namespace platform
