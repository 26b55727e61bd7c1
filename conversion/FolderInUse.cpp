#include "conversion/FolderInUse.h"

#include "platform/FileFailure.h"
#include "platform/IoError.h"

namespace conversion {

namespace {

void ThrowIfRefused(int status, bool busy, bool lockFileRefused, const std::string& folder) {
    if (status != 0) {
        // A lock file that refuses is one that no run leaves (another user's,
        // a link, a folder): the user is told which file it is.
        const std::string refused = lockFileRefused ? std::string(kLockFileRefused) +
                                                          platform::FolderLock::kLockFileName + ": "
                                                    : std::string();
        throw platform::FileFailure(std::string(kFolderNotLocked) + refused +
                                        platform::IoError(status).what() + kNothingChanged,
                                    folder);
    }
    if (busy) {
        throw platform::FileFailure(kFolderInUse, folder);
    }
}

} // namespace

void LockFolder(platform::FolderLock& lock, const std::string& folder) {
    bool busy = false;
    bool lockFileRefused = false;
    const int status = lock.Take(folder, busy, &lockFileRefused);
    ThrowIfRefused(status, busy, lockFileRefused, folder);
}

void RefuseWhileConverted(const std::string& folder) {
    bool busy = false;
    bool lockFileRefused = false;
    const int status = platform::FolderLock::LookForRun(folder, busy, &lockFileRefused);
    ThrowIfRefused(status, busy, lockFileRefused, folder);
}

} // namespace conversion
