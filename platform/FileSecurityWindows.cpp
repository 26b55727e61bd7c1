#include "platform/FileSecurityWindows.h"

#include "platform/ErrorStatus.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>

namespace platform {

namespace {

// Refusals by which a piece of security information is left out rather than
// failing the copy: not this process's to give, or not held by the volume.
bool SecurityLeftOut(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD ||
           error == ERROR_INVALID_OWNER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION;
}

// Named by the user's own identifier rather than "owner rights", which not
// every system maps.
} // namespace

int OwnerOnlyDescriptor(void*& descriptor) {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return LastSystemStatus();
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const BOOL got = GetTokenInformation(token, TokenUser, user.data(), size, &size);
    const int status = got != 0 ? 0 : LastSystemStatus();
    CloseHandle(token);
    if (status != 0) {
        return status;
    }
    LPWSTR sid = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid) == 0) {
        return LastSystemStatus();
    }
    const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
    LocalFree(sid);
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                             &descriptor, nullptr) == 0) {
        return LastSystemStatus();
    }
    return 0;
}

int CheckAccess(const std::wstring& longPath, unsigned long access) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetNamedSecurityInfoW(
        longPath.c_str(), SE_FILE_OBJECT,
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
        nullptr, nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
        // A list this user may not read (a share's, say) refuses nothing.
        return 0;
    }
    // The check takes an impersonation token of the process's own user.
    HANDLE process = nullptr;
    HANDLE token = nullptr;
    int status = 0;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process) == 0 ||
        DuplicateToken(process, SecurityImpersonation, &token) == 0) {
        status = LastSystemStatus();
    }
    if (status == 0) {
        GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                                FILE_ALL_ACCESS};
        DWORD wanted = access;
        MapGenericMask(&wanted, &mapping);
        PRIVILEGE_SET privileges{};
        DWORD privilegesSize = sizeof privileges;
        DWORD granted = 0;
        BOOL allowed = FALSE;
        if (AccessCheck(descriptor, token, wanted, &mapping, &privileges, &privilegesSize, &granted,
                        &allowed) == 0) {
            status = LastSystemStatus();
        } else if (allowed == 0) {
            status = ERROR_ACCESS_DENIED;
        }
    }
    if (token != nullptr) {
        CloseHandle(token);
    }
    if (process != nullptr) {
        CloseHandle(process);
    }
    LocalFree(descriptor);
    return status;
}

namespace {

// FNV-1a over the identifier's bytes; 0 stays the privileged owners' own.
std::uint64_t IdOf(PSID sid) {
    if (sid == nullptr || IsValidSid(sid) == 0) {
        return 1;
    }
    if (IsWellKnownSid(sid, WinLocalSystemSid) != 0 ||
        IsWellKnownSid(sid, WinBuiltinAdministratorsSid) != 0) {
        // Both identifiers share one number, so files owned by either compare as having the same
        // owner.
        return 0;
    }
    const auto* bytes = static_cast<const unsigned char*>(sid);
    std::uint64_t hash = 14695981039346656037ull;
    for (DWORD at = 0; at < GetLengthSid(sid); ++at) {
        hash = (hash ^ bytes[at]) * 1099511628211ull;
    }
    // A hash that happens to be 0 moves to 1, which keeps ordinary users apart from the privileged
    // owners.
    return hash == 0 ? 1 : hash;
}

// The access control list of an open file in text form, its protection
// included ("D:P(A;;FA;;;...)").
int DaclText(HANDLE handle, std::wstring& text) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
        return StatusFromSystemError(static_cast<int>(error));
    }
    LPWSTR sddl = nullptr;
    const BOOL converted = ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &sddl, nullptr);
    LocalFree(descriptor);
    if (converted == 0) {
        return LastSystemStatus();
    }
    text = sddl;
    LocalFree(sddl);
    return 0;
}

} // namespace

// The handle needs READ_CONTROL. On failure `owner` keeps its old value.
int OwnerOf(void* handle, std::uint64_t& owner) {
    PSID sid = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid,
                                        nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
        return StatusFromSystemError(static_cast<int>(error));
    }
    // `sid` points into the descriptor, so the number is taken before the descriptor is freed.
    owner = IdOf(sid);
    LocalFree(descriptor);
    return 0;
}

// Numbers the token's user, not its groups: a member of the administrators gets the hash of their
// own identifier, while local system gets 0. A failed query gives 1.
std::uint64_t ProcessOwnerId() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return 1;
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const BOOL got = GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    return got != 0 ? IdOf(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) : 1;
}

// Success does not prove that everything was copied, since refused pieces are skipped.
int CopySecurity(void* from, void* to) {
    // The access control list, as the original has it: protected, or
    // inheriting from the folder (the same folder, so the same entries).
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
        // A list that may not be read ends the copy here, with the owner left as it was too.
        return SecurityLeftOut(error) ? 0 : StatusFromSystemError(static_cast<int>(error));
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    // Protection is set explicitly either way. A target created with a protected list goes back to
    // inheriting when the original inherits.
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    error = SetSecurityInfo(to, SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
    // `dacl` points into this descriptor, so it is freed only after the list has been set.
    LocalFree(descriptor);
    if (error != ERROR_SUCCESS && !SecurityLeftOut(error)) {
        return StatusFromSystemError(static_cast<int>(error));
    }
    // The owner, where this process may give it away.
    PSID owner = nullptr;
    error = GetSecurityInfo(from, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                            nullptr, nullptr, &descriptor);
    // `error` now holds the failure of either the read or the set, and the test below judges both.
    if (error == ERROR_SUCCESS) {
        error = SetSecurityInfo(to, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, nullptr,
                                nullptr, nullptr);
        LocalFree(descriptor);
    }
    if (error != ERROR_SUCCESS && !SecurityLeftOut(error)) {
        return StatusFromSystemError(static_cast<int>(error));
    }
    return 0;
}

// Compares the access control lists only; differing owners go unnoticed. `same` is set only when
// both lists could be read.
int SameSecurity(void* a, void* b, bool& same) {
    std::wstring first;
    std::wstring second;
    if (const int status = DaclText(a, first)) {
        return status;
    }
    if (const int status = DaclText(b, second)) {
        return status;
    }
    // The text includes protection and entry order, so "D:P(A;;FA;;;SY)" and "D:(A;;FA;;;SY)"
    // differ.
    same = first == second;
    return 0;
}

} // namespace platform
