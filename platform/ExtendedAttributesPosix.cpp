/*
 * Copies extended attributes from one open file to another and reports whether the two then match.
 * CopyAttributes reads the source once through ReadAll, which walks the name list from ReadList
 * and fetches each value with ReadValue. It sets what it read on the target, then reads the target
 * back, so the result rests on what was really stored. Functions return 0 or a status taken from
 * errno, so errno must be examined before another system call can change it.
 */
#include "platform/ExtendedAttributesPosix.h"

#include "platform/ErrorStatus.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The names of the source's extended attributes, each ending in a zero.
int ReadList(const AttributeSource& source, std::vector<char>& names) {
    for (;;) {
        const ssize_t size = source.List(nullptr, 0);
        if (size < 0) {
            return AttributeLeftOut(errno) ? 0 : LastSystemStatus();
        }
        if (size == 0) { // none: nothing to ask for
            names.clear();
            return 0;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = source.List(names.data(), names.size());
        if (got >= 0) {
            // The list may have shrunk since its size was asked. Uncut, the leftover zeros would
            // be walked as empty names.
            names.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) { // ERANGE: the list grew meanwhile; ask again
            return AttributeLeftOut(errno) ? 0 : LastSystemStatus();
        }
    }
}

// Unlike ReadList, returns every refusal except ERANGE, and the caller decides whether it matters.
int ReadValue(const AttributeSource& source, const char* name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = source.Get(name, nullptr, 0);
        if (size < 0) {
            return LastSystemStatus();
        }
        if (size == 0) { // an empty value: nothing to ask for
            value.clear();
            return 0;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = source.Get(name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) {
            return LastSystemStatus();
        }
    }
}

} // namespace

bool AttributeLeftOut(int error) {
    return error == ENOTSUP || error == EPERM || error == EACCES;
}

bool MayHoldWindowsAttributes(decltype(statfs::f_type) type) {
    constexpr decltype(type) kFuse = 0x65735546;
    constexpr decltype(type) kNtfs3 = 0x7366746e;
    constexpr decltype(type) kNtfs = 0x5346544e;
    return type == kFuse || type == kNtfs3 || type == kNtfs;
}

bool NtfsAttributesOf(int fd, std::uint32_t& attributes) {
    // A value of any other size counts as absent, as does a failed call.
    return ::fgetxattr(fd, kNtfsAttributes, &attributes, sizeof attributes) ==
           static_cast<ssize_t>(sizeof attributes);
}

int ReadAll(const AttributeSource& source, std::map<std::string, std::vector<char>>& all) {
    std::vector<char> names;
    if (const int status = ReadList(source, names)) {
        return status;
    }
    // Steps over each name and its zero: for "user.a" and "user.bc" the list is 15 bytes, and `at`
    // goes 0, 7, 15.
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        // The map entry is made before the read, so an attribute with an empty value still counts
        // in comparisons.
        if (const int status = ReadValue(source, name, all[name])) {
            return status;
        }
    }
    return 0;
}

int CopyAttributes(const AttributeSource& from, int to, bool& same, bool windowsAttributes) {
    std::map<std::string, std::vector<char>> copied;
    if (const int status = ReadAll(from, copied)) {
        return status;
    }
    std::vector<char> value;
    for (const char* name : kUnlistedAttributes) {
        // A failed read just skips the name, since the source need not have it.
        if (windowsAttributes && ReadValue(from, name, value) == 0 &&
            ::fsetxattr(to, name, value.data(), value.size(), 0) != 0 && !AttributeLeftOut(errno)) {
            return LastSystemStatus();
        }
    }
    for (const auto& [name, bytes] : copied) {
        if (::fsetxattr(to, name.c_str(), bytes.data(), bytes.size(), 0) != 0 &&
            !AttributeLeftOut(errno)) {
            return LastSystemStatus();
        }
    }
    // An attribute left out above is no failure, but shows here as a difference: `same` becomes
    // false with status 0.
    std::map<std::string, std::vector<char>> held;
    if (const int status = ReadAll(AttributeSource{to}, held)) {
        return status;
    }
    // An ACL that the source lacks came from a default ACL that the folder
    // got after it was asked for one (FileSystemOf): it goes, as at the
    // copy's making, before the copy is named.
    constexpr const char* kAccessAcl = "system.posix_acl_access";
    if (held.count(kAccessAcl) != 0 && copied.count(kAccessAcl) == 0) {
        if (::fremovexattr(to, kAccessAcl) != 0 && errno != ENODATA) {
            return LastSystemStatus();
        }
        // Keeps `held` in step with the file without a second read.
        held.erase(kAccessAcl);
    }
    same = copied == held;
    return 0;
}

} // namespace platform
