#pragma once

#include "conversion/FileReport.h"

#include <cstddef>
#include <string>
#include <vector>

namespace conversion {

// The names of the files that a run skipped as not text, in list order: what
// the windows tell of a run besides its end.
class SkippedNames : public RunObserver {
public:
    void FileDone(std::size_t, const std::string&, const FileReport&) override {}
    void FileSkipped(std::size_t, const std::string& name, const NotText&) override {
        m_names.push_back(name);
    }
    void FileWouldFail(std::size_t, const std::string&, const std::exception&) override {}
    void ReplacementFailed(std::size_t, const std::string&) override {}

    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

} // namespace conversion
