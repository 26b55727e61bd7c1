/*
 * Lists the files a benchmark converts, without entering subfolders, and normalises the folder's
 * path; a folder that cannot be read throws.
 */
#include "bench/LogFolder.h"

#include "conversion/NameFilter.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> ConvertedNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && conversion::MatchesNameFilters(name)) {
            names.push_back(std::move(name));
        }
    }
    // Directory iteration has no specified order, so sorting keeps runs comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string AbsoluteFolder(const char* path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}
