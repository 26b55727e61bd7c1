#include "platform/FileFailure.h"

#include <utility>

namespace platform {

std::string WithPath(const char* pattern, const std::string& path) {
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, path);
}

FileFailure::FileFailure(std::string pattern, std::string path)
    : std::runtime_error(WithPath(pattern.c_str(), path)), m_pattern(std::move(pattern)),
      m_path(std::move(path)) {}

} // namespace platform
