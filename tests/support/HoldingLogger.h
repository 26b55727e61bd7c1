#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/FileTestFolder.h"

#include <string>

// A contest logger, played by the shell: another process that holds a log
// open on its descriptor 3 with `redirection` (">>" for writing, "<" for
// reading) between its QSOs, and when told to go on runs `after` (a write to
// descriptor 3, say) and ends.
class HoldingLogger {
public:
    HoldingLogger(const std::string& log, const std::string& redirection, const std::string& after);

    // Whether the logger has the log open; waits for it.
    bool Holds() const;
    // Lets the logger go on, and waits for its end.
    ChildOutcome Finish();

private:
    FileTestFolder m_side; // the logger's signals, outside the log's folder
    ChildProcess m_process;
};
