#include "platform/FolderLock.h"

#include "platform/ErrorStatus.h"
#include "platform/FileFlagsPosix.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// How often a run opens the lock file anew when the one it locked was
// deleted meanwhile (by the run that held it, as it ended) before it finds
// the folder busy.
constexpr int kAttempts = 8;

template <typename Call> int Retried(Call call) {
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// A descriptor closed with its scope unless released.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Whether this process may change the folder open on `folder`: create,
// rename and delete files in it. One that may not writes nothing there (not
// even a scratch file), so its run needs no lock and its check no look.
int MayChange(int folder, bool& may) {
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        if (errno != EACCES && errno != EROFS && errno != EPERM) {
            return StatusFromSystemError(errno);
        }
        may = false;
        return 0;
    }
    // A folder that keeps every file made in it would keep the lock file too.
    may = !FolderKeepsFiles(folder);
    return 0;
}

// Linux's form of an access ACL as an extended attribute: a 4-byte version,
// then 8-byte entries of a tag, permissions and an id, little-endian.
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr std::size_t kAclHeader = 4;
constexpr std::size_t kAclEntry = 8;
constexpr std::uint16_t kAclUserObj = 0x01;
constexpr std::uint16_t kAclGroupObj = 0x04;
constexpr std::uint16_t kAclMask = 0x10;
constexpr std::uint16_t kAclOther = 0x20;
constexpr std::uint16_t kAclWrite = 2;

std::uint16_t Little16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void SetLittle16(unsigned char* bytes, std::uint16_t value) {
    bytes[0] = static_cast<unsigned char>(value & 0xFF);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

// Where the folder has an access ACL, the lock file gets it with writing
// alone, granted to each entry whose users may write the folder: a user
// that only an ACL entry lets write the folder can then take the lock (and
// take over one that a killed run left) as the folder's group can. Left as
// the mode makes it where the folder has none or the lock file takes none.
void GiveFolderAcl(int lockFile, int folder, bool folderGroup) {
    const ssize_t size = ::fgetxattr(folder, kAccessAcl, nullptr, 0);
    if (size <= static_cast<ssize_t>(kAclHeader)) {
        // Nor entries that a default ACL of the folder gave it at its making.
        ::fremovexattr(lockFile, kAccessAcl);
        return;
    }
    std::vector<unsigned char> acl(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(folder, kAccessAcl, acl.data(), acl.size());
    if (got != size || (acl.size() - kAclHeader) % kAclEntry != 0) {
        return;
    }
    std::uint16_t mask = 0x7;
    for (std::size_t at = kAclHeader; at < acl.size(); at += kAclEntry) {
        if (Little16(&acl[at]) == kAclMask) {
            mask = Little16(&acl[at + 2]);
        }
    }
    bool maskedWriter = false;
    for (std::size_t at = kAclHeader; at < acl.size(); at += kAclEntry) {
        const std::uint16_t tag = Little16(&acl[at]);
        const std::uint16_t perm = Little16(&acl[at + 2]);
        bool writes = (perm & kAclWrite) != 0;
        if (tag == kAclUserObj) {
            writes = true; // the lock file's owner, who may write the folder
        } else if (tag == kAclGroupObj) {
            writes = folderGroup && writes && (mask & kAclWrite) != 0;
        } else if (tag != kAclOther && tag != kAclMask) {
            writes = writes && (mask & kAclWrite) != 0; // a named user or group
        }
        if (tag != kAclUserObj && tag != kAclOther && tag != kAclMask) {
            maskedWriter = maskedWriter || writes;
        }
        SetLittle16(&acl[at + 2], writes ? kAclWrite : 0);
    }
    for (std::size_t at = kAclHeader; at < acl.size(); at += kAclEntry) {
        if (Little16(&acl[at]) == kAclMask) {
            SetLittle16(&acl[at + 2], maskedWriter ? kAclWrite : 0);
        }
    }
    ::fsetxattr(lockFile, kAccessAcl, acl.data(), acl.size(), 0); // else: as the mode says
}

// A lock file as the run makes it: writing and never reading for each class
// of users that may write the folder (its owner, its group, the others), so
// that nobody else can open it at all. Its owner and group are the folder's
// where this process may give them (root; a member of the folder's group).
void GiveFolderAccess(int lockFile, int folderFd, const struct stat& folder) {
    const bool folderGroup =
        ::fchown(lockFile, ::geteuid() == 0 ? folder.st_uid : static_cast<uid_t>(-1),
                 folder.st_gid) == 0;
    mode_t mode = S_IWUSR;
    if (folderGroup && (folder.st_mode & S_IWGRP) != 0) {
        mode |= S_IWGRP;
    }
    if ((folder.st_mode & S_IWOTH) != 0) {
        mode |= S_IWOTH;
    }
    ::fchmod(lockFile, mode); // without it, only its maker may lock it
    GiveFolderAcl(lockFile, folderFd, folderGroup);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name kLockFileName in `folder` still holds the file open on
// `lockFile`.
bool StillNamed(int folder, int lockFile) {
    struct stat named {};
    struct stat held {};
    return ::fstatat(folder, FolderLock::kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(lockFile, &held) == 0 && SameFile(named, held);
}

bool NoLocksHere(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// Takes the lock (`hold`) or looks whether a run holds it. Returns the
// folder and lock file held in `folderHeld`, `lockHeld`; a refusal of the
// lock file rather than of the folder sets `lockFileRefused`.
int Acquire(const std::string& folder, bool hold, bool& busy, int& folderHeld, int& lockHeld,
            bool& lockFileRefused) {
    busy = false;
    lockFileRefused = false;
    Descriptor opened(
        Retried([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (opened.Get() < 0) {
        return StatusFromSystemError(errno);
    }
    const int at = opened.Get();
    bool may = true;
    if (const int status = MayChange(at, may); status != 0 || !may) {
        return status;
    }
    struct stat folderStatus {};
    if (::fstat(at, &folderStatus) != 0) {
        return StatusFromSystemError(errno);
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Opened for writing, which no lock file grants to anyone who may
        // not write the folder; never through a link, never waiting on a FIFO.
        constexpr int kOpen = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = Retried([&] { return ::openat(at, FolderLock::kLockFileName, kOpen); });
        bool created = false;
        if (fd < 0 && errno == ENOENT) {
            if (!hold) {
                return 0; // no run has begun here
            }
            fd = Retried([&] {
                return ::openat(at, FolderLock::kLockFileName, kOpen | O_CREAT | O_EXCL, S_IWUSR);
            });
            if (fd < 0 && errno == EEXIST) {
                continue; // another run made it meanwhile
            }
            if (fd >= 0) {
                GiveFolderAccess(fd, at, folderStatus);
                created = true;
            }
        }
        lockFileRefused = true; // until the lock file proves to be one
        if (fd < 0) {
            return StatusFromSystemError(errno);
        }
        Descriptor lock(fd);
        struct stat lockStatus {};
        if (::fstat(lock.Get(), &lockStatus) != 0) {
            return StatusFromSystemError(errno);
        }
        if (!S_ISREG(lockStatus.st_mode)) {
            return StatusFromSystemError(EPERM); // a FIFO with a reader, a device
        }
        // A run makes it with one name. Another is someone's file (a log,
        // whose lease this open for writing would refuse), put here by a
        // link: it is left alone.
        if (lockStatus.st_nlink > 1) {
            return StatusFromSystemError(EMLINK);
        }
        lockFileRefused = false;
        // An open file description's lock: tied to this open of the file, so
        // that it holds against the same program in another process and
        // ends with this process; a write lock, which only a descriptor open
        // for writing can take.
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        if (hold && Retried([&] { return ::fcntl(lock.Get(), F_OFD_SETLK, &range); }) == 0) {
            // The run that held the file may have deleted it as it ended,
            // after this open: then this lock keeps nobody out.
            if (StillNamed(at, lock.Get())) {
                folderHeld = opened.Release();
                lockHeld = lock.Release();
                return 0;
            }
            continue;
        }
        if (!hold || errno == EAGAIN || errno == EACCES) {
            // Who holds it: a run holds a write lock, which takes a
            // descriptor open for writing. A read lock is a reader's (where
            // the file system gives every file the same permissions, as FAT
            // does), and keeps no run out: runs that meet it go on, as where
            // there are no locks.
            range.l_type = F_WRLCK;
            if (::fcntl(lock.Get(), F_OFD_GETLK, &range) != 0) {
                return NoLocksHere(errno) ? 0 : StatusFromSystemError(errno);
            }
            if (hold && range.l_type == F_UNLCK) {
                continue; // let go since this run tried: tried again
            }
            busy = range.l_type == F_WRLCK;
            return 0;
        }
        const int error = errno;
        if (created) {
            ::unlinkat(at, FolderLock::kLockFileName, 0);
        }
        // A file system without locks (NFS mounted without them) is
        // converted as before.
        return NoLocksHere(error) ? 0 : StatusFromSystemError(error);
    }
    busy = true; // another run keeps making and deleting it
    return 0;
}

// Acquire, telling a refusal of the lock file where the caller asks.
int AcquireTold(const std::string& folder, bool hold, bool& busy, int& folderHeld, int& lockHeld,
                bool* lockFileRefused) {
    bool refused = false;
    const int status = Acquire(folder, hold, busy, folderHeld, lockHeld, refused);
    if (lockFileRefused != nullptr) {
        *lockFileRefused = refused;
    }
    return status;
}

} // namespace

FolderLock::~FolderLock() {
    if (m_handle >= 0) {
        const int folder = static_cast<int>(m_folder);
        const int lock = static_cast<int>(m_handle);
        // Deleted while still locked, so that no later run locks the old file.
        // Only a file as runs leave it, empty (one that a killed run left
        // too): nothing of anyone's is lost with it.
        struct stat held {};
        if (StillNamed(folder, lock) && ::fstat(lock, &held) == 0 && held.st_size == 0) {
            ::unlinkat(folder, kLockFileName, 0); // a sticky folder may refuse: it stays
        }
        ::close(lock); // releases the lock
        ::close(folder);
    }
}

int FolderLock::Take(const std::string& folder, bool& busy, bool* lockFileRefused) {
    int folderHeld = -1;
    int lockHeld = -1;
    const int status = AcquireTold(folder, true, busy, folderHeld, lockHeld, lockFileRefused);
    m_folder = folderHeld;
    m_handle = lockHeld;
    return status;
}

int FolderLock::LookForRun(const std::string& folder, bool& busy, bool* lockFileRefused) {
    int folderHeld = -1;
    int lockHeld = -1;
    return AcquireTold(folder, false, busy, folderHeld, lockHeld, lockFileRefused);
}

} // namespace platform
