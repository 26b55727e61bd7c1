#pragma once

#include "conversion/CabrilloRules.h"
#include "conversion/ConversionPasses.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

// What a finding means for the log: a robot refuses the log or the line (an
// error), or it may take it, reclassify it, or a sponsor may ask (a
// warning).
enum class FindingKind { Error, Warning };

// Hears each fault that the validation finds, as it finds it: the line's
// number in the converted text (1 first), its kind and what a log robot
// would make of it there.
class FindingObserver {
public:
    virtual ~FindingObserver() = default;
    virtual void Found(std::uint64_t line, FindingKind kind, const std::string& message) = 0;
};

// Reads one file after another as pass 1 cuts its lines (a LineSink of
// ConvertedLines), so that it sees each log as the conversion will leave it:
// every line end CR LF and the "QSO;" repair made. A file whose first line
// does not start with "START-OF-LOG:" is not a Cabrillo log; nothing of it is
// looked at further. Of a log it reports, line by line, what a robot
// following Cabrillo 3.0 refuses (conversion/CabrilloRules.h holds the
// tables): the structure, the tags, the header values that the Cabrillo pages
// list, the QSO lines' fields and their time order, and bytes outside
// printable ASCII. A log of 2.0 is read by the same rules, its two tags of
// its own taken too.
class LogValidator : public LineSink {
public:
    explicit LogValidator(FindingObserver& findings) : m_findings(findings) {}

    // Before the first line of a file.
    void StartFile();
    void Text(std::string_view bytes) override;
    void EndLine() override;
    void Line(std::string_view bytes) override;
    // After the file's last line: the findings of the log as a whole.
    void EndFile();

    // Whether the validation of the file reached its end (EndFile).
    bool Ended() const { return m_state == State::Ended; }
    // Known once the first line has ended.
    bool IsCabrillo() const { return m_cabrillo; }
    std::uint64_t Findings() const { return m_findingCount; }

    // Whether a file that starts with `firstBytes` (its first 13 bytes, or
    // all of a shorter file) is a Cabrillo log.
    static bool StartsLog(std::string_view firstBytes);
    static constexpr std::size_t kStartBytes = 13;

private:
    enum class State { Idle, Reading, Ended };

    void FinishLine(std::string_view line);
    void Report(std::uint64_t line, const std::string& message);
    void CheckLine(std::string_view line);
    void CheckPrintable(std::string_view line);
    void CheckAfterEnd(std::string_view line, std::string_view tag);
    void CheckValue(std::string_view tag, std::string_view value);
    void CheckOnce(std::string_view tag, std::uint64_t& first);
    void CheckQso(std::string_view line);
    unsigned DateOfQso(std::string_view field);

    FindingObserver& m_findings;
    State m_state = State::Idle;
    bool m_cabrillo = false;
    cabrillo::Version m_version = cabrillo::Version::V3;
    std::string m_line;             // the line so far, as far as it is kept
    bool m_lineUnprintable = false; // beyond what is kept
    std::uint64_t m_lineNumber = 0;
    std::uint64_t m_findingCount = 0;
    std::uint64_t m_callsignLine = 0;
    std::uint64_t m_contestLine = 0;
    std::uint64_t m_endLine = 0;      // END-OF-LOG:
    std::uint64_t m_afterEndLine = 0; // the first line after it
    bool m_afterEndEmpty = false;     // that line is empty (allowed when last)
    bool m_afterEndReported = false;
    std::uint64_t m_lastQsoTime = 0; // yyyymmddhhmm of the latest QSO so far
    std::uint64_t m_lastQsoLine = 0;
    char m_dateBytes[10] = {}; // the date field of the latest QSO
    unsigned m_date = 0;       // its value (QsoFields.h, DateOf)
};

} // namespace conversion
