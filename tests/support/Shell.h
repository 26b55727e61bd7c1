#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// Changes to a folder made by another process (the shell), as another user
// or a logger would make them while the run goes on.
inline void Shell(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// `text` as one word of a shell command, whatever it holds.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}
