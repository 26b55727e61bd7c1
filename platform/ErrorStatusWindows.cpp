#include "platform/ErrorStatus.h"

#include "platform/WideText.h"

#include <windows.h>

namespace platform {

namespace {
// A refusal whose code the system did not leave: still a failure, never 0.
constexpr int kUnknownFailure = ERROR_GEN_FAILURE;
} // namespace

// The system's own codes are the statuses: 2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 32 sharing violation, 112 disk full.
int StatusFromSystemError(int systemError) {
    return systemError != 0 ? systemError : kUnknownFailure;
}

int LastSystemStatus() {
    return StatusFromSystemError(static_cast<int>(GetLastError()));
}

// The statuses here are the system's own codes, except the classic table's
// 100 to 106 (the line file channel's own misuses among them), which no file
// call of the system returns. The classic rows need no description; every
// other one gets the system's, from its message table: in English, as every
// other text of the program, or where the system has no English table, in
// the user's language. The text is cut at its end: no line break, no full
// stop, since the message goes on after it.
std::string StatusDescription(int status) {
    if (IsClassicStatus(status)) {
        return {};
    }
    wchar_t* text = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = 0;
    for (const DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)),
                                 static_cast<DWORD>(0)}) {
        length = FormatMessageW(flags, nullptr, static_cast<DWORD>(status), language,
                                reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length != 0) {
            break;
        }
    }
    if (length == 0 || text == nullptr) {
        return {};
    }
    std::wstring description(text, length);
    LocalFree(text);
    while (!description.empty() && (description.back() == L'\r' || description.back() == L'\n' ||
                                    description.back() == L' ' || description.back() == L'.')) {
        description.pop_back();
    }
    // A line break inside stays no line break of the message.
    for (wchar_t& c : description) {
        if (c == L'\r' || c == L'\n') {
            c = L' ';
        }
    }
    return Utf8FromWide(description);
}

bool IsFileExistsStatus(int status) {
    return status == ERROR_FILE_EXISTS || status == ERROR_ALREADY_EXISTS;
}

int LinkNotFollowedStatus() {
    return ERROR_CANT_RESOLVE_FILENAME;
}

int DeviceErrorStatus() {
    return ERROR_IO_DEVICE;
}

bool IsImpossibleNameStatus(int status) {
    return status == ERROR_INVALID_NAME || status == ERROR_FILENAME_EXCED_RANGE;
}

bool IsInUseStatus(int status) {
    return status == ERROR_SHARING_VIOLATION || status == ERROR_LOCK_VIOLATION;
}

bool IsLeasedElsewhereStatus(int) {
    return false;
}

bool IsUnsupportedStatus(int status) {
    return status == ERROR_NOT_SUPPORTED || status == ERROR_INVALID_FUNCTION ||
           status == ERROR_CALL_NOT_IMPLEMENTED;
}

} // namespace platform
