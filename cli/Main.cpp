#include "cli/CommandLine.h"
#include "cli/ConvertTool.h"
#include "platform/ProgramArguments.h"
#include "platform/Terminal.h"

int main(int argc, char* argv[]) {
    platform::PrepareTerminalOutput();
    return RunConvertTool(ParseCommandLine(platform::ProgramArguments(argc, argv)));
}
