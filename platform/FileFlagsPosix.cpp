#include "platform/FileFlagsPosix.h"

namespace platform {

namespace {

// The flags that `chattr` gives a file and that a file keeps for its owner:
// no access times (A), no dump (d), synchronous writes (S), compression (c,
// m), undeletion and secure deletion (u, s), no copy on write (C), no tail
// merging (t), data journaling (j). Append-only and immutable files are
// never replaced: their write test fails.
constexpr int kKeptFileFlags = FS_NOATIME_FL | FS_NODUMP_FL | FS_SYNC_FL | FS_COMPR_FL |
                               FS_NOCOMP_FL | FS_UNRM_FL | FS_SECRM_FL | FS_NOCOW_FL |
                               FS_NOTAIL_FL | FS_JOURNAL_DATA_FL;

// The `chattr` flags of the file or folder open on `fd`; false where its file
// system has none. They are an int to the kernel, whatever the request's type
// says.
bool FileFlagsOf(int fd, int& flags) {
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
}

} // namespace

bool CopyFileFlags(int from, int to) {
    int source = 0;
    if (!FileFlagsOf(from, source)) {
        return true;
    }
    int target = 0;
    if (!FileFlagsOf(to, target)) {
        return (source & kKeptFileFlags) == 0;
    }
    if ((source & kKeptFileFlags) == (target & kKeptFileFlags)) {
        return true;
    }
    int wanted = (target & ~kKeptFileFlags) | (source & kKeptFileFlags);
    return ::ioctl(to, FS_IOC_SETFLAGS, &wanted) == 0;
}

} // namespace platform
