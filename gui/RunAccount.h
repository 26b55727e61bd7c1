#pragma once

#include "cabrillo/LogValidator.h"
#include "conversion/ConvertFolder.h"
#include "conversion/FileReport.h"
#include "display/RefusedLogsText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gui {

// What the main window tells of a run besides its end, taken from the run
// itself as it goes: the progress position, passed on to the bar, the files
// skipped as not text, the errors that the validation of the converted logs
// finds (warnings are not told), and the file that a failure of the run
// concerns.
class RunAccount : public conversion::ProgressPosition,
                   public conversion::RunObserver,
                   public cabrillo::FindingObserver {
public:
    // `names`: the run's list, read at each position that the run sets.
    RunAccount(conversion::ProgressPosition& bar, const conversion::FileNameList& names)
        : m_bar(bar), m_names(names) {}

    void SetPosition(int position) override;

    void FileDone(std::size_t index, const std::string&, const conversion::FileReport&) override {
        LeftFile(index);
    }
    void FileSkipped(std::size_t index, const std::string& name,
                     const conversion::NotText&) override {
        m_skipped.push_back(name);
        LeftFile(index);
    }
    void FileWouldFail(std::size_t, const std::string&, const std::exception&) override {}
    void ReplacementFailed(std::size_t index, const std::string& name) override {
        m_current = name;
        m_currentIndex = index;
    }
    void FailureToldInFull() override { m_current.reset(); }

    void Found(std::uint64_t line, cabrillo::Severity kind, const std::string& message) override;

    // The logs with errors, the first errors and how many in all.
    std::size_t RefusedLogs() const { return m_refusedLogs; }
    const std::vector<display::ShownFinding>& FirstErrors() const { return m_firstErrors; }
    std::uint64_t Errors() const { return m_errors; }

    // The names of the files skipped as not text, in list order.
    const std::vector<std::string>& Skipped() const { return m_skipped; }

    // The name of the file that the run is on, or whose replacement failed:
    // the file that a failure of the run concerns. None before the run has
    // come to its first file, nor once that file is in place and the run
    // has not come to another (a failure then, such as the folder's flush
    // at the end, concerns no file of the list).
    const std::optional<std::string>& Current() const { return m_current; }

private:
    // The run is done with the file at `index`: it is in place, or skipped.
    void LeftFile(std::size_t index) {
        if (m_current && index == m_currentIndex) {
            m_current.reset();
        }
    }

    conversion::ProgressPosition& m_bar;
    const conversion::FileNameList& m_names;
    std::vector<std::string> m_skipped;
    std::optional<std::string> m_current;
    std::size_t m_currentIndex = 0;
    bool m_currentRefused = false; // the file in hand has an error
    std::size_t m_refusedLogs = 0;
    std::vector<display::ShownFinding> m_firstErrors;
    std::uint64_t m_errors = 0;
};

} // namespace gui
