#include "platform/FolderLock.h"

#include "platform/ErrorStatus.h"
#include "platform/WideText.h"

#include <string>
#include <windows.h>

namespace platform {

namespace {

int LastStatus() {
    return StatusFromSystemError(static_cast<int>(GetLastError()));
}

} // namespace

// Windows cannot lock a folder itself: a named mutex of the session stands
// for it, named by the folder's identity (volume serial number and file
// index), so that every path to the folder finds the same one. A check holds
// it as a run does.
FolderLock::~FolderLock() {
    if (m_handle != -1) {
        const HANDLE mutex = reinterpret_cast<HANDLE>(m_handle);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

int FolderLock::Take(const std::string& folder, bool /*exclusive*/, bool& busy) {
    busy = false;
    std::wstring longPath;
    if (const int status = LongPathOf(folder, longPath)) {
        return status;
    }
    const HANDLE opened =
        CreateFileW(longPath.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return LastStatus();
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(opened, &information) != 0;
    const int status = known ? 0 : LastStatus();
    CloseHandle(opened);
    if (!known) {
        return status;
    }
    const std::wstring name = L"Local\\razidediz-folder-" +
                              std::to_wstring(information.dwVolumeSerialNumber) + L"-" +
                              std::to_wstring(information.nFileIndexHigh) + L"-" +
                              std::to_wstring(information.nFileIndexLow);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        return 0; // no lock to be had: converted as before
    }
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_TIMEOUT) {
        busy = true;
        CloseHandle(mutex);
        return 0;
    }
    if (waited == WAIT_FAILED) {
        CloseHandle(mutex);
        return 0;
    }
    // WAIT_ABANDONED: a run that ended without releasing it; the lock is ours.
    m_handle = reinterpret_cast<std::intptr_t>(mutex);
    return 0;
}

} // namespace platform
