#pragma once

#include "platform/FolderLock.h"

#include <string>

namespace conversion {

// The message of a run (or check) in a folder where another process runs.
inline constexpr const char* kFolderInUse =
    "%s is being converted by another run; nothing was changed";

// Takes `lock` on `folder` before a run changes anything: `exclusive` for the
// run, shared for its check mode. A second run in a folder says so at once
// (FileFailure kFolderInUse) rather than breaking the other's leases; a
// folder that cannot be opened fails with IoError.
void LockFolder(platform::FolderLock& lock, const std::string& folder, bool exclusive);

} // namespace conversion
