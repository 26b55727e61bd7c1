#pragma once

#include "platform/FolderLock.h"

#include <string>

namespace conversion {

// The message of a run (or check) in a folder where another process runs.
inline constexpr const char* kFolderInUse =
    "%s is being converted by another run; nothing was changed";

// The message of a folder whose lock against a second run cannot be had for
// another reason (the folder or its lock file refused); the refusal's text
// and kNothingChanged follow it.
inline constexpr const char* kFolderNotLocked = "%s could not be locked against a second run: ";
inline constexpr const char* kNothingChanged = "; nothing was changed";
// Comes before the refusal's text where it was the lock file's, followed by
// the lock file's name.
inline constexpr const char* kLockFileRefused = "its lock file ";

// Takes `lock` on `folder` before a run changes anything. A second run in a
// folder says so at once (FileFailure kFolderInUse) rather than breaking the
// other's leases; a lock refused for another reason fails with
// kFolderNotLocked and the refusal's text.
void LockFolder(platform::FolderLock& lock, const std::string& folder);

// The check's side: fails as LockFolder does while a run holds the lock, and
// holds nothing itself.
void RefuseWhileConverted(const std::string& folder);

} // namespace conversion
