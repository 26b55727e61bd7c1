#pragma once

#include <string>
#include <vector>

// The outcome of one run of the command-line tool.
struct ToolRun {
    int status = -1; // exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

struct ToolOptions {
    std::string workingFolder;     // empty: the test's own
    bool stderrIsTerminal = false; // stderr on a pseudo-terminal
    std::string stdoutFile;        // empty: captured; else stdout goes there
};

// Runs the built razidediz-convert with `arguments`, waits for it and returns
// what it printed. Never hangs on a full pipe: output goes to files.
ToolRun RunTool(const std::vector<std::string>& arguments, const ToolOptions& options = {});
