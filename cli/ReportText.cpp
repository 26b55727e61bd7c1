/*
 * Builds the lines of the report, one function for each kind of outcome, and returns them without
 * a line break; printing is left to the caller. Nothing is kept between calls, so a line depends
 * on its arguments alone. File and folder names go through display::ShellQuoted, and a failure's
 * message through FailureText and then display::ErrorDisplayText. The help shows samples of these
 * lines, so a change of wording here belongs there too.
 */
#include "cli/ReportText.h"

#include "display/ErrorText.h"
#include "display/ShellQuote.h"
#include "platform/FileFailure.h"

namespace cli {

namespace {

constexpr const char* kUnchanged = "unchanged";
constexpr const char* kWouldChange = "would change: ";
constexpr const char* kWouldFail = "would fail: ";
constexpr const char* kReadOnlyCleared = "read-only flag cleared";
// The count is written directly before these two, hence the blank at their start.
constexpr const char* kTagLineRepaired = " \"QSO;\" line repaired";
constexpr const char* kTagLinesRepaired = " \"QSO;\" lines repaired";
constexpr const char* kSkipped = "skipped: ";
constexpr const char* kWouldSkip = "would skip: ";
constexpr const char* kNotCabrillo = "not a Cabrillo log";
constexpr const char* kNotValidated = "not validated: ";

std::string Files(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

// Expects a report whose Changes() is true, which FileReportLine checks first. If no byte changes,
// the cleared flag is then the one thing left to tell, and the line end counts are omitted.
// Otherwise the three counts come first, zeros included, and the rest follows in a fixed order: 1
// LF, one repaired tag and an added line end give "1 LF, 0 CR, 0 CR LF line ends; 1 "QSO;" line
// repaired; CR LF added at the end".
std::string Changes(const conversion::FileReport& report) {
    if (!report.BytesChange()) {
        return kReadOnlyCleared;
    }
    // Appended piece by piece: GCC 12 misreports chains of operator+ at -O3.
    std::string text = std::to_string(report.m_lfLineEnds);
    text.append(" LF, ").append(std::to_string(report.m_crLineEnds)).append(" CR, ");
    text.append(std::to_string(report.m_crLfLineEnds)).append(" CR LF line ends");
    if (report.m_repairedTags > 0) {
        text.append("; ").append(std::to_string(report.m_repairedTags));
        text.append(report.m_repairedTags == 1 ? kTagLineRepaired : kTagLinesRepaired);
    }
    if (report.m_lineEndAdded) {
        text.append("; CR LF added at the end");
    }
    if (report.m_endMarkerDropped) {
        text.append("; end marker dropped");
    }
    if (report.m_readOnlyCleared) {
        text.append("; ").append(kReadOnlyCleared);
    }
    return text;
}

} // namespace

std::string FileReportLine(const std::string& name, const conversion::FileReport& report, bool check) {
    std::string line = display::ShellQuoted(name) + ": ";
    if (!report.Changes()) {
        return line + kUnchanged;
    }
    if (check) {
        line += kWouldChange;
    }
    return line + Changes(report);
}

std::string SkippedLine(const std::string& name, const conversion::NotText& reason, bool check) {
    // The parentheses around the choice are needed: + binds tighter than ?:, so without them the
    // joined string would become the condition.
    std::string line = display::ShellQuoted(name) + ": " + (check ? kWouldSkip : kSkipped) + "not text (";
    if (reason.m_reason == conversion::NotText::Reason::Utf16Mark) {
        line += "UTF-16 byte-order mark";
    } else {
        // The offset is read for this reason alone; a UTF-16 mark is reported without one.
        line += "NUL byte at offset " + std::to_string(reason.m_offset);
    }
    return line + ")";
}

std::string WouldFailLine(const std::string& name, const std::exception& failure) {
    return display::ShellQuoted(name) + ": " + kWouldFail + display::ErrorDisplayText(FailureText(failure));
}

std::string FailureText(const std::exception& failure) {
    // The cast is made on a pointer so that another kind of exception gives null, and its what()
    // is used, instead of a std::bad_cast being thrown. A FileFailure carries its path, which is
    // shown quoted in the message like the names elsewhere in the report.
    const auto* fileFailure = dynamic_cast<const platform::FileFailure*>(&failure);
    return fileFailure != nullptr ? fileFailure->MessageShowing(display::ShellQuoted(fileFailure->Path()))
                                  : std::string(failure.what());
}

// The total is the sum of the four counts, so each file has to be counted under exactly one of
// them. A check with 1 changed, 0 unchanged, 1 failed and 0 skipped reads "2 files checked, 1
// would change, 0 unchanged, 1 would fail": the first two counts are shown even at zero, the last
// two are not.
std::string FolderSummaryLine(const std::string& folder, bool check, std::size_t changed,
                              std::size_t unchanged, std::size_t failed, std::size_t skipped) {
    std::string line = display::ShellQuoted(folder) + ": " + Files(changed + unchanged + failed + skipped);
    line += check ? " checked, " : " converted, ";
    line += std::to_string(changed) + (check ? " would change, " : " changed, ");
    line += std::to_string(unchanged) + " " + kUnchanged;
    if (failed > 0) {
        line += ", " + std::to_string(failed) + " would fail";
    }
    if (skipped > 0) {
        line += ", " + std::to_string(skipped) + " skipped";
    }
    return line;
}

std::string FindingLine(const std::string& name, std::uint64_t line, cabrillo::Severity severity,
                        const std::string& message) {
    std::string text = display::ShellQuoted(name);
    text.append(":").append(std::to_string(line)).append(": ");
    text.append(severity == cabrillo::Severity::Error ? "error: " : "warning: ").append(message);
    return text;
}

std::string NotCabrilloLine(const std::string& name) {
    return display::ShellQuoted(name) + ": " + kNotCabrillo;
}

std::string NotValidatedLine(const std::string& name, const std::exception& failure) {
    return display::ShellQuoted(name) + ": " + kNotValidated + display::ErrorDisplayText(FailureText(failure));
}

std::string ValidationSummaryLine(const std::string& folder, std::size_t validated,
                                  std::size_t withErrors, std::uint64_t errors,
                                  std::uint64_t warnings, std::size_t notValidated) {
    std::string line = display::ShellQuoted(folder) + ": ";
    line.append(std::to_string(validated)).append(validated == 1 ? " log" : " logs");
    line.append(" validated, ").append(std::to_string(withErrors)).append(" with ");
    // With no such log the number of errors is left out, so that two logs without findings read "2
    // logs validated, 0 with errors, 0 warnings" and not "0 with 0 errors".
    if (withErrors > 0) {
        line.append(std::to_string(errors)).append(" ");
    }
    line.append(errors == 1 ? "error, " : "errors, ");
    line.append(std::to_string(warnings)).append(warnings == 1 ? " warning" : " warnings");
    if (notValidated > 0) {
        line.append(", ").append(std::to_string(notValidated)).append(" not validated");
    }
    return line;
}

} // namespace cli
