#include "platform/StandardStreams.h"

#include <iostream>

namespace platform {

// A POSIX terminal takes the program's bytes as they are.
std::ostream& StandardOutput() {
    return std::cout;
}

std::ostream& StandardError() {
    return std::cerr;
}

} // namespace platform
