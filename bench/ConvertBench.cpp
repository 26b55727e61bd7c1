// Benchmark driver: converts every *.cbr / *.log file of one folder with the
// engine, as the program does, but with no windows: the progress position and
// the event pump do nothing. Timing, system calls and memory are measured from
// outside (bench/run.sh).
//
// Usage: razidediz-bench-convert <folder>

#include "conversion/ConvertFolder.h"
#include "conversion/VectorNameList.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kExtensions[] = {".cbr", ".log"};

using NameList = VectorNameList;

class NoProgress : public ProgressPosition {
public:
    void SetPosition(int) override {}
};

bool HasLogExtension(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* ext) { return name.ends_with(ext); });
}

// The plain names of the folder's regular *.cbr / *.log files, sorted.
std::vector<std::string> LogNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && HasLogExtension(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    try {
        const std::string folder = std::filesystem::absolute(argv[1]).lexically_normal().string();
        const NameList names(LogNames(folder));
        NoProgress progress;
        ConvertFolder(folder, names, progress, [] {});
        std::cout << "converted " << names.Count() << " files in " << folder << "\n";
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << argv[0] << ": " << failure.what() << "\n";
        return 1;
    }
}
