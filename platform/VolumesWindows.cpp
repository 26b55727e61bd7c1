#include "platform/Volumes.h"

#include "platform/WideText.h"

#include <windows.h>

#include <winnetwk.h>

#include <cwctype>

namespace platform {

namespace {

// A drive's label, or for a network drive without one its network name
// (\\server\share); empty when the drive says nothing (no medium, not ready).
std::string LabelOf(const std::wstring& root) {
    wchar_t label[MAX_PATH + 1] = {};
    if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                              0) != 0 &&
        label[0] != L'\0') {
        return Utf8FromWide(label, wcslen(label));
    }
    if (GetDriveTypeW(root.c_str()) != DRIVE_REMOTE) {
        return {};
    }
    const std::wstring drive = root.substr(0, 2);
    wchar_t remote[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH + 1;
    if (WNetGetConnectionW(drive.c_str(), remote, &size) != NO_ERROR) {
        return {};
    }
    return Utf8FromWide(remote, wcslen(remote));
}

} // namespace

std::vector<Volume> ListVolumes() {
    // An empty drive must not make the system ask for a medium.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    std::vector<Volume> volumes;
    wchar_t roots[4 * 26 + 1] = {};
    const DWORD got = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(roots)), roots);
    if (got != 0 && got < std::size(roots)) {
        // "A:\", "C:\", ... one after another, each ended by a NUL, in letter order.
        for (const wchar_t* root = roots; *root != L'\0'; root += wcslen(root) + 1) {
            const std::wstring wide = root;
            if (GetDriveTypeW(wide.c_str()) == DRIVE_NO_ROOT_DIR) {
                continue;
            }
            volumes.push_back(Volume{Utf8FromWide(wide), LabelOf(wide)});
        }
    }
    SetThreadErrorMode(previousMode, nullptr);
    return volumes;
}

std::string VolumeName(const Volume& volume) {
    if (volume.mountPoint.size() < 2 || volume.mountPoint[1] != ':') {
        return volume.mountPoint;
    }
    return {static_cast<char>(std::towlower(static_cast<unsigned char>(volume.mountPoint[0]))),
            ':'};
}

int FindVolume(const std::vector<Volume>& volumes, const std::string& folder) {
    if (folder.size() < 2 || folder[1] != ':') {
        return -1; // a network path has no drive
    }
    const auto letter = std::towupper(static_cast<unsigned char>(folder[0]));
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string& root = volumes[i].mountPoint;
        if (root.size() >= 2 && root[1] == ':' &&
            std::towupper(static_cast<unsigned char>(root[0])) == letter) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace platform
