#pragma once

// The `chattr` flags (FS_IOC_GETFLAGS) of files and folders on Linux: what a
// folder keeps, and what a copy takes from the file it replaces.

#include <cerrno>
#include <linux/fs.h>
#include <sys/ioctl.h>

namespace platform {

// Whether the folder open on `fd` keeps every file made in it (`chattr +a`
// or `+i`): such a file could never be renamed or deleted again. A file
// system without such flags keeps none.
inline bool FolderKeepsFiles(int fd) {
    int flags = 0; // an int to the kernel, whatever the request's type says
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// Whether files beside the folder open on `fd` may have flags: the folder's
// file system answers for its flags (a refusal other than "no such request"
// counts as a yes).
inline bool HoldsFileFlags(int fd) {
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ||
           !(errno == ENOTTY || errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOTSUP);
}

// Gives `to` the kept flags of `from`; whether it has them now. A file system
// without flags has none to keep.
bool CopyFileFlags(int from, int to);

} // namespace platform
