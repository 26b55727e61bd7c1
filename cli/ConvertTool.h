#pragma once

#include "cli/CommandLine.h"

namespace cli {

// Carries out the command line and returns the exit status:
// 0 done (check mode: no file would change), 1 a failure (check mode: also
// when some file would change), 2 bad usage, nothing converted.
int RunConvertTool(const CommandLine& commandLine);

} // namespace cli
