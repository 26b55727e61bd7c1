#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// `pattern` with its "%s" replaced by `path`.
std::string WithPath(const char* pattern, const std::string& path);

// A failure whose message names the file it concerns: `pattern` (a message
// with one "%s", which may hold a status's text too) with the file's path in
// it. The windows show the message as it is; the command-line tool rebuilds
// it with the path quoted.
class FileFailure : public std::runtime_error {
public:
    FileFailure(std::string pattern, std::string path);

    const std::string& Path() const noexcept { return m_path; }

    // The message with `shownPath` in place of the path.
    std::string MessageShowing(const std::string& shownPath) const {
        return WithPath(m_pattern.c_str(), shownPath);
    }

private:
    std::string m_pattern;
    std::string m_path;
};

} // namespace platform
