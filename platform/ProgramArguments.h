#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments after its name, as UTF-8 text on a system whose
// arguments are text (Windows), as the bytes given on one whose arguments are
// bytes (POSIX), so that every folder name reaches the file calls unchanged.
// `argc` and `argv` are those of main.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

} // namespace platform
