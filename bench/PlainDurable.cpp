// The plain durable program: what a careful script would do, for
// bench/side-by-side.sh to measure the run against. Each matching log is
// converted by the engine's passes into a new file beside it, the new files
// go to disk together with one syncfs, each is renamed over its log, and the
// folder is flushed. It makes the run's bytes, but has no readability check,
// no leases, no identity checks, no private copies and no exchange: for
// benchmarks only.
//
// Usage: razidediz-bench-plain <folder>

#include "bench/LogFolder.h"
#include "conversion/ConversionPasses.h"
#include "conversion/LineFile.h"
#include "platform/FileApi.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
void Check(int result, const std::string& what) {
    if (result != 0) {
        throw std::system_error(errno, std::generic_category(), what);
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    try {
        const std::string folder = AbsoluteFolder(argv[1]);
        conversion::LineFile log(platform::Files(), conversion::LineFile::kRunBufferSize);
        conversion::LineFile converted(platform::Files(), conversion::LineFile::kRunBufferSize);
        std::string part;
        part.reserve(conversion::kPartSize);
        std::vector<std::pair<std::string, std::string>> renames; // new file, log
        for (const std::string& name : ConvertedNames(folder)) {
            const std::string path = folder + "/" + name;
            const std::string temporary = folder + "/.plain-" + std::to_string(renames.size());
            conversion::FileReport report;
            log.OpenRead(path);
            converted.OpenWrite(temporary);
            conversion::ConvertedLines lines(&converted, report);
            conversion::SplitLines(log, lines, report, part);
            log.Close();
            converted.Close();
            if (report.BytesChange()) {
                renames.emplace_back(temporary, path);
            } else {
                Check(std::remove(temporary.c_str()), temporary);
            }
        }
        const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(directory < 0 ? -1 : 0, folder);
        Check(::syncfs(directory), folder);
        for (const auto& [temporary, path] : renames) {
            Check(std::rename(temporary.c_str(), path.c_str()), path);
        }
        Check(::fsync(directory), folder);
        ::close(directory);
        std::cout << "converted " << renames.size() << " files in " << folder << "\n";
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << argv[0] << ": " << failure.what() << "\n";
        return 1;
    }
}
