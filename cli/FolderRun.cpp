#include "cli/FolderRun.h"

#include "cabrillo/LogValidator.h"
#include "cabrillo/ValidateFolder.h"
#include "cli/HelpText.h"
#include "cli/ReportText.h"
#include "conversion/ConvertFolder.h"
#include "conversion/PackedNameList.h"

#include <utility>

namespace cli {

namespace {

// The run's own account of each file, as report lines, and its progress as
// the bar.
class Reporter : public conversion::ProgressPosition,
                 public conversion::RunObserver,
                 public cabrillo::FindingObserver,
                 public cabrillo::ValidationObserver {
public:
    Reporter(const conversion::FileNameList& names, FolderMode mode, ProgressBar& bar,
             std::ostream* report, std::ostream& failures, std::string& current)
        : m_names(names), m_mode(mode), m_bar(bar), m_report(report), m_failures(failures),
          m_current(current) {}

    void SetPosition(int position) override {
        const auto index = static_cast<std::size_t>(position);
        m_current = m_names.Name(index);
        m_currentIndex = index;
        m_bar.Show(index, m_names.Count(), m_current);
    }

    void FileDone(std::size_t index, const std::string& name,
                  const conversion::FileReport& report) override {
        Settled(index);
        if (report.Changes()) {
            ++m_counts.m_changed;
        } else {
            ++m_counts.m_unchanged;
        }
        // Check mode lists only what would change.
        if (!m_mode.m_check || report.Changes()) {
            Print(FileReportLine(name, report, m_mode.m_check));
        }
        if (m_validator != nullptr) {
            FileValidated(index, name, m_validator->IsCabrillo());
        }
    }

    // From the run, or from the validation, which skips what the run skips.
    void FileSkipped(std::size_t index, const std::string& name,
                     const conversion::NotText& reason) override {
        Settled(index);
        ++m_counts.m_skipped;
        AddFileFindings(); // of its text before the rule applied
        Print(SkippedLine(name, reason, m_mode.m_check));
    }

    void FileWouldFail(std::size_t index, const std::string& name,
                       const std::exception& failure) override {
        ++m_counts.m_failed;
        PrintFailure(WouldFailLine(name, failure));
        // A failure after the file's pass 1 leaves its validation whole.
        if (m_validator != nullptr && m_validator->Ended()) {
            FileValidated(index, name, m_validator->IsCabrillo());
        } else if (m_validator != nullptr) {
            CountNotValidated();
        }
    }

    // The run's failure is that file's, not the one it was on.
    void ReplacementFailed(std::size_t index, const std::string& name) override {
        m_current = name;
        m_currentIndex = index;
    }

    // Its message names the files: shown as the folder's.
    void FailureToldInFull() override { m_current.clear(); }

    void Found(std::uint64_t line, cabrillo::Severity severity,
               const std::string& message) override {
        ++(severity == cabrillo::Severity::Error ? m_fileErrors : m_fileWarnings);
        Print(FindingLine(m_current, line, severity, message));
    }

    void FileValidated(std::size_t, const std::string& name, bool cabrillo) override {
        if (!cabrillo) {
            Print(NotCabrilloLine(name));
            m_fileErrors = 0;
            m_fileWarnings = 0;
            return;
        }
        ++m_counts.m_validated;
        m_counts.m_withErrors += m_fileErrors > 0 ? 1 : 0;
        AddFileFindings();
    }

    void FileNotValidated(std::size_t, const std::string& name,
                          const std::exception& failure) override {
        CountNotValidated();
        PrintFailure(NotValidatedLine(name, failure));
    }

    // With check mode: the validator that reads the check's pass.
    void Validating(const cabrillo::LogValidator& validator) { m_validator = &validator; }

    const FolderCounts& Counts() const { return m_counts; }

private:
    // A file in place (or left as it is) is no longer what a failure of the
    // run concerns: one after it, such as the folder's flush, is the
    // folder's.
    void Settled(std::size_t index) {
        if (index == m_currentIndex) {
            m_current.clear();
        }
    }

    // The findings of the file in hand join the folder's.
    void AddFileFindings() {
        m_counts.m_errors += std::exchange(m_fileErrors, 0);
        m_counts.m_warnings += std::exchange(m_fileWarnings, 0);
    }
    void CountNotValidated() {
        ++m_counts.m_notValidated;
        AddFileFindings();
    }

    void Print(const std::string& line) {
        if (m_report != nullptr) {
            m_bar.Clear();
            *m_report << line << '\n' << std::flush;
        }
    }

    // A file that could not be handled is shown with no report too, as the
    // program's message: the status alone would not say which file, nor why.
    void PrintFailure(const std::string& line) {
        if (m_report == nullptr) {
            m_failures << kProgramName << ": " << line << '\n' << std::flush;
        }
        Print(line);
    }

    const conversion::FileNameList& m_names;
    FolderMode m_mode;
    ProgressBar& m_bar;
    std::ostream* m_report;
    std::ostream& m_failures;
    std::string& m_current;
    std::size_t m_currentIndex = 0;
    const cabrillo::LogValidator* m_validator = nullptr;
    std::uint64_t m_fileErrors = 0; // of the file in hand
    std::uint64_t m_fileWarnings = 0;
    FolderCounts m_counts;
};

} // namespace

FolderCounts RunFolder(const std::string& folder, platform::PackedNames names, FolderMode mode,
                       ProgressBar& bar, std::ostream* report, std::ostream& failures,
                       std::string& current, conversion::ChangedFiles& changed) {
    const conversion::PackedNameList list(std::move(names));
    Reporter reporter(list, mode, bar, report, failures, current);
    cabrillo::LogValidator validator(reporter);
    // No window events to handle here.
    if (mode.m_check) {
        if (mode.m_validate) {
            reporter.Validating(validator);
        }
        conversion::CheckFolder(
            folder, list, reporter, [] {}, reporter, mode.m_validate ? &validator : nullptr,
            &changed);
    } else if (mode.m_validate) {
        cabrillo::ValidateFolder(
            folder, list, reporter, [] {}, validator, reporter);
    } else {
        conversion::ConvertFolder(
            folder, list, reporter, [] {}, &reporter);
    }
    return reporter.Counts();
}

} // namespace cli
