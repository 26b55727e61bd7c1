/*
 * Finds the running program's own path and reads the version numbers from a file's version
 * resource. The calls build on each other: the size query tells the caller how much room to
 * allocate, the read fills it, and the last step picks the numbers out.
 */
#include "platform/VersionRecord.h"

#include "platform/WideText.h"

#include <windows.h>

#include <vector>

// The record is the program file's VERSIONINFO resource, compiled by windres
// from cmake/VersionResource.rc.in.

namespace platform {

namespace {
constexpr DWORD kFixedInfoSignature = 0xFEEF04BD;
}

std::string ProgramFilePath() {
    // The system truncates silently at the room given: grow until it fits.
    std::vector<wchar_t> path(MAX_PATH + 1);
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (got == 0) {
            return {};
        }
        // A truncated result fills the whole room, 261 at first, so only a count below 260 is
        // taken; anything longer retries with 522.
        if (got < path.size() - 1) {
            return Utf8FromWide(path.data(), got);
        }
        path.resize(path.size() * 2);
    }
}

std::uint32_t VersionRecordSize(const std::string& path) {
    std::wstring wide;
    if (path.empty() || WideFromUtf8(path, wide) != 0) {
        return 0;
    }
    DWORD handle = 0;
    return GetFileVersionInfoSizeW(wide.c_str(), &handle);
}

bool ReadVersionRecord(const std::string& path, std::uint32_t size, unsigned char* record) {
    std::wstring wide;
    if (path.empty() || WideFromUtf8(path, wide) != 0) {
        return false;
    }
    DWORD handle = 0;
    // The caller's buffer holds `size` bytes, so a file whose record size differs by now is
    // refused.
    if (GetFileVersionInfoSizeW(wide.c_str(), &handle) != size) {
        return false;
    }
    return GetFileVersionInfoW(wide.c_str(), 0, size, record) != 0;
}

bool QueryFileVersion(const unsigned char* record, std::uint32_t size, std::uint32_t& fileVersionMS,
                      std::uint32_t& fileVersionLS) {
    if (record == nullptr || size == 0) {
        return false;
    }
    void* found = nullptr;
    UINT length = 0;
    // The query only reads the record; its declaration takes it non-const.
    if (VerQueryValueW(const_cast<unsigned char*>(record), L"\\", &found, &length) == 0 ||
        found == nullptr || length < sizeof(VS_FIXEDFILEINFO)) {
        return false;
    }
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(found);
    if (info->dwSignature != kFixedInfoSignature) {
        return false;
    }
    fileVersionMS = info->dwFileVersionMS;
    fileVersionLS = info->dwFileVersionLS;
    return true;
}

} // namespace platform
