#pragma once

// Extended attributes on POSIX (the xattr calls): a copy's attributes taken
// from the file it replaces, and the Windows attributes that ntfs-3g keeps
// among them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <vector>

namespace platform {

// Refusals by which an extended attribute is left out rather than failing the
// copy: not supported where the copy lives, or reserved to privileged users.
bool AttributeLeftOut(int error);

// Where extended attributes are read from: an open file.
struct AttributeSource {
    int fd = -1;

    ssize_t List(char* names, std::size_t size) const { return ::flistxattr(fd, names, size); }
    ssize_t Get(const char* name, void* value, std::size_t size) const {
        return ::fgetxattr(fd, name, value, size);
    }
};

// What ntfs-3g keeps of a Windows file without listing it among the
// extended attributes: its attributes (hidden, system, read-only, ...) and
// its creation time. A copy that takes the file's place takes them too.
inline constexpr const char* kUnlistedAttributes[] = {"system.ntfs_attrib", "system.ntfs_crtime"};
inline constexpr const char* kNtfsAttributes = kUnlistedAttributes[0];
inline constexpr std::uint32_t kNtfsReadOnly = 0x1;

// Whether a file system of the type `type` (statfs) may be NTFS: FUSE (as
// ntfs-3g, or fuseblk) or the kernel's own NTFS drivers. Elsewhere no file
// carries Windows attributes.
bool MayHoldWindowsAttributes(decltype(statfs::f_type) type);

// The Windows attributes of a file on ntfs-3g; false elsewhere.
bool NtfsAttributesOf(int fd, std::uint32_t& attributes);

// Every extended attribute of the source, by name; attributes that may not be
// read are left out, as the copy leaves them out.
int ReadAll(const AttributeSource& source, std::map<std::string, std::vector<char>>& all);

// The source's attributes are read once, for the copy and for the comparison
// with what the copy then holds.
int CopyAttributes(const AttributeSource& from, int to, bool& same, bool windowsAttributes);

} // namespace platform
