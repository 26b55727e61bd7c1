/*
 * Converts text between UTF-8 and UTF-16 and builds on that to turn paths into the long form and
 * open handles back into readable paths. Each conversion asks the system for the length first and
 * then fills a string of that size. The functions that return a status set their output only when
 * they succeed.
 */
#include "platform/WideText.h"

#include "platform/ErrorStatus.h"

#include <windows.h>

#include <climits>

namespace platform {

int WideFromUtf8(const std::string& text, std::wstring& wide) {
    if (text.empty()) {
        wide.clear();
        return 0;
    }
    if (text.size() > INT_MAX) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    const int length = static_cast<int>(text.size());
    const int needed =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    // The text is not empty here, so 0 can only mean failure.
    if (needed == 0) {
        return StatusFromSystemError(static_cast<int>(GetLastError()));
    }
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, result.data(),
                            needed) == 0) {
        return StatusFromSystemError(static_cast<int>(GetLastError()));
    }
    wide = std::move(result);
    return 0;
}

std::string Utf8FromWide(const wchar_t* wide, std::size_t length) {
    // The system call takes an int count and treats 0 as an error, so both ends of the range give
    // an empty string.
    if (length == 0 || length > INT_MAX) {
        return {};
    }
    const int count = static_cast<int>(length);
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, count, text.data(), needed, nullptr, nullptr);
    return text;
}

std::string Utf8FromWide(const std::wstring& wide) {
    return Utf8FromWide(wide.data(), wide.size());
}

int LongPathOf(const std::string& path, std::wstring& longPath) {
    std::wstring wide;
    if (const int status = WideFromUtf8(path, wide)) {
        return status;
    }
    if (wide.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    // The prefix turns off the system's own path resolution, so such a path must not be resolved
    // again.
    if (wide.rfind(L"\\\\?\\", 0) == 0) {
        longPath = std::move(wide);
        return 0;
    }
    // The system resolves the path exactly as the short form would be: the
    // doubled separator after a drive root, "." and "..", a drive-relative
    // "C:x".
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (got == 0) {
            return StatusFromSystemError(static_cast<int>(GetLastError()));
        }
        // On success the count leaves out the closing NUL; when the room is too small it is the
        // size needed, NUL included. A 300-character result first returns 301 and fits on the
        // second pass.
        if (got < full.size()) {
            full.resize(got);
            break;
        }
        full.resize(got);
    }
    // Device paths also begin with two backslashes, so they are tested before network paths.
    if (full.rfind(L"\\\\.\\", 0) == 0) {
        // A device ("NUL" resolves to \\.\NUL): already past any limit.
        longPath = std::move(full);
    } else if (full.rfind(L"\\\\", 0) == 0) {
        // \\server\share\... : the long form of a network path.
        longPath = L"\\\\?\\UNC\\" + full.substr(2);
    } else {
        longPath = L"\\\\?\\" + full;
    }
    return 0;
}

int FinalPathOf(void* handle, std::string& path) {
    std::wstring finalPath(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetFinalPathNameByHandleW(
            handle, finalPath.data(), static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
        if (got == 0) {
            return StatusFromSystemError(static_cast<int>(GetLastError()));
        }
        if (got < finalPath.size()) {
            finalPath.resize(got);
            break;
        }
        finalPath.resize(got);
    }
    // The UNC prefix is tested first because it also begins with the shorter one. Its 8 characters
    // give way to the two backslashes of a network path.
    if (finalPath.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        finalPath = L"\\\\" + finalPath.substr(8);
    } else if (finalPath.rfind(L"\\\\?\\", 0) == 0) {
        finalPath = finalPath.substr(4);
    }
    // Three characters is a drive root such as "C:\", which keeps its separator.
    if (finalPath.size() > 3 && finalPath.back() == L'\\') {
        finalPath.pop_back();
    }
    path = Utf8FromWide(finalPath);
    return 0;
}

} // namespace platform
