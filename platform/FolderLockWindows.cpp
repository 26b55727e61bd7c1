#include "platform/FolderLock.h"

#include "platform/ErrorStatus.h"
#include "platform/WideText.h"

#include <string>
#include <windows.h>

namespace platform {

namespace {

// Windows cannot lock a folder itself: a named mutex of the session stands
// for it, named by the folder's identity (volume serial number and file
// index), so that every path to the folder finds the same one. Another
// session's processes (another user's) cannot reach it, so none of them can
// keep a run from starting; the runs of two sessions are not kept apart.
int MutexName(const std::string& folder, std::wstring& name) {
    std::wstring longPath;
    if (const int status = LongPathOf(folder, longPath)) {
        return status;
    }
    const HANDLE opened =
        CreateFileW(longPath.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return LastSystemStatus();
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(opened, &information) != 0;
    const int status = known ? 0 : LastSystemStatus();
    CloseHandle(opened);
    if (!known) {
        return status;
    }
    name = L"Local\\razidediz-folder-" + std::to_wstring(information.dwVolumeSerialNumber) + L"-" +
           std::to_wstring(information.nFileIndexHigh) + L"-" +
           std::to_wstring(information.nFileIndexLow);
    return 0;
}

// Takes `mutex` without waiting: 0 and `busy` when another process holds it.
// WAIT_ABANDONED: a run that ended without releasing it; the mutex is ours.
int Acquired(HANDLE mutex, bool& busy) {
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_FAILED) {
        return LastSystemStatus();
    }
    busy = waited == WAIT_TIMEOUT;
    return 0;
}

} // namespace

FolderLock::~FolderLock() {
    if (m_handle != -1) {
        const HANDLE mutex = reinterpret_cast<HANDLE>(m_handle);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

int FolderLock::Take(const std::string& folder, bool& busy, bool* /*lockFileRefused*/) {
    busy = false;
    std::wstring name;
    if (const int status = MutexName(folder, name)) {
        return status;
    }
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        // Access denied: a mutex of that name made by another user of the
        // session, which keeps nobody out; converted as before.
        return GetLastError() == ERROR_ACCESS_DENIED ? 0 : LastSystemStatus();
    }
    const int status = Acquired(mutex, busy);
    if (status != 0 || busy) {
        CloseHandle(mutex);
        return status;
    }
    m_handle = reinterpret_cast<std::intptr_t>(mutex);
    return 0;
}

// The look takes the mutex for a moment, if it exists, and gives it back.
int FolderLock::LookForRun(const std::string& folder, bool& busy, bool* /*lockFileRefused*/) {
    busy = false;
    std::wstring name;
    if (const int status = MutexName(folder, name)) {
        return status;
    }
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
    if (mutex == nullptr) {
        const DWORD error = GetLastError();
        // None: no run has begun here; another user's: as for Take.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_ACCESS_DENIED ? 0 : LastSystemStatus();
    }
    const int status = Acquired(mutex, busy);
    if (status == 0 && !busy) {
        ReleaseMutex(mutex);
    }
    CloseHandle(mutex);
    return status;
}

} // namespace platform
