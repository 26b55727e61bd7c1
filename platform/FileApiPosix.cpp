#include "platform/ErrorStatus.h"
#include "platform/ExtendedAttributesPosix.h"
#include "platform/FileApi.h"
#include "platform/FileFlagsPosix.h"
#include "platform/LeaseBreaksPosix.h"
#include "platform/OpenWritersPosix.h"
#include "platform/SideBySidePosix.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

int ToFd(FileHandle handle) {
    return static_cast<int>(handle);
}

// Whether a file system of the type `type` (statfs) lives in memory: tmpfs
// and ramfs, whose fsync does nothing.
bool KeptInMemory(decltype(statfs::f_type) type) {
    constexpr decltype(type) kTmpfs = 0x01021994;
    constexpr decltype(type) kRamfs = static_cast<decltype(type)>(0x858458f6);
    return type == kTmpfs || type == kRamfs;
}

// Makes a system call again for as long as a signal interrupts it (-1 with
// EINTR): the result of the call that was not interrupted.
template <typename Call> auto UntilNotInterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

// Retries a call that the system interrupted; the status of its outcome.
template <typename Call> int Retried(Call call) {
    return UntilNotInterrupted(call) == 0 ? 0 : LastSystemStatus();
}

// Retries an open that the system interrupted; `handle` takes the descriptor
// it returns.
template <typename Call> int RetriedOpen(Call open, FileHandle& handle) {
    const int fd = UntilNotInterrupted(open);
    if (fd < 0) {
        return LastSystemStatus();
    }
    handle = fd;
    return 0;
}

// Opens without ever blocking at open time (a FIFO without a writer would),
// without acquiring a controlling terminal, and not inherited by children.
// The handle stays non-blocking, which changes nothing for a regular file.
int OpenDescriptor(const std::string& path, int flags, FileHandle& handle) {
    return RetriedOpen(
        [&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666); },
        handle);
}

// As OpenDescriptor, but with blocking reads and writes restored, for the
// devices and pipes that a channel may be asked to write.
int OpenBlocking(const std::string& path, int flags, FileHandle& handle) {
    if (const int status = OpenDescriptor(path, flags, handle)) {
        return status;
    }
    const int fd = ToFd(handle);
    const int current = ::fcntl(fd, F_GETFL);
    if (current < 0 || ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK) < 0) {
        const int status = LastSystemStatus();
        ::close(fd);
        return status;
    }
    return 0;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void Fill(const struct stat& info, FileStatus& status) {
    if (S_ISREG(info.st_mode)) {
        status.kind = FileKind::Regular;
    } else if (S_ISDIR(info.st_mode)) {
        status.kind = FileKind::Directory;
    } else {
        status.kind = FileKind::Other;
    }
    status.isSymbolicLink = S_ISLNK(info.st_mode);
    status.permissions = static_cast<std::uint32_t>(info.st_mode & 07777);
    status.owner = info.st_uid;
    status.group = info.st_gid;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    status.linkCount = info.st_nlink;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.modified = std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    status.changed = std::int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
}

// Refusals of a file system that holds no owner or permission bits at all:
// nothing of the kind to keep.
bool HoldsNone(int error) {
    return error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// Opens `name` in the folder without following a link there and without
// blocking; not inherited by children.
int OpenAt(FileHandle folder, const std::string& name, int flags, FileHandle& handle,
           mode_t mode = 0) {
    return RetriedOpen(
        [&] {
            return ::openat(ToFd(folder), name.c_str(),
                            flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
        },
        handle);
}

// A new file takes the folder's default access control list, which may name
// other users: it goes, so that nobody else may read the file. On failure the
// file is released and deleted (`name` null: it has none).
int MadePrivate(FileHandle handle, int folder, const char* name) {
    const int fd = ToFd(handle);
    if (::fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA &&
        !AttributeLeftOut(errno) && errno != ENOSYS) {
        const int status = LastSystemStatus();
        ::close(fd);
        if (name != nullptr) {
            ::unlinkat(folder, name, 0);
        }
        return status;
    }
    return 0;
}

std::uint16_t AttributesOf(mode_t permissions) {
    return (permissions & S_IWUSR) != 0 ? 0 : kAttributeReadOnly;
}

mode_t WithAttributes(const struct stat& info, std::uint16_t attributes) {
    const mode_t mode = info.st_mode & 07777;
    return (attributes & kAttributeReadOnly) != 0 ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
}

class PosixFileApi final : public FileApi {
public:
    int OpenRead(const std::string& path, FileHandle& handle) override {
        return OpenDescriptor(path, O_RDONLY, handle);
    }

    int OpenWrite(const std::string& path, FileHandle& handle) override {
        return OpenBlocking(path, O_WRONLY | O_CREAT | O_TRUNC, handle);
    }

    int CreateNew(const std::string& path, FileHandle& handle) override {
        if (const int status = RetriedOpen(
                [&] {
                    return ::open(path.c_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                  0600);
                },
                handle)) {
            return status;
        }
        return MadePrivate(handle, AT_FDCWD, path.c_str());
    }

    int ProbeWrite(const std::string& path) override {
        const bool folder = IsFolder(path);
        if (::faccessat(AT_FDCWD, path.c_str(), folder ? (W_OK | X_OK) : W_OK, AT_EACCESS) != 0) {
            return LastSystemStatus();
        }
        // An append-only file passes the look at its permissions, yet no open
        // for writing without O_APPEND is granted.
        struct statx info {};
        if (!folder && ::statx(AT_FDCWD, path.c_str(), 0, 0, &info) == 0 &&
            (info.stx_attributes & info.stx_attributes_mask & STATX_ATTR_APPEND) != 0) {
            return StatusFromSystemError(EPERM);
        }
        return 0;
    }

    int ProbeSetAttributes(const std::string& path) override {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return LastSystemStatus();
        }
        const uid_t self = ::geteuid();
        if (self != 0 && self != info.st_uid) {
            return StatusFromSystemError(EPERM);
        }
        struct statvfs system {};
        if (::statvfs(path.c_str(), &system) != 0) {
            return LastSystemStatus();
        }
        return (system.f_flag & ST_RDONLY) != 0 ? StatusFromSystemError(EROFS) : 0;
    }

    int GetFileType(FileHandle handle, FileType& type) override {
        struct stat info {};
        if (::fstat(ToFd(handle), &info) != 0) {
            return LastSystemStatus();
        }
        if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode)) {
            type = FileType::Disk;
        } else if (S_ISCHR(info.st_mode)) {
            type = FileType::CharDevice;
        } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
            type = FileType::Pipe;
        } else {
            type = FileType::Unknown;
        }
        return 0;
    }

    int Read(FileHandle handle, void* buffer, std::size_t size, std::size_t& done) override {
        const ssize_t got = UntilNotInterrupted([&] { return ::read(ToFd(handle), buffer, size); });
        if (got < 0) {
            return LastSystemStatus();
        }
        done = static_cast<std::size_t>(got);
        return 0;
    }

    int Write(FileHandle handle, const void* data, std::size_t size) override {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t put =
                UntilNotInterrupted([&] { return ::write(ToFd(handle), bytes, size); });
            if (put < 0) {
                return LastSystemStatus();
            }
            if (put == 0) {
                // No progress and no error: report it rather than spin.
                return DeviceErrorStatus();
            }
            bytes += put;
            size -= static_cast<std::size_t>(put);
        }
        return 0;
    }

    int Seek(FileHandle handle, std::uint64_t offset) override {
        return ::lseek(ToFd(handle), static_cast<off_t>(offset), SEEK_SET) < 0 ? LastSystemStatus()
                                                                               : 0;
    }

    int Truncate(FileHandle handle, std::uint64_t size) override {
        return Retried([&] { return ::ftruncate(ToFd(handle), static_cast<off_t>(size)); });
    }

    int OpenFolder(const std::string& path, FileHandle& handle) override {
        return RetriedOpen([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); },
                           handle);
    }

    int SyncFileSystem(FileHandle folder) override {
        return Retried([fd = ToFd(folder)] { return ::syncfs(fd); });
    }

    // Every file's write-back is started before the first wait, so that the
    // device takes them together. The fsyncs then wait side by side: ext4 and
    // xfs commit their journal once for all the fsyncs waiting at that moment,
    // where one after another each would wait for a commit of its own. A
    // refused start changes nothing but the speed, and the fsync reports the
    // file's state.
    int FlushFiles(std::span<const FileHandle> handles,
                   const std::function<void()>& between) override {
        for (const FileHandle handle : handles) {
            static_cast<void>(::sync_file_range(ToFd(handle), 0, 0, SYNC_FILE_RANGE_WRITE));
            if (between) {
                between();
            }
        }
        return SideBySide(
            handles.size(),
            [&](std::size_t k) { return Retried([fd = ToFd(handles[k])] { return ::fsync(fd); }); },
            between);
    }

    int CloseFiles(std::span<const FileHandle> handles,
                   const std::function<void()>& between) override {
        return SideBySide(
            handles.size(), [&](std::size_t k) { return Close(handles[k]); }, between);
    }

    int RemovalAllowedIn(FileHandle folder, bool& allowed) override {
        allowed = !FolderKeepsFiles(ToFd(folder));
        return 0;
    }

    int ListAt(FileHandle folder, const std::string& start,
               std::vector<std::string>& names) override {
        // A descriptor of its own, which the listing then owns and closes.
        const int fd = ::openat(ToFd(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return LastSystemStatus();
        }
        DIR* const listing = ::fdopendir(fd);
        if (listing == nullptr) {
            const int status = LastSystemStatus();
            ::close(fd);
            return status;
        }
        names.clear();
        errno = 0;
        while (const dirent* entry = ::readdir(listing)) {
            if (std::string_view(entry->d_name).starts_with(start)) {
                names.emplace_back(entry->d_name);
            }
        }
        const int status = errno != 0 ? LastSystemStatus() : 0;
        ::closedir(listing);
        return status;
    }

    int FileSystemOf(FileHandle folder, FolderFileSystem& fileSystem) override {
        struct statfs system {};
        struct stat info {};
        if (::fstatfs(ToFd(folder), &system) != 0 || ::fstat(ToFd(folder), &info) != 0) {
            return LastSystemStatus();
        }
        fileSystem.device = static_cast<std::uint64_t>(info.st_dev);
        // Through FUSE the daemon tells: ntfs-3g gives a folder Windows
        // attributes too, and one that keeps no extended attribute at all
        // (exFAT, FAT) refuses to be asked.
        fileSystem.windowsAttributes =
            MayHoldWindowsAttributes(system.f_type) &&
            !(::fgetxattr(ToFd(folder), kNtfsAttributes, nullptr, 0) < 0 &&
              (errno == EOPNOTSUPP || errno == ENOTSUP));
        fileSystem.durable = !KeptInMemory(system.f_type);
        fileSystem.fileFlags = HoldsFileFlags(ToFd(folder));
        // A folder without a default ACL (or on a file system without ACLs)
        // gives new files none.
        fileSystem.defaultAcl =
            !(::fgetxattr(ToFd(folder), "system.posix_acl_default", nullptr, 0) < 0 &&
              (errno == ENODATA || errno == EOPNOTSUPP || errno == ENOTSUP));
        return 0;
    }

    int SyncFolder(FileHandle folder) override {
        return Retried([fd = ToFd(folder)] { return ::fsync(fd); });
    }

    int SyncToDisk(FileHandle handle) override {
        return Retried([fd = ToFd(handle)] { return ::fsync(fd); });
    }

    int Close(FileHandle handle) override {
        // On Linux the descriptor is released even when close reports EINTR,
        // so it must not be closed again (it may already be reused).
        if (::close(ToFd(handle)) != 0 && errno != EINTR) {
            return LastSystemStatus();
        }
        return 0;
    }

    int StatusOf(FileHandle handle, FileStatus& status) override {
        struct stat info {};
        if (::fstat(ToFd(handle), &info) != 0) {
            return LastSystemStatus();
        }
        Fill(info, status);
        return 0;
    }

    int AdoptOwnerAndPermissions(FileHandle handle, const FileStatus& like,
                                 const FileStatus& current) override {
        const int fd = ToFd(handle);
        const auto owner = static_cast<uid_t>(like.owner);
        const auto group = static_cast<gid_t>(like.group);
        const auto mode = static_cast<mode_t>(like.permissions & 07777);
        const bool ownersDiffer = current.owner != like.owner || current.group != like.group;
        // Only the owner of a file or the superuser may give it away; a member
        // of the group may still hand over the group. A file system that
        // holds no owner (a FAT stick through FUSE) has none to keep.
        if (ownersDiffer && ::fchown(fd, owner, group) != 0 && !HoldsNone(errno)) {
            if (errno != EPERM) {
                return LastSystemStatus();
            }
            if (::fchown(fd, static_cast<uid_t>(-1), group) != 0 && errno != EPERM &&
                !HoldsNone(errno)) {
                return LastSystemStatus();
            }
        }
        // After fchown, which clears the set-user-ID and set-group-ID bits.
        if ((ownersDiffer || (current.permissions & 07777) != mode) && ::fchmod(fd, mode) != 0 &&
            !HoldsNone(errno)) {
            // Refused where the file system gives every file the same bits
            // (FAT mounted without them): what the copy has is then kept.
            const int status = LastSystemStatus();
            struct stat info {};
            if (errno != EPERM || ::fstat(fd, &info) != 0 || (info.st_mode & 07777) != mode) {
                return status;
            }
        }
        return 0;
    }

    int ResolvePath(const std::string& path, std::string& resolved) override {
        // realpath with a null buffer allocates as much as the path needs, so
        // no length limit applies here.
        std::unique_ptr<char, decltype(&std::free)> result(::realpath(path.c_str(), nullptr),
                                                           &std::free);
        if (!result) {
            return LastSystemStatus();
        }
        resolved = result.get();
        return 0;
    }

    int LookAtWriters(OpenWriters& found) override { return LookAtWritersInProc(found); }
    int HeldForWriting(const OpenWriters& found, const FileStatus& identity, bool& held) override {
        return HeldForWritingInProc(found, identity, held);
    }

    std::uint64_t ProcessUser() override { return ::geteuid(); }

    int TakeReadLease(FileHandle handle, bool& taken) override {
        return TakeLease(ToFd(handle), F_RDLCK, taken);
    }

    int ReadLeaseHeld(FileHandle handle, bool& held) override {
        return LeaseIs(ToFd(handle), F_RDLCK, held);
    }

    int TakeWriteLease(FileHandle handle, bool& taken) override {
        return TakeLease(ToFd(handle), F_WRLCK, taken);
    }

    int WriteLeaseHeld(FileHandle handle, bool& held) override {
        return LeaseIs(ToFd(handle), F_WRLCK, held);
    }

    int ReleaseLease(FileHandle handle) override {
        // Without a lease there is nothing to give up: no failure.
        if (::fcntl(ToFd(handle), F_SETLEASE, F_UNLCK) != 0 && errno != EAGAIN && errno != EINVAL &&
            errno != EACCES) {
            return LastSystemStatus();
        }
        return 0;
    }

    void DeferLeaseBreak(FileHandle handle) override {
        DeferBreakOf(handle == 0 ? -1 : ToFd(handle));
    }

    std::uint64_t LeaseBreaks() override { return CountedLeaseBreaks(); }

    int StatusAt(FileHandle folder, const std::string& name, FileStatus& status) override {
        struct stat info {};
        if (::fstatat(ToFd(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return LastSystemStatus();
        }
        Fill(info, status);
        return 0;
    }

    int OpenReadAt(FileHandle folder, const std::string& name, FileHandle& handle) override {
        return OpenAt(folder, name, O_RDONLY, handle);
    }

    int OpenWriteExistingAt(FileHandle folder, const std::string& name,
                            FileHandle& handle) override {
        return OpenAt(folder, name, O_WRONLY, handle);
    }

    int AppendOnly(FileHandle handle) override {
        const int fd = ToFd(handle);
        const int flags = ::fcntl(fd, F_GETFL);
        return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_APPEND) == 0 ? 0 : LastSystemStatus();
    }

    int CreateNewAt(FileHandle folder, const std::string& name, FileHandle& handle) override {
        // A file that O_EXCL creates is a regular file, which O_NONBLOCK
        // leaves blocking: nothing to restore.
        if (const int status = OpenAt(folder, name, O_RDWR | O_CREAT | O_EXCL, handle, 0600)) {
            return status;
        }
        return MadePrivate(handle, ToFd(folder), name.c_str());
    }

    int CreateUnnamedAt(FileHandle folder, FileHandle& handle, bool defaultAcl,
                        std::uint32_t permissions) override {
        // Only the permission bits: the others are for AdoptOwnerAndPermissions
        // to give once the owner is.
        const mode_t mode = defaultAcl ? 0600 : static_cast<mode_t>(permissions & 0777);
        const int status = OpenAt(folder, ".", O_RDWR | O_TMPFILE, handle, mode);
        // A kernel that predates O_TMPFILE takes it for an open of the folder.
        if (status == StatusFromSystemError(EISDIR)) {
            return StatusFromSystemError(EOPNOTSUPP);
        }
        if (status != 0 || !defaultAcl) {
            return status;
        }
        return MadePrivate(handle, ToFd(folder), nullptr);
    }

    int LinkAt(FileHandle handle, FileHandle folder, const std::string& name) override {
        // Through the handle itself a privileged user may name a file made by
        // O_TMPFILE, and since Linux 6.10 so may the user who made it: that
        // costs a fraction of the walk through /proc, where any user may.
        // The system's refusal (ENOENT) stands for the process.
        static std::atomic<bool> byHandle{true};
        if (byHandle.load(std::memory_order_relaxed)) {
            if (::linkat(ToFd(handle), "", ToFd(folder), name.c_str(), AT_EMPTY_PATH) == 0) {
                return 0;
            }
            if (errno != ENOENT) {
                return LastSystemStatus();
            }
            byHandle.store(false, std::memory_order_relaxed);
        }
        const std::string self = "/proc/self/fd/" + std::to_string(ToFd(handle));
        if (::linkat(AT_FDCWD, self.c_str(), ToFd(folder), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno == ENOENT && // no /proc
            ::linkat(ToFd(handle), "", ToFd(folder), name.c_str(), AT_EMPTY_PATH) == 0) {
            return 0;
        }
        return LastSystemStatus();
    }

    int RenameAt(FileHandle folder, const std::string& from, const std::string& to) override {
        return ::renameat(ToFd(folder), from.c_str(), ToFd(folder), to.c_str()) == 0
                   ? 0
                   : LastSystemStatus();
    }

    int ExchangeAt(FileHandle folder, const std::string& a, const std::string& b) override {
        return ::renameat2(ToFd(folder), a.c_str(), ToFd(folder), b.c_str(), RENAME_EXCHANGE) == 0
                   ? 0
                   : LastSystemStatus();
    }

    int DeleteAt(FileHandle folder, const std::string& name) override {
        return ::unlinkat(ToFd(folder), name.c_str(), 0) == 0 ? 0 : LastSystemStatus();
    }

    // On ntfs-3g the file's Windows read-only attribute counts as well.
    int GetAttributesOf(FileHandle handle, const FileStatus& status, std::uint16_t& attributes,
                        bool windowsAttributes) override {
        attributes = AttributesOf(static_cast<mode_t>(status.permissions));
        std::uint32_t ntfs = 0;
        if (windowsAttributes && NtfsAttributesOf(ToFd(handle), ntfs) &&
            (ntfs & kNtfsReadOnly) != 0) {
            attributes |= kAttributeReadOnly;
        }
        return 0;
    }

    int SetAttributesOf(FileHandle handle, std::uint16_t attributes) override {
        const int fd = ToFd(handle);
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            return LastSystemStatus();
        }
        if (::fchmod(fd, WithAttributes(info, attributes)) != 0) {
            return LastSystemStatus();
        }
        std::uint32_t ntfs = 0;
        if (NtfsAttributesOf(fd, ntfs)) {
            ntfs = (attributes & kAttributeReadOnly) != 0 ? (ntfs | kNtfsReadOnly)
                                                          : (ntfs & ~kNtfsReadOnly);
            if (::fsetxattr(fd, kNtfsAttributes, &ntfs, sizeof ntfs, 0) != 0) {
                return LastSystemStatus();
            }
        }
        return 0;
    }

    int CopyExtendedAttributesOf(FileHandle from, FileHandle to, bool& same, bool windowsAttributes,
                                 bool fileFlags) override {
        if (const int status =
                CopyAttributes(AttributeSource{ToFd(from)}, ToFd(to), same, windowsAttributes)) {
            return status;
        }
        same = (!fileFlags || CopyFileFlags(ToFd(from), ToFd(to))) && same;
        return 0;
    }

    int SameExtendedAttributes(FileHandle a, FileHandle b, bool& same) override {
        std::map<std::string, std::vector<char>> first;
        std::map<std::string, std::vector<char>> second;
        if (const int status = ReadAll(AttributeSource{ToFd(a)}, first)) {
            return status;
        }
        if (const int status = ReadAll(AttributeSource{ToFd(b)}, second)) {
            return status;
        }
        same = first == second;
        return 0;
    }
};

} // namespace

FileApi& SystemFiles() {
    static PosixFileApi api;
    return api;
}

} // namespace platform
