/*
 * One call is one child process; the temporary object lives until Wait has returned.
 */
#include "tests/cli/ToolProcess.h"

ToolRun RunTool(const std::vector<std::string>& arguments, const ToolOptions& options) {
    return ChildProcess(RAZIDEDIZ_CONVERT, arguments, options).Wait();
}
