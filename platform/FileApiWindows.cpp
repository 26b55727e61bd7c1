#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/FileSecurityWindows.h"
#include "platform/WideText.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

// The file calls through the wide API, every path in its \\?\ long form, so
// no path is cut at MAX_PATH. The channel's opens use one share mode:
// others may read the file while a channel holds it, none may write it, and a
// file that another program holds open for writing cannot be opened here
// (32, sharing violation).

namespace platform {

namespace {

constexpr DWORD kChannelShare = FILE_SHARE_READ;
// Looking at a file's metadata keeps nobody out.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The attribute bits that a replacement takes over from the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// Reads and writes go in pieces that a DWORD counts.
constexpr std::size_t kMaxPiece = 1u << 30;

HANDLE ToHandle(FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

int Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
         FileHandle& handle, SECURITY_ATTRIBUTES* security = nullptr) {
    std::wstring longPath;
    if (const int status = LongPathOf(path, longPath)) {
        return status;
    }
    const HANDLE opened =
        CreateFileW(longPath.c_str(), access, share, security, disposition, flags, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return LastSystemStatus();
    }
    handle = reinterpret_cast<FileHandle>(opened);
    return 0;
}

// Symbolic links and junctions are links; other reparse points (cloud
// placeholders, deduplicated files) are the files they stand for.
bool IsLinkTag(DWORD tag) {
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

int Fill(HANDLE handle, bool reportLinks, FileStatus& status) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) == 0) {
        // Devices (NUL, CON) have no such information: they are no files.
        const DWORD type = ::GetFileType(handle);
        if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
            status = FileStatus{};
            return 0;
        }
        return LastSystemStatus();
    }
    FileStatus filled;
    if (reportLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) == 0) {
            return LastSystemStatus();
        }
        filled.isSymbolicLink = IsLinkTag(tag.ReparseTag);
    }
    if (filled.isSymbolicLink) {
        filled.kind = FileKind::Other;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        filled.kind = FileKind::Directory;
    } else {
        filled.kind = ::GetFileType(handle) == FILE_TYPE_DISK ? FileKind::Regular : FileKind::Other;
    }
    // Windows has attributes where POSIX has permission bits.
    filled.permissions = info.dwFileAttributes & kKeptAttributes;
    filled.device = info.dwVolumeSerialNumber;
    filled.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    filled.linkCount = info.nNumberOfLinks;
    filled.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    filled.modified =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime) *
        100;
    // Windows keeps no change time of the status; the attributes stand in
    // through the permissions above.
    filled.changed = filled.modified;
    // Handles opened without the right to read the security report no owner.
    std::uint64_t owner = 0;
    if (OwnerOf(handle, owner) == 0) {
        filled.owner = owner;
    } else {
        filled.owner = ~std::uint64_t{0};
    }
    status = filled;
    return 0;
}

// Whether an open handle is a link itself (opened with
// FILE_FLAG_OPEN_REPARSE_POINT).
bool IsLink(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) != 0 &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkTag(tag.ReparseTag);
}

class WindowsFileApi final : public FileApi {
public:
    int OpenRead(const std::string& path, FileHandle& handle) override {
        if (const int status = Open(path, GENERIC_READ, kChannelShare, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, handle)) {
            return status;
        }
        // Files never block; a pipe without data fails its read instead of
        // waiting (232, no data).
        if (::GetFileType(ToHandle(handle)) == FILE_TYPE_PIPE) {
            DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
            SetNamedPipeHandleState(ToHandle(handle), &mode, nullptr, nullptr);
        }
        return 0;
    }

    int OpenWrite(const std::string& path, FileHandle& handle) override {
        if (const int status = Open(path, GENERIC_WRITE, kChannelShare, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, handle)) {
            return status;
        }
        FlushAtClose(handle);
        return 0;
    }

    int CreateNew(const std::string& path, FileHandle& handle) override {
        // Owner only until the replacement takes the original's security
        // (CopyExtendedAttributesOf): the copy of a log is no more open than
        // the log. Write access to the security, for that copy.
        void* descriptor = nullptr;
        if (const int status = OwnerOnlyDescriptor(descriptor)) {
            return status;
        }
        SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
        // CREATE_NEW never opens what is there, and a link under the name
        // counts as there.
        const int status =
            Open(path, GENERIC_READ | GENERIC_WRITE | READ_CONTROL | WRITE_DAC | WRITE_OWNER,
                 kChannelShare, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, handle, &security);
        LocalFree(descriptor);
        if (status == 0) {
            FlushAtClose(handle);
        }
        return status;
    }

    // The open that the write would need, released at once: opening changes
    // nothing of a file or folder here, and a read-only file refuses it as
    // the write would. A folder must let files be added to it.
    int ProbeWrite(const std::string& path) override {
        std::wstring longPath;
        if (const int status = LongPathOf(path, longPath)) {
            return status;
        }
        const DWORD attributes = GetFileAttributesW(longPath.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return LastSystemStatus();
        }
        const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        FileHandle handle = 0;
        const int status = folder ? Open(path, FILE_ADD_FILE | SYNCHRONIZE, kShareAll,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, handle)
                                  : Open(path, GENERIC_WRITE, kChannelShare, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, handle);
        if (status != 0) {
            return status;
        }
        CloseHandle(ToHandle(handle));
        // Wine grants a folder's open for adding files whatever the folder's
        // permissions, and refuses the creation itself; the folder's ACL,
        // which Wine derives from those permissions, says what the creation
        // will meet, on Windows as there.
        return folder ? CheckAccess(longPath, FILE_ADD_FILE) : 0;
    }

    // The opens of SetAttributesOf, each with a setting that changes
    // nothing (no attribute, no time given): refused exactly where setting
    // them would be. The right to write attributes is not judged from the
    // file's ACL, which Wine derives from the owner's write permission and
    // so refuses for every read-only file, while its opens grant it.
    int ProbeSetAttributes(const std::string& path) override {
        std::wstring longPath;
        if (const int status = LongPathOf(path, longPath)) {
            return status;
        }
        FileHandle handle = 0;
        int status = Open(path, FILE_WRITE_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, handle);
        if (status == ERROR_ACCESS_DENIED) {
            status = Open(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, handle);
        }
        if (status != 0) {
            return status;
        }
        FILE_BASIC_INFO unchanged{};
        if (SetFileInformationByHandle(ToHandle(handle), FileBasicInfo, &unchanged,
                                       sizeof unchanged) == 0) {
            status = LastSystemStatus();
        }
        CloseHandle(ToHandle(handle));
        if (status != 0) {
            return status;
        }
        wchar_t volume[MAX_PATH + 1] = {};
        DWORD flags = 0;
        if (GetVolumePathNameW(longPath.c_str(), volume, MAX_PATH + 1) != 0 &&
            GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) != 0 &&
            (flags & FILE_READ_ONLY_VOLUME) != 0) {
            return ERROR_WRITE_PROTECT;
        }
        return 0;
    }

    // The folder may not be renamed or deleted while it is open (no
    // FILE_SHARE_DELETE), so the names in it stay those of the folder opened.
    int OpenFolder(const std::string& path, FileHandle& handle) override {
        std::wstring longPath;
        if (const int status = LongPathOf(path, longPath)) {
            return status;
        }
        const HANDLE opened = CreateFileW(longPath.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return LastSystemStatus();
        }
        if (longPath.back() != L'\\') {
            longPath += L'\\';
        }
        m_folders[opened] = longPath;
        handle = reinterpret_cast<FileHandle>(opened);
        return 0;
    }

    int GetFileType(FileHandle handle, FileType& type) override {
        const DWORD kind = ::GetFileType(ToHandle(handle));
        switch (kind) {
        case FILE_TYPE_DISK:
            type = FileType::Disk;
            return 0;
        case FILE_TYPE_CHAR:
            type = FileType::CharDevice;
            return 0;
        case FILE_TYPE_PIPE:
            type = FileType::Pipe;
            return 0;
        default:
            if (GetLastError() != NO_ERROR) {
                return LastSystemStatus();
            }
            type = FileType::Unknown;
            return 0;
        }
    }

    int Read(FileHandle handle, void* buffer, std::size_t size, std::size_t& done) override {
        DWORD got = 0;
        const auto piece = static_cast<DWORD>(std::min(size, kMaxPiece));
        if (ReadFile(ToHandle(handle), buffer, piece, &got, nullptr) == 0) {
            // A pipe whose writer has gone: the end of the data.
            if (GetLastError() == ERROR_BROKEN_PIPE) {
                done = 0;
                return 0;
            }
            return LastSystemStatus();
        }
        done = got;
        return 0;
    }

    int Write(FileHandle handle, const void* data, std::size_t size) override {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            DWORD put = 0;
            const auto piece = static_cast<DWORD>(std::min(size, kMaxPiece));
            if (WriteFile(ToHandle(handle), bytes, piece, &put, nullptr) == 0) {
                return LastSystemStatus();
            }
            if (put == 0) {
                // No progress and no error: report it rather than spin.
                return ERROR_WRITE_FAULT;
            }
            bytes += put;
            size -= put;
        }
        return 0;
    }

    int Seek(FileHandle handle, std::uint64_t offset) override {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(ToHandle(handle), to, nullptr, FILE_BEGIN) != 0
                   ? 0
                   : LastSystemStatus();
    }

    int Truncate(FileHandle handle, std::uint64_t size) override {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        return SetFileInformationByHandle(ToHandle(handle), FileEndOfFileInfo, &end, sizeof end) !=
                       0
                   ? 0
                   : LastSystemStatus();
    }

    int SyncToDisk(FileHandle handle) override {
        return FlushFileBuffers(ToHandle(handle)) != 0 ? 0 : LastSystemStatus();
    }

    // Flushing a whole volume takes administrator rights. Every file that
    // this backend created or wrote went to disk at its Close, which also
    // reported its write-back error, so what a flush of the file system must
    // cover is on disk already.
    int SyncFileSystem(FileHandle) override { return 0; }

    // The same holds for these files: each goes to disk at its Close, which
    // the caller makes before any rename.
    int FlushFiles(std::span<const FileHandle>, const std::function<void()>&) override { return 0; }

    // A release frees nothing that waits for the device: one after another.
    int CloseFiles(std::span<const FileHandle> handles,
                   const std::function<void()>& between) override {
        int first = 0;
        for (const FileHandle handle : handles) {
            const int status = Close(handle);
            first = first != 0 ? first : status;
            if (between) {
                between();
            }
        }
        return first;
    }

    // Windows has no folder that keeps every file made in it.
    int ListAt(FileHandle, const std::string&, std::vector<std::string>&) override {
        return ERROR_NOT_SUPPORTED;
    }

    int RemovalAllowedIn(FileHandle, bool& allowed) override {
        allowed = true;
        return 0;
    }

    // Every file system of Windows keeps the attributes, which are read with
    // the file's other information at no extra cost.
    int FileSystemOf(FileHandle folder, FolderFileSystem& fileSystem) override {
        FileStatus status;
        if (const int refusal = StatusOf(folder, status)) {
            return refusal;
        }
        fileSystem.device = status.device;
        fileSystem.windowsAttributes = true;
        return 0;
    }

    // Each rename went to disk before it returned (MOVEFILE_WRITE_THROUGH).
    int SyncFolder(FileHandle) override { return 0; }

    int Close(FileHandle handle) override {
        m_folders.erase(ToHandle(handle));
        ReleaseLeaseOf(ToHandle(handle));
        int status = 0;
        if (m_flushAtClose.erase(ToHandle(handle)) != 0 &&
            FlushFileBuffers(ToHandle(handle)) == 0) {
            status = LastSystemStatus();
        }
        if (CloseHandle(ToHandle(handle)) == 0 && status == 0) {
            status = LastSystemStatus();
        }
        return status;
    }

    int StatusOf(FileHandle handle, FileStatus& status) override {
        return Fill(ToHandle(handle), false, status);
    }

    int AdoptOwnerAndPermissions(FileHandle handle, const FileStatus& like,
                                 const FileStatus&) override {
        // The attributes stand for the permission bits. The owner travels
        // with the security information (CopyExtendedAttributes).
        FILE_BASIC_INFO basic{};
        if (GetFileInformationByHandleEx(ToHandle(handle), FileBasicInfo, &basic, sizeof basic) ==
            0) {
            return LastSystemStatus();
        }
        const DWORD kept = like.permissions & kKeptAttributes;
        basic.FileAttributes = (basic.FileAttributes & ~kKeptAttributes) | kept;
        if (basic.FileAttributes == 0) {
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        }
        if (SetFileInformationByHandle(ToHandle(handle), FileBasicInfo, &basic, sizeof basic) ==
            0) {
            return LastSystemStatus();
        }
        return 0;
    }

    // Windows has no leases; a second read handle that shares no writing
    // serves: it is refused while anyone holds the file open for writing
    // (32), and while it is open nobody can open the file for writing at all,
    // so the lease it stands for is never broken. This process's own write
    // opens of the file give it up first (OpenWriteExistingAt).
    int TakeReadLease(FileHandle handle, bool& taken) override {
        const HANDLE lease =
            ReOpenFile(ToHandle(handle), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, 0);
        if (lease == INVALID_HANDLE_VALUE) {
            return LastSystemStatus();
        }
        ReleaseLeaseOf(ToHandle(handle));
        const std::optional<FileKey> key = KeyOf(lease);
        m_leases[ToHandle(handle)] = {lease, key};
        if (key) {
            m_leasedFiles.emplace(*key, ToHandle(handle));
        }
        taken = true;
        return 0;
    }

    int ReadLeaseHeld(FileHandle handle, bool& held) override {
        held = m_leases.count(ToHandle(handle)) != 0;
        return 0;
    }

    // A write handle shares no writing: nobody else can write while it is
    // open, which is what a write lease stands for.
    int TakeWriteLease(FileHandle, bool& taken) override {
        taken = false;
        return 0;
    }

    int WriteLeaseHeld(FileHandle, bool& held) override {
        held = true;
        return 0;
    }

    int ReleaseLease(FileHandle handle) override {
        ReleaseLeaseOf(ToHandle(handle));
        return 0;
    }

    // The second handles are never broken: nothing to defer or count.
    void DeferLeaseBreak(FileHandle) override {}
    std::uint64_t LeaseBreaks() override { return 0; }

    // A read handle shares no writing (TakeReadLease): no other writer to
    // look for.
    int LookAtWriters(OpenWriters& found) override {
        found.descriptors.clear();
        return 0;
    }
    int HeldForWriting(const OpenWriters&, const FileStatus&, bool& held) override {
        held = false;
        return 0;
    }

    std::uint64_t ProcessUser() override { return ProcessOwnerId(); }

    int StatusAt(FileHandle folder, const std::string& name, FileStatus& status) override {
        FileHandle handle = 0;
        if (const int failure =
                OpenAt(folder, name, FILE_READ_ATTRIBUTES | READ_CONTROL, kShareAll, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, handle)) {
            return failure;
        }
        const int failure = Fill(ToHandle(handle), true, status);
        CloseHandle(ToHandle(handle));
        return failure;
    }

    // Others may go on reading the file, and this process may test and make
    // its writes and rename over it; TakeReadLease keeps other writers out.
    int OpenReadAt(FileHandle folder, const std::string& name, FileHandle& handle) override {
        return OpenNoLink(folder, name, GENERIC_READ, kShareAll, handle);
    }

    int OpenWriteExistingAt(FileHandle folder, const std::string& name,
                            FileHandle& handle) override {
        FileHandle probe = 0;
        if (OpenAt(folder, name, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                   FILE_FLAG_OPEN_REPARSE_POINT, probe) == 0) {
            ReleaseLeasesOf(ToHandle(probe));
            CloseHandle(ToHandle(probe));
        }
        return OpenNoLink(folder, name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, handle);
    }

    int AppendOnly(FileHandle) override { return 0; }

    int CreateNewAt(FileHandle folder, const std::string& name, FileHandle& handle) override {
        const auto found = m_folders.find(ToHandle(folder));
        if (found == m_folders.end()) {
            return ERROR_INVALID_HANDLE;
        }
        return CreateNew(Utf8FromWide(found->second) + name, handle);
    }

    int ExchangeAt(FileHandle, const std::string&, const std::string&) override {
        return ERROR_NOT_SUPPORTED;
    }

    // Copies are made under their names.
    int CreateUnnamedAt(FileHandle, FileHandle&, bool, std::uint32_t) override {
        return ERROR_NOT_SUPPORTED;
    }
    int LinkAt(FileHandle, FileHandle, const std::string&) override { return ERROR_NOT_SUPPORTED; }

    int RenameAt(FileHandle folder, const std::string& from, const std::string& to) override {
        // One rename on the volume: the name holds the old file or the new
        // one at every moment, and it is on disk when this returns.
        std::wstring longFrom;
        std::wstring longTo;
        if (const int status = PathAt(folder, from, longFrom)) {
            return status;
        }
        if (const int status = PathAt(folder, to, longTo)) {
            return status;
        }
        if (GetFileAttributesW(longTo.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return MoveFileExW(longFrom.c_str(), longTo.c_str(), MOVEFILE_WRITE_THROUGH) != 0
                       ? 0
                       : LastSystemStatus();
        }
        // A file that is there may still be open for reading here (the
        // engine keeps its read handle and the lease stand-in up to this
        // rename; both share deletion). MoveFileExW refuses to replace an
        // open file (5); ReplaceFileW opens the replaced file sharing
        // everything and replaces it open or not, as Microsoft documents
        // it, and Wine does the same.
        // With a backup name no failure can leave the log's name empty: the
        // replaced file keeps its name, or (1177) waits under the backup name
        // and is put back. The backup name is the replacement's own, which
        // the engine created exclusively, with a suffix; where a file of that
        // name exists, nothing of it is touched and no backup is asked for.
        const std::wstring backup = longFrom + L".old";
        if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND) {
            if (ReplaceFileW(longTo.c_str(), longFrom.c_str(), backup.c_str(),
                             REPLACEFILE_WRITE_THROUGH, nullptr, nullptr) != 0) {
                // Ignored on purpose: a backup left behind holds the old text
                // only, the log itself is replaced.
                DeleteFileW(backup.c_str());
                return 0;
            }
            const DWORD error = GetLastError();
            if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
                MoveFileExW(backup.c_str(), longTo.c_str(), MOVEFILE_WRITE_THROUGH);
            }
            return StatusFromSystemError(static_cast<int>(error));
        }
        if (ReplaceFileW(longTo.c_str(), longFrom.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH,
                         nullptr, nullptr) != 0) {
            return 0;
        }
        const DWORD error = GetLastError();
        // The replaced file is gone and the replacement kept its own name:
        // it takes the name now, so the name is not left empty.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
            MoveFileExW(longFrom.c_str(), longTo.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
            return 0;
        }
        return StatusFromSystemError(static_cast<int>(error));
    }

    int DeleteAt(FileHandle folder, const std::string& name) override {
        std::wstring longPath;
        if (const int status = PathAt(folder, name, longPath)) {
            return status;
        }
        return DeleteFileW(longPath.c_str()) != 0 ? 0 : LastSystemStatus();
    }

    // The handle's own answer: Windows keeps more attributes than a status.
    int GetAttributesOf(FileHandle handle, const FileStatus&, std::uint16_t& attributes,
                        bool) override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(ToHandle(handle), &info) == 0) {
            return LastSystemStatus();
        }
        attributes = static_cast<std::uint16_t>(info.dwFileAttributes & 0xFFFF);
        return 0;
    }

    // Through a handle of its own with the right to write attributes, which
    // a read handle lacks.
    int SetAttributesOf(FileHandle handle, std::uint16_t attributes) override {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
        const HANDLE writable = ReOpenFile(ToHandle(handle), FILE_WRITE_ATTRIBUTES, kShareAll, 0);
        if (writable == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // Wine opens a read-only file for its attributes as for writing,
            // which a user other than root may not (5), and asks no right of
            // the handle that sets them; Windows refuses this call for want of
            // the right (5), so it gains nothing there.
            if (error == ERROR_ACCESS_DENIED &&
                SetFileInformationByHandle(ToHandle(handle), FileBasicInfo, &basic, sizeof basic) !=
                    0) {
                return 0;
            }
            return StatusFromSystemError(static_cast<int>(error));
        }
        const int status =
            SetFileInformationByHandle(writable, FileBasicInfo, &basic, sizeof basic) != 0
                ? 0
                : LastSystemStatus();
        CloseHandle(writable);
        return status;
    }

    int CopyExtendedAttributesOf(FileHandle from, FileHandle to, bool& same, bool, bool) override {
        if (const int status = CopySecurity(ToHandle(from), ToHandle(to))) {
            return status;
        }
        return SameSecurity(ToHandle(from), ToHandle(to), same);
    }

    int SameExtendedAttributes(FileHandle a, FileHandle b, bool& same) override {
        return SameSecurity(ToHandle(a), ToHandle(b), same);
    }

    int ResolvePath(const std::string& path, std::string& resolved) override {
        FileHandle handle = 0;
        if (const int status = Open(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, handle)) {
            return status;
        }
        const int status = FinalPathOf(ToHandle(handle), resolved);
        CloseHandle(ToHandle(handle));
        return status;
    }

private:
    int PathAt(FileHandle folder, const std::string& name, std::wstring& longPath) const {
        const auto found = m_folders.find(ToHandle(folder));
        if (found == m_folders.end()) {
            return ERROR_INVALID_HANDLE;
        }
        std::wstring wide;
        if (const int status = WideFromUtf8(name, wide)) {
            return status;
        }
        longPath = found->second + wide;
        return 0;
    }

    int OpenAt(FileHandle folder, const std::string& name, DWORD access, DWORD share,
               DWORD disposition, DWORD flags, FileHandle& handle) const {
        std::wstring longPath;
        if (const int status = PathAt(folder, name, longPath)) {
            return status;
        }
        const HANDLE opened =
            CreateFileW(longPath.c_str(), access, share, nullptr, disposition, flags, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return LastSystemStatus();
        }
        handle = reinterpret_cast<FileHandle>(opened);
        return 0;
    }

    // A link as the name itself is refused, never followed.
    int OpenNoLink(FileHandle folder, const std::string& name, DWORD access, DWORD share,
                   FileHandle& handle) const {
        FileHandle opened = 0;
        if (const int status =
                OpenAt(folder, name, access | READ_CONTROL, share, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, opened)) {
            return status;
        }
        if (IsLink(ToHandle(opened))) {
            CloseHandle(ToHandle(opened));
            return LinkNotFollowedStatus();
        }
        handle = opened;
        return 0;
    }

    void ReleaseLeaseOf(HANDLE reading) {
        const auto found = m_leases.find(reading);
        if (found == m_leases.end()) {
            return;
        }
        if (found->second.key) {
            auto [first, last] = m_leasedFiles.equal_range(*found->second.key);
            for (; first != last; ++first) {
                if (first->second == reading) {
                    m_leasedFiles.erase(first);
                    break;
                }
            }
        }
        CloseHandle(found->second.handle);
        m_leases.erase(found);
    }

    // The leases on the file open as `file`, by its identity. Each lease's
    // identity was asked once, when it was taken: asking every lease again
    // here made a run over many files quadratic in their number.
    void ReleaseLeasesOf(HANDLE file) {
        const std::optional<FileKey> key = KeyOf(file);
        if (!key) {
            return;
        }
        std::vector<HANDLE> readers;
        for (auto [first, last] = m_leasedFiles.equal_range(*key); first != last; ++first) {
            readers.push_back(first->second);
        }
        for (HANDLE reading : readers) {
            ReleaseLeaseOf(reading);
        }
    }

    // Files written through this backend go to disk when they are closed.
    void FlushAtClose(FileHandle handle) {
        if (::GetFileType(ToHandle(handle)) == FILE_TYPE_DISK) {
            m_flushAtClose.insert(ToHandle(handle));
        }
    }

    std::set<HANDLE> m_flushAtClose;
    std::map<HANDLE, std::wstring> m_folders; // folder handles and their long paths
    // A file's identity: its volume and its index on that volume.
    struct FileKey {
        DWORD volume;
        DWORD indexHigh;
        DWORD indexLow;
        bool operator<(const FileKey& other) const {
            return std::tie(volume, indexHigh, indexLow) <
                   std::tie(other.volume, other.indexHigh, other.indexLow);
        }
    };
    static std::optional<FileKey> KeyOf(HANDLE file) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileInformationByHandle(file, &info) == 0) {
            return std::nullopt;
        }
        return FileKey{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    }
    struct Lease {
        HANDLE handle;
        std::optional<FileKey> key;
    };
    std::map<HANDLE, Lease> m_leases;             // read handles and their leases
    std::multimap<FileKey, HANDLE> m_leasedFiles; // leased files and their read handles
};

} // namespace

FileApi& SystemFiles() {
    static WindowsFileApi api;
    return api;
}

} // namespace platform
