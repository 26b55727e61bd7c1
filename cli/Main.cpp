#include "cli/CommandLine.h"
#include "cli/ConvertTool.h"
#include "platform/ProcessLimits.h"
#include "platform/ProgramArguments.h"
#include "platform/Terminal.h"

int main(int argc, char* argv[]) {
    platform::PrepareTerminalOutput();
    // A reader that closes the report early ends the report, not the run.
    platform::KeepRunningWhenOutputCloses();
    platform::RaiseOpenFileLimit();
    platform::KeepRunningAtFileSizeLimit();
    return cli::RunConvertTool(cli::ParseCommandLine(platform::ProgramArguments(argc, argv)));
}
