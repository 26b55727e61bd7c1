// Benchmark driver: converts every file of one folder that the run converts
// with the engine, as the program does, but with no windows: the progress
// position and the event pump do nothing. Timing, system calls and memory are
// measured from outside (bench/run.sh).
//
// Usage: razidediz-bench-convert <folder>

#include "bench/LogFolder.h"
#include "conversion/ConvertFolder.h"
#include "conversion/VectorNameList.h"
#include "tests/support/NoProgress.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    try {
        const std::string folder = AbsoluteFolder(argv[1]);
        const conversion::VectorNameList names(ConvertedNames(folder));
        NoProgress progress;
        conversion::ConvertFolder(folder, names, progress, [] {});
        std::cout << "converted " << names.Count() << " files in " << folder << "\n";
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << argv[0] << ": " << failure.what() << "\n";
        return 1;
    }
}
