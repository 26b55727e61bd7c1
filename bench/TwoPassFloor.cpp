// The floor: the plain conversion and nothing else, for bench/run.sh to
// measure the engine and the command-line tool against. Every matching file
// of the folder is converted in the engine's one stream (both passes) into
// temp.txt, which is then renamed over it, through a channel with the run's
// buffer size, but with no readability check, no attribute handling, no
// identity check and no flush to disk: for benchmarks only.
//
// Usage: razidediz-bench-floor <folder>

#include "bench/LogFolder.h"
#include "conversion/ConversionPasses.h"
#include "conversion/LineFile.h"
#include "platform/FileApi.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    try {
        const std::string folder = AbsoluteFolder(argv[1]);
        const std::string scratchPath = folder + "/temp.txt";
        conversion::LineFile file(platform::Files(), conversion::LineFile::kRunBufferSize);
        conversion::LineFile scratch(platform::Files(), conversion::LineFile::kRunBufferSize);
        std::string part;
        part.reserve(conversion::kPartSize);
        const std::vector<std::string> names = ConvertedNames(folder);
        for (const std::string& name : names) {
            const std::string path = folder + "/" + name;
            conversion::FileReport report;
            file.OpenRead(path);
            scratch.OpenWrite(scratchPath);
            conversion::ConvertedLines lines(&scratch, report);
            conversion::SplitLines(file, lines, report, part);
            file.Close();
            scratch.Close();
            std::filesystem::rename(scratchPath, path);
        }
        std::cout << "converted " << names.size() << " files in " << folder << "\n";
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << argv[0] << ": " << failure.what() << "\n";
        return 1;
    }
}
