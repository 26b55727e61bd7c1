#include "cli/FolderRun.h"

#include "cli/HelpText.h"
#include "cli/ReportText.h"
#include "conversion/ConvertFolder.h"
#include "conversion/PackedNameList.h"

namespace {

// The run's own account of each file, as report lines, and its progress as
// the bar.
class Reporter : public ProgressPosition, public RunObserver {
public:
    Reporter(const FileNameList& names, bool check, ProgressBar& bar, std::ostream* report,
             std::ostream& failures, std::string& current)
        : m_names(names), m_check(check), m_bar(bar), m_report(report), m_failures(failures),
          m_current(current) {}

    void SetPosition(int position) override {
        const auto index = static_cast<std::size_t>(position);
        m_current = m_names.Name(index);
        m_bar.Show(index, m_names.Count(), m_current);
    }

    void FileDone(std::size_t, const std::string& name, const FileReport& report) override {
        if (report.Changes()) {
            ++m_counts.m_changed;
        } else {
            ++m_counts.m_unchanged;
        }
        // Check mode lists only what would change.
        if (!m_check || report.Changes()) {
            Print(FileReportLine(name, report, m_check));
        }
    }

    void FileWouldFail(std::size_t, const std::string& name,
                       const std::exception& failure) override {
        ++m_counts.m_failed;
        // A failure is shown with no report too: the status alone would not
        // say which file would fail, nor why.
        if (m_report == nullptr) {
            m_failures << kProgramName << ": " << WouldFailLine(name, failure) << '\n'
                       << std::flush;
        }
        Print(WouldFailLine(name, failure));
    }

    // The run's failure is that file's, not the one it was on.
    void ReplacementFailed(std::size_t, const std::string& name) override { m_current = name; }

    const FolderCounts& Counts() const { return m_counts; }

private:
    void Print(const std::string& line) {
        if (m_report != nullptr) {
            m_bar.Clear();
            *m_report << line << '\n' << std::flush;
        }
    }

    const FileNameList& m_names;
    bool m_check;
    ProgressBar& m_bar;
    std::ostream* m_report;
    std::ostream& m_failures;
    std::string& m_current;
    FolderCounts m_counts;
};

} // namespace

FolderCounts RunFolder(const std::string& folder, platform::PackedNames names, bool check,
                       ProgressBar& bar, std::ostream* report, std::ostream& failures,
                       std::string& current) {
    const PackedNameList list(std::move(names));
    Reporter reporter(list, check, bar, report, failures, current);
    // No window events to handle here.
    if (check) {
        CheckFolder(
            folder, list, reporter, [] {}, reporter);
    } else {
        ConvertFolder(
            folder, list, reporter, [] {}, &reporter);
    }
    return reporter.Counts();
}
