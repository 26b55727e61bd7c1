#include "platform/ProgramArguments.h"

#include "platform/WideText.h"

#include <windows.h>

#include <shellapi.h>

namespace platform {

// main's argv is in the ANSI code page, which cannot hold every name; the
// wide command line can.
std::vector<std::string> ProgramArguments(int, char*[]) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8FromWide(std::wstring(wide[i])));
    }
    LocalFree(wide);
    return arguments;
}

} // namespace platform
