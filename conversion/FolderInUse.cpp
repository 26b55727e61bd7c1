/*
 * Turns a busy folder lock into a FileFailure that names the folder; a refused call raises IoError
 * first.
 */
#include "conversion/FolderInUse.h"

#include "conversion/FileFailure.h"
#include "conversion/IoError.h"

namespace conversion {

void LockFolder(platform::FolderLock& lock, const std::string& folder, bool exclusive) {
    bool busy = false;
    ThrowIfFailed(lock.Take(folder, exclusive, busy));
    if (busy) {
        throw FileFailure(kFolderInUse, folder);
    }
}

} // namespace conversion
