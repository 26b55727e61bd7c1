#include "cli/CommandLine.h"
#include "cli/ConvertTool.h"

#include <QCoreApplication>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // Taken before Qt sees them: every argument is ours, byte for byte.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Takes the locale from the environment as the windows' application
    // object does, so that folders are listed in the same order.
    QCoreApplication application(argc, argv);
    return RunConvertTool(ParseCommandLine(arguments));
}
