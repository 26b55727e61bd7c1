/*
 * Puts paths into failure messages by plain text replacement, so percent signs in a path stay
 * literal.
 */
#include "conversion/FileFailure.h"

#include <utility>

namespace conversion {

std::string WithPath(const char* pattern, const std::string& path) {
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, path);
}

// Only the pattern's pointer is kept, so its text must outlive the exception.
FileFailure::FileFailure(const char* pattern, std::string path)
    : std::runtime_error(WithPath(pattern, path)), m_pattern(pattern), m_path(std::move(path)) {}

} // namespace conversion
