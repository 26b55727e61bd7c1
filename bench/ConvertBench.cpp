// Benchmark driver: converts every file of one folder that the run converts
// with the engine, as the program does, but with no windows: the progress
// position and the event pump do nothing. Timing, system calls and memory are
// measured from outside (bench/run.sh). With --validate the run validates
// the converted logs in its own pass, as the windows' run does.
//
// Usage: razidediz-bench-convert [--validate] <folder>

#include "bench/LogFolder.h"
#include "cabrillo/LogValidator.h"
#include "conversion/ConvertFolder.h"
#include "tests/support/VectorNameList.h"
#include "tests/support/NoProgress.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <string_view>

namespace {
// Counts the findings, which the benchmark does not show.
class FindingCount : public cabrillo::FindingObserver {
public:
    void Found(std::uint64_t, cabrillo::Severity, const std::string&) override { ++m_count; }
    std::uint64_t m_count = 0;
};
} // namespace

int main(int argc, char** argv) {
    const bool validate = argc == 3 && std::string_view(argv[1]) == "--validate";
    if (argc != 2 && !validate) {
        std::cerr << "usage: " << argv[0] << " [--validate] <folder>\n";
        return 2;
    }
    try {
        const std::string folder = AbsoluteFolder(argv[argc - 1]);
        const conversion::VectorNameList names(ConvertedNames(folder));
        NoProgress progress;
        FindingCount findings;
        cabrillo::LogValidator validator(findings);
        conversion::ConvertFolder(folder, names, progress, [] {}, nullptr,
                                  validate ? &validator : nullptr);
        std::cout << "converted " << names.Count() << " files in " << folder;
        if (validate) {
            std::cout << ", " << findings.m_count << " findings";
        }
        std::cout << "\n";
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << argv[0] << ": " << failure.what() << "\n";
        return 1;
    }
}
