// The floor: the plain two-pass copy and nothing else, for bench/run.sh to
// measure the engine and the command-line tool against. Every matching file
// of the folder is copied into temp.txt splitting its lines (pass 1) and
// copied back over itself, truncated in place, repairing the tag (pass 2),
// through channels with the run's buffer size and the engine's own passes, but with no
// readability check, no attribute handling, no replacement and no flush to
// disk: a failure here can cut a file short, so it is for benchmarks only.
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
            scratch.OpenRead(scratchPath);
            file.OpenWrite(path);
            conversion::CopyRepairingTags(scratch, file, part);
            scratch.Close();
            file.Close();
        }
        std::filesystem::remove(scratchPath);
        std::cout << "converted " << names.size() << " files in " << folder << "\n";
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << argv[0] << ": " << failure.what() << "\n";
        return 1;
    }
}
