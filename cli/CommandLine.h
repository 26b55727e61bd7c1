#pragma once

#include <string>
#include <vector>

namespace cli {

// What the command line asks for. Folders are kept as the bytes that were
// given, so that any name the file system accepts reaches the run unchanged.
struct CommandLine {
    enum class Action { Convert, Help, Version, Usage };

    Action action = Action::Usage;
    bool check = false;
    bool validate = false; // may come with check: both in one pass
    bool quiet = false;
    std::vector<std::string> folders;
    std::string usageError; // why the command line was refused (Action::Usage)
};

// Parses the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace cli
