#include "platform/Terminal.h"

#include <windows.h>

namespace platform {

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int StandardErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) == 0) {
        return 0;
    }
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void PrepareTerminalOutput() {
    // The console's code page stays as the user left it: the text goes to it
    // in UTF-16 (StandardStreams). The progress bar redraws itself with the
    // terminal's control sequences.
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(error, &mode) != 0) {
        SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

void KeepRunningWhenOutputCloses() {
    // A write to a closed pipe fails on Windows; it never ends the process.
}

bool StandardOutputReaderGone() {
    // A write of nothing to a pipe whose reader has gone fails as the report's
    // writes did.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (::GetFileType(output) != FILE_TYPE_PIPE) {
        return false;
    }
    DWORD written = 0;
    if (WriteFile(output, "", 0, &written, nullptr) != 0) {
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
}

} // namespace platform
