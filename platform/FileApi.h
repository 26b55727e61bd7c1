#pragma once

#include "platform/FileChannel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The operating system's file calls as the conversion engine needs them, in
// two parts: a channel's few calls (FileChannel), which the line model and
// the passes use, and the rest, which the replacement of the files uses.
//
// Every call returns 0 on success or the status of the refusal
// (platform/ErrorStatus.h: 2 file not found, 5 access denied, ...), so the
// error of a call travels with its result and no later call can overwrite
// it. Interrupted calls are retried and a write that the system accepts only
// in part is completed; no call blocks on a FIFO, a socket or a terminal at
// open time.
//
// The interface is a seam: the conversion engine reaches the system only
// through the instance that Files() returns, and a test may install another
// implementation (one that fails a chosen call, one that records the paths)
// with InstallFileApi, and so fail the n-th call of either part. One backend
// per operating system implements both (FileApiPosix.cpp,
// FileApiWindows.cpp).

// What a name refers to, for the checks before a file is opened or replaced.
enum class FileKind { Regular, Directory, Other };

struct FileStatus {
    FileKind kind = FileKind::Other;
    bool isSymbolicLink = false;   // only from StatusAt, which follows no link
    std::uint32_t permissions = 0; // permission bits (07777 on POSIX)
    std::uint64_t owner = 0;
    std::uint64_t group = 0;
    // The file's identity: no two files on one system share both at once.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t linkCount = 1; // names of the file (hard links)
    // What a writer leaves behind: the size, and the times of the last change
    // of the data and of the file's status, in nanoseconds.
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
};

// What a look at the other processes of this machine found (LookAtWriters):
// their descriptors open for writing, each by its file's inode number and
// where it is to be found again.
struct OpenWriters {
    struct Descriptor {
        std::uint64_t inode = 0; // 0: not told, so any file's
        std::int64_t process = 0;
        std::int64_t number = 0;
    };
    std::vector<Descriptor> descriptors;
};

// The attribute value's read-only bit. On POSIX a file is read-only when its
// owner may not write it; setting the attributes without the bit adds the
// owner's write permission and changes no other permission bit.
inline constexpr std::uint16_t kAttributeReadOnly = 1;

// What a folder's file system holds (FileApi::FileSystemOf).
struct FolderFileSystem {
    std::uint64_t device = 0; // as FileStatus::device of the files on it
    // Whether a file may carry Windows attributes and a creation time beyond
    // its permissions (on Linux: a file system that may be NTFS, ntfs-3g
    // through FUSE or the kernel's ntfs3); where not, GetAttributesOf and
    // CopyExtendedAttributesOf need not look for them.
    bool windowsAttributes = true;
    // Whether a file may carry the flags that `chattr` sets (on Linux: the
    // folder's own can be asked for); where not, CopyExtendedAttributesOf
    // need not look for them (through FUSE each look is a round trip).
    bool fileFlags = true;
    // Whether a file made in the folder takes an access control list from it
    // (on Linux: the folder has a default ACL); where not, CreateUnnamedAt
    // has none to take away from its new file.
    bool defaultAcl = true;
    // Whether what is written there outlasts the machine's power: not on a
    // file system in memory (on Linux: tmpfs, ramfs), where a flush has
    // nothing to wait for and is left out.
    bool durable = true;
};

// The rest of the file calls, beyond a channel's (FileChannel): what the
// replacement of the files needs (folders, flushes, identities, leases, the
// look at other writers, names in a folder, attributes).
class FileApi : public FileChannel {
public:
    // Creates a new file for reading and writing, readable and writable by the
    // owner only (with no access control list, whatever the folder's default
    // one says). Refuses (file exists) when the name exists in any form, a
    // symbolic link included: never opens, follows or truncates anything that
    // is there.
    virtual int CreateNew(const std::string& path, FileHandle& handle) = 0;
    // Whether an open of the existing `path` for writing would be granted now;
    // for a folder, whether files may be created, renamed and deleted in it.
    // 0 when it would; otherwise the status the open would fail with (access
    // denied, also on a file system mounted read-only). Opens and changes
    // nothing.
    virtual int ProbeWrite(const std::string& path) = 0;
    // Whether SetAttributesOf on the file at `path` would be granted (on POSIX: this process
    // owns the file or is privileged, and the file system is writable): 0, or
    // the status of the refusal. Changes nothing.
    virtual int ProbeSetAttributes(const std::string& path) = 0;
    // Opens a folder for the flushes below; Close releases the handle. The
    // handle reports write-back errors that happen after it was opened, so
    // open it before writing the files that a flush must cover.
    virtual int OpenFolder(const std::string& path, FileHandle& handle) = 0;

    // Moves the handle's file position to `offset` bytes from the start.
    virtual int Seek(FileHandle handle, std::uint64_t offset) = 0;
    // Cuts the file (or extends it with zeros) to `size` bytes; the file
    // position does not move.
    virtual int Truncate(FileHandle handle, std::uint64_t size) = 0;
    // Flushes the file's data and metadata to the storage device.
    virtual int SyncToDisk(FileHandle handle) = 0;
    // Flushes the data and metadata of every file on the file system that
    // holds the folder `folder` (from OpenFolder) to its storage device, and
    // reports a write-back error of any file on it since the folder was
    // opened: one flush for many files.
    virtual int SyncFileSystem(FileHandle folder) = 0;
    // Flushes the data and metadata of these files (written through the
    // handles) to the storage device, and reports the first write-back error:
    // one flush for many files that touches no other program's files. Calls
    // `between` (if set) on the calling thread as it goes, and at least every
    // 10 ms while it waits, so that the caller may handle its events
    // meanwhile.
    virtual int FlushFiles(std::span<const FileHandle> handles,
                           const std::function<void()>& between = {}) = 0;
    // Releases these handles, side by side where the system gains by it: the
    // last release of a deleted file frees its blocks, which on a file system
    // that discards freed blocks at once waits for the device. Every handle
    // is released; the first refusal is reported. Calls `between` as
    // FlushFiles does.
    virtual int CloseFiles(std::span<const FileHandle> handles,
                           const std::function<void()>& between = {}) = 0;
    // Flushes the folder's own entries to the storage device, so that the
    // renames and deletions done in it survive a power cut.
    virtual int SyncFolder(FileHandle folder) = 0;
    // Whether files in the folder may be renamed and deleted: not where the
    // folder is append-only or immutable (Linux `chattr +a`, `+i`), where a
    // file made there stays for good. A file system without such flags
    // allows it.
    virtual int RemovalAllowedIn(FileHandle folder, bool& allowed) = 0;
    // What the file system of a folder opened with OpenFolder holds, asked on
    // its handle, which keeps that file system whatever is mounted on the
    // folder's path later.
    virtual int FileSystemOf(FileHandle folder, FolderFileSystem& fileSystem) = 0;

    virtual int StatusOf(FileHandle handle, FileStatus& status) = 0;
    // Gives an open file the owner and group of `like`, as far as this process
    // may (a refusal of the owner alone still tries the group), then its
    // permission bits. A refused ownership change is no failure; a refused
    // change of the permission bits is. `current` is the open file's status
    // as last taken: what it already has of `like` is not set again. On
    // Windows: the attribute bits (the owner goes with the security,
    // CopyExtendedAttributes).
    virtual int AdoptOwnerAndPermissions(FileHandle handle, const FileStatus& like,
                                         const FileStatus& current) = 0;

    // The absolute path of the file that `path` names, every symbolic link
    // resolved.
    virtual int ResolvePath(const std::string& path, std::string& resolved) = 0;
    // Takes a read lease on a file open for reading only (Linux leases): from
    // then on, until the handle is closed, an open of the file for writing or
    // its truncation by anyone breaks the lease, and ReadLeaseHeld says so.
    // Sets `taken`; 0 with `taken` false where no lease can be had (another
    // user's file without the privilege, a file system without leases, no
    // thread to spare for taking the lease-break signal); the status of
    // EAGAIN (IsInUseStatus) when the file is open for writing elsewhere,
    // this process included. The lease-break signal never ends or disturbs
    // the process.
    virtual int TakeReadLease(FileHandle handle, bool& taken) = 0;
    // Whether the read lease taken on the handle is still held, unbroken.
    virtual int ReadLeaseHeld(FileHandle handle, bool& held) = 0;
    // Takes a write lease on a file open for writing: granted only while no
    // other handle of the file is open anywhere (this process's included), and
    // broken by any later open or truncation by anyone else. `taken` false
    // where no lease can be had (as TakeReadLease); the status of EAGAIN while
    // another handle is open. On Windows `taken` stays false: the write
    // handle's share mode already keeps other writers out.
    virtual int TakeWriteLease(FileHandle handle, bool& taken) = 0;
    // Whether the write lease taken on the handle is still held, unbroken.
    virtual int WriteLeaseHeld(FileHandle handle, bool& held) = 0;
    // Gives up the handle's lease, if any: an open waiting for it goes on.
    virtual int ReleaseLease(FileHandle handle) = 0;
    // A lease is given up by the backend itself the moment it is broken,
    // whatever the process is doing, so that the program that broke it waits
    // for nothing; ReadLeaseHeld and WriteLeaseHeld then say it is gone. Only
    // the lease of `handle` (0: none) is kept until DeferLeaseBreak names
    // another: work that must not be cut short (an in-place rewrite, from its
    // truncation to its end) runs with its lease deferred, and the lease is
    // given up right after it.
    virtual void DeferLeaseBreak(FileHandle handle) = 0;
    // How many lease breaks the backend has seen so far: a change says that
    // the leases held are worth a look.
    virtual std::uint64_t LeaseBreaks() = 0;
    // Looks at the files that the other processes of this machine hold open
    // for writing, as far as this process may look into them (on Linux the
    // descriptors in /proc, as `fuser` finds them: those of this user's
    // processes, and of every process for the superuser), for the files on
    // which no lease can be had. A program on another machine (another
    // client of a network share) cannot be seen. On Windows nothing is
    // found: a read handle's share mode already refuses other writers.
    virtual int LookAtWriters(OpenWriters& found) = 0;
    // Whether one of the descriptors that `found` holds is open on the file
    // of `identity` (its device and inode) now: a descriptor closed since
    // the look, or reused for another file, is not counted.
    virtual int HeldForWriting(const OpenWriters& found, const FileStatus& identity,
                               bool& held) = 0;
    // The user whose permissions this process has (on POSIX the effective
    // user ID), in the terms of FileStatus::owner; 0 is the superuser.
    virtual std::uint64_t ProcessUser() = 0;

    // Calls on a name in a folder opened with OpenFolder: the folder is the
    // one opened, whatever is renamed or replaced on the way to it later, and
    // a symbolic link as the name itself is never followed (an open refuses
    // it with LinkNotFollowedStatus, a status call reports the link).
    //
    // The status of `name` itself, a link not followed.
    virtual int StatusAt(FileHandle folder, const std::string& name, FileStatus& status) = 0;
    // Every name in the folder that starts with `start`, in no set order, in
    // one listing; IsUnsupportedStatus where the system lists no folder by
    // its handle (Windows), and the caller then looks name by name.
    virtual int ListAt(FileHandle folder, const std::string& start,
                       std::vector<std::string>& names) = 0;
    // As OpenRead, on the name in the folder.
    virtual int OpenReadAt(FileHandle folder, const std::string& name, FileHandle& handle) = 0;
    // Opens the existing file for writing without changing it (no
    // truncation): the proof that an open for writing would be granted, and
    // the handle of an in-place rewrite. It does not block at open time (a
    // FIFO there is opened or refused, then found out by its status).
    virtual int OpenWriteExistingAt(FileHandle folder, const std::string& name,
                                    FileHandle& handle) = 0;
    // From now on every write through the handle goes to the file's end,
    // wherever another program's writes have left it, so that none of theirs
    // is written over. On Windows nothing changes: a write handle there
    // shares no writing.
    virtual int AppendOnly(FileHandle handle) = 0;
    // As CreateNew, in the folder.
    virtual int CreateNewAt(FileHandle folder, const std::string& name, FileHandle& handle) = 0;
    // Creates a file without a name in the folder, for reading and writing:
    // it lasts only as long as a handle on it, until LinkAt names it, so that
    // a process ended meanwhile leaves nothing behind. No other user can open
    // a file without a name, so it is private whatever its bits: it takes
    // `permissions` (as far as the process's umask lets), those that it is
    // to have once named. IsUnsupportedStatus where the system or the
    // folder's file system cannot (Windows; vfat, many FUSE file systems).
    // `defaultAcl` (FolderFileSystem, as asked of this folder) true: the
    // folder gives the new file an ACL, which is taken away, and the file
    // takes CreateNew's bits; false: none is looked for.
    virtual int CreateUnnamedAt(FileHandle folder, FileHandle& handle, bool defaultAcl,
                                std::uint32_t permissions) = 0;
    // Gives the unnamed file open on `handle` the name `name` in the folder
    // that it was made in; refuses (file exists) when the name exists in any
    // form.
    virtual int LinkAt(FileHandle handle, FileHandle folder, const std::string& name) = 0;
    // Replaces `to` by `from` atomically, both names in the folder.
    virtual int RenameAt(FileHandle folder, const std::string& from, const std::string& to) = 0;
    // Swaps the files of the two names atomically, both names in the folder,
    // so that a replacement can be undone; IsUnsupportedStatus where the file
    // system (or the system) cannot.
    virtual int ExchangeAt(FileHandle folder, const std::string& a, const std::string& b) = 0;
    virtual int DeleteAt(FileHandle folder, const std::string& name) = 0;
    // The attributes of an open file (kAttributeReadOnly), and their setting.
    // `status` is the file's, as StatusOf gave it for the handle: on POSIX the
    // read-only bit is then read from its permissions, not asked for again,
    // and the Windows attributes are looked at only where `windowsAttributes`
    // (FolderFileSystem) says the file may have them.
    virtual int GetAttributesOf(FileHandle handle, const FileStatus& status,
                                std::uint16_t& attributes, bool windowsAttributes) = 0;
    virtual int SetAttributesOf(FileHandle handle, std::uint16_t attributes) = 0;
    // Gives the open file `to` the extended attributes of the open file
    // `from` (on Linux also its access control list, stored as one).
    // Attributes that this process may not set or that the target's file
    // system does not hold (a security label, for one) are left out; other
    // refusals fail. `same` then tells whether `to` has exactly the same
    // extended attributes as `from` (as SameExtendedAttributes), from the
    // attributes of `from` as they were copied, and on Linux the same file
    // flags that `chattr` sets (no access times, no dump, ...). The Windows
    // attributes and creation time that ntfs-3g keeps unlisted are copied only
    // where `windowsAttributes` (FolderFileSystem) says `from` may have them,
    // and the flags only where `fileFlags` does.
    virtual int CopyExtendedAttributesOf(FileHandle from, FileHandle to, bool& same,
                                         bool windowsAttributes, bool fileFlags) = 0;
    // Whether two open files have exactly the same extended attributes, names
    // and values (on Linux their access control lists among them, so a file
    // with no ACL and one that inherited a folder's default ACL differ).
    virtual int SameExtendedAttributes(FileHandle a, FileHandle b, bool& same) = 0;
};

// The backend in use: the operating system's unless a test installed another.
FileApi& Files();

// The operating system's backend itself.
FileApi& SystemFiles();

// Test seam: makes `api` the backend that Files() returns, nullptr restoring
// the system's. Returns the previous one. Channels take their backend when
// they are created, so install before creating them.
FileApi* InstallFileApi(FileApi* api);

} // namespace platform
