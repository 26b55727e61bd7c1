#pragma once

#include <string>
#include <vector>

// What the command line asks for. Folders are kept as the bytes that were
// given, so that any name the file system accepts reaches the run unchanged.
struct CommandLine {
    enum class Action { Convert, Help, Version, Usage };

    Action m_action = Action::Usage;
    bool m_check = false;
    bool m_quiet = false;
    std::vector<std::string> m_folders;
    std::string m_usageError; // why the command line was refused (Action::Usage)
};

// Parses the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
