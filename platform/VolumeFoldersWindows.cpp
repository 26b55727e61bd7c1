#include "platform/VolumeFolders.h"

#include "platform/WideText.h"

#include <windows.h>

// Windows keeps a current folder for every drive, in the process's hidden
// environment variables "=C:", "=D:", ...; GetFullPathNameW("D:") reads it
// (the root when the drive has none yet). This class keeps nothing itself.

namespace platform {

namespace {

// "=C:" for the drive root "C:\"; empty for what is not a drive.
std::wstring DriveVariable(const std::string& mountPoint) {
    if (mountPoint.size() < 2 || mountPoint[1] != ':') {
        return {};
    }
    return {L'=', static_cast<wchar_t>(mountPoint[0]), L':'};
}

} // namespace

std::string VolumeFolders::CurrentFolderOf(const std::string& mountPoint) const {
    const std::wstring variable = DriveVariable(mountPoint);
    if (variable.empty()) {
        return mountPoint;
    }
    // "C:." names that folder itself, without a trailing separator.
    const std::wstring drive = variable.substr(1) + L'.';
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetFullPathNameW(drive.c_str(), static_cast<DWORD>(folder.size()),
                                           folder.data(), nullptr);
        if (got == 0) {
            return mountPoint;
        }
        if (got < folder.size()) {
            folder.resize(got);
            return Utf8FromWide(folder);
        }
        folder.resize(got);
    }
}

void VolumeFolders::Record(const std::string& mountPoint, const std::string& folder) {
    const std::wstring variable = DriveVariable(mountPoint);
    std::wstring wide;
    if (variable.empty() || WideFromUtf8(folder, wide) != 0) {
        return;
    }
    SetEnvironmentVariableW(variable.c_str(), wide.c_str());
}

} // namespace platform
