/*
 * Builds the box text by appending to a copy of the message: the count of refused logs, a line for
 * each finding passed in, a count of the errors left over, and the command that lists them. The
 * caller decides how many findings to pass; they are not cut here. Noun forms come from
 * PolishCount and the folder's quoting from ShellQuoted.
 */
#include "display/RefusedLogsText.h"

#include "display/PolishCount.h"
#include "display/ShellQuote.h"
#include "display/ToolName.h"

namespace display {

namespace {
constexpr const char* kRefused = "Robot zawodów odrzuciłby ";
constexpr const char* kBecauseOfErrors = " z powodu błędów:";
constexpr const char* kAtLine = ", wiersz ";
constexpr const char* kAndMore = "... i jeszcze ";
constexpr const char* kHowToSeeAll = "Wszystkie błędy i ostrzeżenia pokaże polecenie:";
constexpr const char* kValidateOption = " --validate ";
} // namespace

std::string WithRefusedLogs(const std::string& message, std::size_t refusedLogs,
                            const std::vector<ShownFinding>& first, std::uint64_t errors,
                            const std::string& folder) {
    if (refusedLogs == 0) {
        return message;
    }
    std::string text = message;
    text.append("\n").append(kRefused).append(std::to_string(refusedLogs)).append(" ");
    text.append(PolishCount(refusedLogs, "dziennik", "dzienniki", "dzienników"));
    text.append(kBecauseOfErrors);
    for (const ShownFinding& finding : first) {
        text.append("\n").append(finding.name).append(kAtLine);
        text.append(std::to_string(finding.line)).append(": ").append(finding.message);
    }
    // 8 errors with 5 findings passed give "... i jeszcze 3 błędy."; with no more errors than
    // findings the line is left out. The comparison also keeps the unsigned subtraction from
    // wrapping round.
    if (errors > first.size()) {
        const std::uint64_t rest = errors - first.size();
        text.append("\n").append(kAndMore).append(std::to_string(rest)).append(" ");
        text.append(PolishCount(rest, "błąd", "błędy", "błędów"));
        text.append(".");
    }
    // The command has a line to itself with no full stop after it, which would read as part of the
    // folder's name.
    text.append("\n").append(kHowToSeeAll).append("\n").append(kConvertToolName);
    text.append(kValidateOption).append(ShellQuoted(folder));
    return text;
}

} // namespace display
