#include "display/ShellQuote.h"

// Windows: names as cmd and PowerShell show and read them.
std::string ShellQuoted(std::string_view name) {
    return WindowsShellQuoted(name);
}
