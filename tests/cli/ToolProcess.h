#pragma once

#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

using ToolRun = ChildOutcome;
using ToolOptions = ChildOptions;

// Runs the built razidediz-convert with `arguments`, waits for it and returns
// what it printed.
ToolRun RunTool(const std::vector<std::string>& arguments, const ToolOptions& options = {});
