#include "cli/FolderRun.h"

#include "conversion/ConvertFolder.h"
#include "conversion/Interrupted.h"
#include "conversion/NameFilter.h"
#include "conversion/VectorNameList.h"
#include "platform/PathSeparator.h"

#include <exception>
#include <optional>

namespace {

std::string FilePath(const std::string& folder, const std::string& name) {
    return folder + platform::PathSeparator() + name;
}

// The run announces every file by its list index before it touches it: the
// file is analysed there, as it still is, and the file announced before is
// known to be converted.
class AnalysingProgress : public ProgressPosition {
public:
    AnalysingProgress(const std::string& folder, const std::vector<std::string>& names,
                      ProgressBar& bar, FolderReport& report)
        : m_folder(folder), m_names(names), m_bar(bar), m_report(report) {}

    void SetPosition(int position) override {
        FinishAnnounced();
        const auto index = static_cast<std::size_t>(position);
        const std::string& name = m_names.at(index);
        m_bar.Show(index, m_names.size(), name);
        m_report.current = name;
        m_announced = FolderReport::Entry{name, {}};
        m_analysisFailure = nullptr;
        try {
            m_announced->analysis = AnalyseLogFile(FilePath(m_folder, name));
        } catch (...) {
            // Held, not dropped: where the run fails on this file too, its own
            // failure is the one to show; where it converts the file all the
            // same, this one ends the run once the file is done.
            m_analysisFailure = std::current_exception();
        }
    }

    // The announced file has been converted.
    void FinishAnnounced() {
        if (!m_announced) {
            return;
        }
        if (m_analysisFailure) {
            std::rethrow_exception(m_analysisFailure);
        }
        m_report.entries.push_back(std::move(*m_announced));
        m_announced.reset();
    }

private:
    const std::string& m_folder;
    const std::vector<std::string>& m_names;
    ProgressBar& m_bar;
    FolderReport& m_report;
    std::optional<FolderReport::Entry> m_announced;
    std::exception_ptr m_analysisFailure;
};

} // namespace

void ConvertListedFiles(const std::string& folder, const std::vector<std::string>& names,
                        ProgressBar& bar, FolderReport& report) {
    const VectorNameList list(names);
    AnalysingProgress progress(folder, names, bar, report);
    // No window events to handle here.
    ConvertFolder(folder, list, progress, [] {});
    progress.FinishAnnounced();
    report.current.clear();
}

void CheckListedFiles(const std::string& folder, const std::vector<std::string>& names,
                      ProgressBar& bar, FolderReport& report) {
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& name = names[index];
        if (!MatchesNameFilters(name)) {
            continue;
        }
        report.current = name;
        ThrowIfInterrupted();
        bar.Show(index, names.size(), name);
        report.entries.push_back({name, AnalyseLogFile(FilePath(folder, name))});
    }
    report.current.clear();
}
