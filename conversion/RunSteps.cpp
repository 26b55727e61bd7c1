#include "conversion/RunSteps.h"

#include "conversion/IoError.h"
#include "conversion/NameFilter.h"
#include "platform/ErrorStatus.h"
#include "platform/PathSeparator.h"

#include <stdexcept>

namespace {

constexpr const char* kAlreadyRunning = "A conversion is already running";
constexpr std::string_view kSeriesExtension = ".txt";
constexpr int kNameAttempts = 1000;

bool g_running = false;

} // namespace

RunningFlag::RunningFlag() {
    if (g_running) {
        throw std::runtime_error(kAlreadyRunning);
    }
    g_running = true;
}

RunningFlag::~RunningFlag() {
    g_running = false;
}

MatchingNames::MatchingNames(const FileNameList& names) {
    const std::size_t count = names.Count();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = names.Name(i);
        if (MatchesNameFilters(name)) {
            m_names.Add(name);
            m_indices.push_back(static_cast<std::uint32_t>(i));
        }
    }
    m_names.ShrinkToFit();
    m_indices.shrink_to_fit();
}

std::string FolderPrefix(const std::string& path) {
    const std::size_t last = path.rfind(platform::PathSeparator());
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string ReplacementTarget(platform::FileApi& files, const std::string& path) {
    platform::FileStatus status;
    ThrowIfFailed(files.Status(path, false, status));
    std::string target = path;
    if (status.isSymbolicLink) {
        ThrowIfFailed(files.ResolvePath(path, target));
    }
    return target;
}

std::optional<std::uint16_t> ReadOnlyAttributes(platform::FileApi& files, const std::string& path) {
    std::uint16_t attributes = 0;
    if (files.GetAttributes(path, attributes) == 0 &&
        (attributes & platform::kAttributeReadOnly) != 0) {
        return attributes;
    }
    return std::nullopt;
}

std::string CreateInSeries(const std::string& prefix, std::string_view stem, int& attempt,
                           const std::function<void(const std::string&)>& create) {
    for (;; ++attempt) {
        std::string path = prefix;
        path += stem;
        if (attempt > 0) {
            path += '-';
            path += std::to_string(attempt);
        }
        path += kSeriesExtension;
        try {
            create(path);
            ++attempt;
            return path;
        } catch (const IoError& error) {
            if (!platform::IsFileExistsStatus(error.Status()) || attempt + 1 >= kNameAttempts) {
                throw;
            }
        }
    }
}
