#pragma once

#include <cstdint>
#include <string>

namespace platform {

// An advisory lock on a folder, between the processes that convert in it: a
// second run in a folder where one is going on would break the first one's
// leases and each would fail. Held from Take until the lock is destroyed (or
// the process ends, which the system notices). Never waits.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on `folder`: `exclusive` for a run, shared (several at
    // once, none with a run) for a check. Returns 0 and sets `busy` when
    // another process holds it in a way that excludes this one; 0 without
    // holding anything where the file system keeps no such locks (NFS); the
    // status of the refusal when the folder cannot be opened.
    int Take(const std::string& folder, bool exclusive, bool& busy);

private:
    std::intptr_t m_handle = -1;
};

} // namespace platform
