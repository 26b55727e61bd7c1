/*
 * Supplies Windows' path separator as a fixed backslash, without asking the system.
 */
#include "platform/PathSeparator.h"

namespace platform {

char PathSeparator() {
    return '\\';
}

} // namespace platform
