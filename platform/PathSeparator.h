#pragma once

namespace platform {

// The character that separates the components of a path on this system.
char PathSeparator();

} // namespace platform
