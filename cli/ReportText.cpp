#include "cli/ReportText.h"

#include "display/ShellQuote.h"

namespace {

constexpr const char* kUnchanged = "unchanged";

std::string Files(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

} // namespace

std::string FileReportLine(const std::string& name, const LogAnalysis& analysis) {
    if (!analysis.m_changes) {
        return ShellQuoted(name) + ": " + kUnchanged;
    }
    std::string line = ShellQuoted(name) + ": " + std::to_string(analysis.m_lfLineEnds) + " LF, " +
                       std::to_string(analysis.m_crLineEnds) + " CR, " +
                       std::to_string(analysis.m_crLfLineEnds) + " CR LF line ends; " +
                       std::to_string(analysis.m_repairedLines) + " QSO; lines repaired";
    if (analysis.m_lineEndAdded) {
        line += "; CR LF added at the end";
    }
    if (analysis.m_endMarkerDropped) {
        line += "; end marker dropped";
    }
    return line;
}

std::string FolderSummaryLine(const std::string& folder, bool check, std::size_t changed,
                              std::size_t unchanged) {
    return ShellQuoted(folder) + ": " + Files(changed + unchanged) +
           (check ? " checked, " : " converted, ") + std::to_string(changed) +
           (check ? " would change, " : " changed, ") + std::to_string(unchanged) + " " +
           kUnchanged;
}
