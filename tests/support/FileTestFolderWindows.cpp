#include "tests/support/FileTestFolder.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

FileTestFolder::FileTestFolder() {
    const fs::path folder =
        fs::temp_directory_path() / ("razidediz-test-" + std::to_string(std::random_device{}()));
    fs::create_directory(folder);
    m_path = PathText(folder);
}

FileTestFolder::~FileTestFolder() {
    std::error_code error;
    // Tests make files read-only; a read-only file cannot be deleted.
    const fs::path root = PathFromText(m_path);
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(root, error);
}

// Open files stand for descriptors here: handles that are files. Handle
// values are small multiples of 4, handed out lowest first, so the probe
// stops after a long run of unused values. (GetProcessHandleCount would count
// every kind of handle, and Wine does not count at all.)
int OpenDescriptorCount() {
    constexpr int kUnusedRun = 256;
    int count = 0;
    int unused = 0;
    for (std::uintptr_t value = 4; unused < kUnusedRun; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (GetHandleInformation(handle, &flags) == 0) {
            ++unused;
            continue;
        }
        unused = 0;
        if (GetFileType(handle) == FILE_TYPE_DISK) {
            ++count;
        }
    }
    return count;
}

// POSIX permission bits do not bind here: chmod only sets or clears the
// read-only attribute, which the Windows cases test themselves.
bool PermissionsApply() {
    return false;
}
