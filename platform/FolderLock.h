#pragma once

#include <cstdint>
#include <string>

namespace platform {

// An advisory lock on a folder, between the processes that convert in it: a
// second run in a folder where one is going on would break the first one's
// leases and each would fail. Held from Take until the lock is destroyed (or
// the process ends, which the system notices). Never waits.
//
// Only a process that may change the folder (create, rename and delete files
// in it) takes or heeds the lock, so nobody who may only read the folder can
// keep a run from starting. On POSIX it is a lock on the file kLockFileName
// in the folder, which the run makes and opens for writing only and which
// only those who may write the folder can open at all; the run deletes it
// again. On Windows it is a named mutex of the session.
class FolderLock {
public:
    static constexpr const char* kLockFileName = ".razidediz-lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on `folder` for a run. Returns 0 and sets `busy` when
    // another run holds it; 0 without holding anything where this process
    // may not change the folder (it changes nothing there) or the file
    // system keeps no locks (NFS without them); otherwise the status of the
    // refusal (of the folder, or of its lock file, which sets
    // `lockFileRefused` where given: a file of that name that a run never
    // leaves, such as a link, a folder or one this user may not open).
    int Take(const std::string& folder, bool& busy, bool* lockFileRefused = nullptr);

    // A check's look, which holds and creates nothing, so that checks never
    // keep a run from starting: sets `busy` when a run holds the lock. The
    // same answers as Take otherwise, so a check fails where its run would.
    static int LookForRun(const std::string& folder, bool& busy, bool* lockFileRefused = nullptr);

private:
    std::intptr_t m_handle = -1;
    std::intptr_t m_folder = -1; // POSIX: the folder that holds the lock file
};

} // namespace platform
