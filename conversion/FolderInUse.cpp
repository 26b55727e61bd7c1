#include "conversion/FolderInUse.h"

#include "conversion/FileFailure.h"
#include "conversion/IoError.h"

namespace conversion {

namespace {

void ThrowIfRefused(int status, bool busy, const std::string& folder) {
    if (status != 0) {
        throw FileFailure(std::string(kFolderNotLocked) + IoError(status).what() + kNothingChanged,
                          folder);
    }
    if (busy) {
        throw FileFailure(kFolderInUse, folder);
    }
}

} // namespace

void LockFolder(platform::FolderLock& lock, const std::string& folder) {
    bool busy = false;
    const int status = lock.Take(folder, busy);
    ThrowIfRefused(status, busy, folder);
}

void RefuseWhileConverted(const std::string& folder) {
    bool busy = false;
    const int status = platform::FolderLock::LookForRun(folder, busy);
    ThrowIfRefused(status, busy, folder);
}

} // namespace conversion
