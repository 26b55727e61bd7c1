#include "display/ShellQuote.h"

namespace display {

// Windows: names as cmd and PowerShell show and read them.
std::string ShellQuoted(std::string_view name) {
    return WindowsShellQuoted(name);
}

} // namespace display
