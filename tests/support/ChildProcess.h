#pragma once

#include "tests/support/FileTestFolder.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What a finished child process printed and how it ended.
struct ChildOutcome {
    int status = -1; // exit status; -1 when the process did not exit normally
    int signal = 0;  // the signal that ended it, when one did
    std::string out;
    std::string err;
};

struct ChildOptions {
    std::string workingFolder;     // empty: the test's own
    bool stderrIsTerminal = false; // stderr on a pseudo-terminal
    std::string stdoutFile;        // empty: captured; else stdout goes there
};

// A program started by a test, its output going to files, so that it never
// blocks on a full pipe. The destructor kills and reaps a child that was not
// waited for.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return m_child; }

    // Whether the child has a handler of its own for `signal` (it has got far
    // enough to take the signal as a request rather than die of it).
    bool Handles(int signal) const;

    // Whether the child ends within `limit`.
    bool EndsWithin(std::chrono::milliseconds limit);

    // Waits for the child to end and returns what it printed.
    ChildOutcome Wait();

private:
    ChildOptions m_options;
    FileTestFolder m_capture;
    int m_child = -1;
    int m_terminal = -1;
    bool m_ended = false;
    int m_waitStatus = 0;
};

// Polls `condition` until it holds or `limit` has passed; returns whether it
// held.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(30));
