#pragma once

#include "cabrillo/CabrilloRules.h"
#include "conversion/ConversionPasses.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cabrillo {

// What a finding means for the log: an error is what a robot refuses (the
// log, or the line, which it throws away); a warning is what a robot may
// take, reclassify, or a sponsor ask about.
enum class Severity : std::uint8_t { Error, Warning };

// Hears each finding of the validation as it is made: the line's number in
// the converted text (1 first), whether it is an error or a warning, and what
// a log robot would do there.
class FindingObserver {
public:
    virtual ~FindingObserver() = default;
    virtual void Found(std::uint64_t line, Severity severity, const std::string& message) = 0;
};

// Reads one file after another as pass 1 cuts its lines (a LineSink of
// ConvertedLines), so that it sees each log as the conversion will leave it:
// every line end CR LF and the "QSO;" repair made. A file is a Cabrillo log
// when START-OF-LOG: (in any letter case) starts one of its first lines near
// its top (StartsLog); anything before it on the first line (a byte-order
// mark) or on lines of its own is an error at line 1, and nothing of a file
// that is no log is looked at further. Of a log it reports, line by line,
// what robots refuse or may query (cabrillo/CabrilloRules.h holds the
// tables; LogValidator.cpp the rules, each with its kind and why): the
// structure, the tags, the header values, the QSO lines' fields, bands and
// time order, the QSOs against the header's category and call, and bytes
// outside printable ASCII. A log of 2.0 is read by the same rules, its
// CATEGORY: line checked against 2.0's values. A category value outside the
// lists, and exchanges of other lengths, are errors in the big contests
// (by CONTEST:) and warnings where the sponsor defines its own, unless the
// value is a slip from a listed one.
class LogValidator : public conversion::LineReader {
public:
    explicit LogValidator(FindingObserver& findings) : m_findings(findings) {}

    // Before the first line of a file.
    void StartFile() override;
    void Text(std::string_view bytes) override;
    void EndLine() override;
    void Line(std::string_view bytes) override;
    // After the file's last line: the findings of the log as a whole.
    void EndFile() override;

    // Whether the validation of the file reached its end (EndFile).
    bool Ended() const { return m_state == State::Ended; }
    // Known once START-OF-LOG: is found, or its place near the top is past.
    bool IsCabrillo() const { return m_cabrillo; }
    // The file's findings, and of them its errors and its warnings.
    std::uint64_t Findings() const { return m_errorCount + m_warningCount; }
    std::uint64_t Errors() const { return m_errorCount; }
    std::uint64_t Warnings() const { return m_warningCount; }

    // Whether a file that starts with `firstBytes` (its first kStartBytes
    // bytes, or all of a shorter file) is a Cabrillo log.
    static bool StartsLog(std::string_view firstBytes);
    static constexpr std::size_t kStartBytes = 1024;

    // The rules, each of one Severity (LogValidator.cpp holds their table,
    // with the reason for each).
    enum class Rule : std::uint8_t {
        StartNotFirst,
        BadVersion,
        SecondStart,
        NoEnd,
        QsoAfterEnd,
        TextAfterEnd,
        NoTag,
        NearTag,
        UnknownTag,
        TagCase,
        Missing,
        Twice,
        BadValue,
        DroppedValue,
        SponsorValue,
        Category2,
        Category2Word,
        ClaimedScore,
        ClaimedScoreExtra,
        Unprintable,
        ControlInText,
        FewFields,
        Frequency,
        OutOfBand,
        Mode,
        Date,
        Time,
        TimeOrder,
        Exchange,
        SponsorExchange,
        BandOfEntry,
        ModeOfEntry,
        CallOfEntry,
        Count
    };

private:
    enum class State { Idle, Reading, Ended };
    // What the robot of the log's contest does with a category value that
    // the header page does not list (CabrilloRules.h,
    // RobotTakesListedValuesOnly): known once CONTEST: is read, or taken to
    // refuse it when no CONTEST: comes before the QSOs.
    enum class Robot : std::uint8_t { Unknown, ListedOnly, OwnValues };
    // Such a value, told once the robot is known.
    struct UnlistedValue {
        std::uint64_t m_line;
        std::string_view m_tag; // empty for the first word of 2.0's CATEGORY:
        std::string m_value;
    };

    void FinishLine(std::string_view line);
    void Report(Rule rule, std::uint64_t line, const std::string& message);
    void BeforeStart(std::string_view line);
    void CheckStart(std::string_view line, std::string_view lead, std::size_t blanks);
    void CheckLine(std::string_view line);
    void CheckCase(std::string_view tag);
    void CheckBytes(std::string_view line, rules::TagKind kind);
    void CheckAfterEnd(std::string_view line);
    void CheckOnce(std::string_view tag, std::uint64_t& first);
    void CheckValue(std::string_view tag, std::string_view value);
    void CheckCategory2(std::string_view value);
    void TellUnlisted(std::string_view tag, std::string_view value);
    void KnowRobot(Robot robot);
    void ReportUnlisted(const UnlistedValue& value);
    void CheckQso(std::string_view line, std::size_t tagSize);
    void CheckExchanges(std::string_view data, std::size_t count, std::size_t used);
    void CheckAgainstHeader(std::string_view data, int band, int mode, std::string_view time);
    unsigned DateOfQso(std::string_view field);

    FindingObserver& m_findings;
    State m_state = State::Idle;
    bool m_cabrillo = false;
    rules::Version m_version = rules::Version::V3;
    std::string m_line;             // the line so far, as far as it is kept
    bool m_lineUnprintable = false; // beyond what is kept
    std::uint64_t m_lineNumber = 0;
    std::uint64_t m_lastFilledLine = 0; // the last line that is not blank
    std::uint64_t m_errorCount = 0;
    std::uint64_t m_warningCount = 0;
    // Before START-OF-LOG: and at it.
    bool m_started = false;
    bool m_byteOrderMark = false;
    std::size_t m_bytesBefore = 0; // of the lines before it, converted
    bool m_textBefore = false;     // one of them not blank
    std::uint64_t m_startLine = 0;
    // Across the header.
    bool m_caseReported = false;
    std::uint64_t m_callsignLine = 0;
    std::uint64_t m_contestLine = 0;
    Robot m_robot = Robot::Unknown;
    std::vector<UnlistedValue> m_unlisted; // until m_robot is known
    std::uint64_t m_endLine = 0; // END-OF-LOG:
    bool m_afterEndReported = false;
    // The header's call, band and modes, for the QSOs after it.
    char m_callsign[32] = {};
    std::size_t m_callsignSize = 0;
    int m_categoryBand = rules::kNoBand;
    unsigned m_categoryModes = ~0u;
    std::string m_categoryMode;
    bool m_twoTransmitters = false; // CATEGORY-TRANSMITTER: TWO, 2.0's MULTI-TWO
    bool m_bandReported = false;
    bool m_modeReported = false;
    bool m_callReported = false;
    // QSO order.
    std::uint64_t m_lastQsoTime = 0; // yyyymmddhhmm of the latest QSO so far
    std::uint64_t m_lastQsoLine = 0;
    char m_dateBytes[10] = {}; // the date field of the latest QSO
    unsigned m_date = 0;       // its value (QsoFields.h, DateOf)
};

} // namespace cabrillo
