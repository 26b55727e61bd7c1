#pragma once

#include <ostream>

namespace platform {

// The process's standard output and standard error, for the program's UTF-8
// text. Where one of them is a console (Windows), the text is shown through
// the console's own UTF-16 call, so it reads right whatever code page the
// console was left in, and that code page stays as it was; to a pipe, a file
// or a POSIX terminal the bytes go as they are. A write that fails sets the
// stream's badbit, as for std::cout. Standard error flushes after every
// output operation, as std::cerr does.
std::ostream& StandardOutput();
std::ostream& StandardError();

} // namespace platform
