#include "display/ShellQuote.h"

namespace display {

// POSIX shells: names as bash and the other POSIX shells read them back.
std::string ShellQuoted(std::string_view name) {
    return PosixShellQuoted(name);
}

} // namespace display
