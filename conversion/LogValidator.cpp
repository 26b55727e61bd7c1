#include "conversion/LogValidator.h"

#include "conversion/ByteScan.h"
#include "conversion/QsoFields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace conversion {

namespace {

using cabrillo::Version;

// What is kept of a line for its rules: a line of a log is a few dozen bytes;
// one that is longer is checked by this much of it (its bytes all the same).
constexpr std::size_t kKeptBytes = 64 * 1024;
// What a message quotes of a field or value at most.
constexpr std::size_t kShownBytes = 40;

constexpr std::string_view kStartTag = "START-OF-LOG";
constexpr std::string_view kEndTag = "END-OF-LOG";
constexpr std::string_view kCallsignTag = "CALLSIGN";
constexpr std::string_view kContestTag = "CONTEST";
constexpr std::string_view kStartOfLog = "START-OF-LOG:";
constexpr std::string_view kEndOfLog = "END-OF-LOG:";
constexpr std::string_view kQsoStart = "QSO:";
constexpr std::string_view kVersion3 = "3.0";
constexpr std::string_view kVersion2 = "2.0";
// The QSO data page: a transmitter id after the received exchange, for
// entries of two transmitters.
constexpr std::string_view kTransmitterIds[] = {"0", "1"};
// Frequency, mode, date, time, own call and the other station's call.
constexpr std::size_t kLeastQsoFields = 6;
constexpr std::size_t kFieldsBeforeCalls = 4;

constexpr std::string_view kEmptyLine = "empty line";
constexpr std::string_view kNoTag = "the line does not start with a tag and a colon";
constexpr std::string_view kUnknownTag = "unknown tag ";
constexpr std::string_view kHint = "; did you mean ";
constexpr std::string_view kBadVersion = " is neither 3.0 nor 2.0";
constexpr std::string_view kSecondStart = "a second START-OF-LOG:; only the first line has it";
constexpr std::string_view kNoEnd = "no END-OF-LOG: line; it must be the last line";
constexpr std::string_view kAfterEnd = "a line after END-OF-LOG:, which must be the last line";
constexpr std::string_view kFewFields =
    " fields; it needs at least frequency, mode, date, time, own call and the other "
    "station's call";
constexpr std::string_view kExchanges =
    " fields after the time: the sent and received exchanges differ in length";

bool IsTagCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool IsPrintable(char c) {
    return c >= 0x20 && c <= 0x7E;
}

bool IsBlank(char c) {
    return (c == ' ') | (c == '\t');
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A field or value of the log as a message quotes it: in double quotes, cut
// short, any byte outside printable ASCII (and the quote) as an escape, so
// that no byte of the log reaches the terminal as a command.
std::string Shown(std::string_view text) {
    std::string shown = "\"";
    for (std::size_t at = 0; at < text.size() && at < kShownBytes; ++at) {
        const char c = text[at];
        if (IsPrintable(c) && c != '"' && c != '\\') {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof(escape), "\\x%02X", static_cast<unsigned char>(c));
            shown += escape;
        }
    }
    if (text.size() > kShownBytes) {
        shown += "...";
    }
    return shown + "\"";
}

std::string Listed(std::span<const std::string_view> values) {
    std::string list;
    for (std::string_view value : values) {
        list.append(list.empty() ? "" : ", ").append(value);
    }
    return list;
}

} // namespace

bool LogValidator::StartsLog(std::string_view firstBytes) {
    return firstBytes.starts_with(kStartOfLog);
}

void LogValidator::StartFile() {
    m_state = State::Reading;
    m_cabrillo = true; // until its first line says otherwise
    m_version = Version::V3;
    m_line.clear();
    m_lineUnprintable = false;
    m_lineNumber = 0;
    m_findingCount = 0;
    m_callsignLine = 0;
    m_contestLine = 0;
    m_endLine = 0;
    m_afterEndLine = 0;
    m_afterEndEmpty = false;
    m_afterEndReported = false;
    m_lastQsoTime = 0;
    m_lastQsoLine = 0;
    std::memset(m_dateBytes, 0, sizeof(m_dateBytes));
    m_date = 0;
}

void LogValidator::Text(std::string_view bytes) {
    if (!m_cabrillo) {
        return;
    }
    const std::size_t kept = std::min(bytes.size(), kKeptBytes - m_line.size());
    m_line.append(bytes.substr(0, kept));
    // What is kept is looked at when the line ends; the rest here.
    if (kept < bytes.size() && !m_lineUnprintable) {
        m_lineUnprintable = !AllPrintableAscii(bytes.substr(kept));
    }
    // A file that is no log is known by its first bytes: the rest of it,
    // however long, is not looked at.
    if (m_lineNumber == 0 && m_line.size() >= kStartBytes && !StartsLog(m_line)) {
        m_cabrillo = false;
    }
}

void LogValidator::EndLine() {
    if (m_cabrillo) {
        FinishLine(m_line);
        m_line.clear();
        m_lineUnprintable = false;
    }
}

void LogValidator::Line(std::string_view bytes) {
    // Nearly every line of a log: a whole QSO: line between the header and
    // END-OF-LOG:. It needs no repair and no copy, and goes straight to its
    // rules (as FinishLine and CheckLine would send it).
    if (m_cabrillo && m_lineNumber >= 1 && m_endLine == 0 && m_line.empty() &&
        bytes.size() <= kKeptBytes && bytes.starts_with(kQsoStart)) {
        ++m_lineNumber;
        CheckQso(bytes);
        return;
    }
    if (!m_cabrillo) {
        return;
    }
    if (!m_line.empty() || bytes.size() > kKeptBytes || StartsWithRecordTag(bytes)) {
        LineSink::Line(bytes); // by the copy
        return;
    }
    FinishLine(bytes);
    m_line.clear(); // where the repair used it
}

// The line as the conversion writes it, its tag repaired.
void LogValidator::FinishLine(std::string_view line) {
    ++m_lineNumber;
    if (m_lineNumber == 1 && !StartsLog(line)) {
        m_cabrillo = false;
        return;
    }
    if (StartsWithRecordTag(line)) {
        m_line.assign(line); // m_line itself, or a copy of the line
        RepairRecordTag(m_line);
        line = m_line;
    }
    CheckLine(line);
}

void LogValidator::EndFile() {
    if (m_state != State::Reading) {
        return;
    }
    m_state = State::Ended;
    if (!m_cabrillo) {
        return;
    }
    if (m_endLine == 0) {
        Report(m_lineNumber, std::string(kNoEnd));
    }
    for (const auto& [tag, line] :
         {std::pair{kCallsignTag, m_callsignLine}, std::pair{kContestTag, m_contestLine}}) {
        if (line == 0) {
            Report(1, "no " + std::string(tag) + ": line");
        }
    }
}

void LogValidator::Report(std::uint64_t line, const std::string& message) {
    ++m_findingCount;
    // Every rule so far names what a robot refuses.
    m_findings.Found(line, FindingKind::Error, message);
}

// The bytes rule: the only characters of a log outside printable ASCII are
// its line ends (http://www.kkn.net/~trey/cabrillo/musings.html: "The only
// appropriate non-printable characters in a log submission should be SPACE
// and the appropriate text end-of-line sequence"). Reported once per line, at
// its first such byte.
void LogValidator::CheckPrintable(std::string_view line) {
    const auto bad = std::find_if_not(line.begin(), line.end(), IsPrintable);
    std::string message = "a byte outside printable ASCII";
    if (bad != line.end()) {
        char where[48];
        std::snprintf(where, sizeof(where), " (0x%02X in column %zu)",
                      static_cast<unsigned char>(*bad),
                      static_cast<std::size_t>(bad - line.begin()) + 1);
        message += where;
    }
    Report(m_lineNumber, message);
}

void LogValidator::CheckLine(std::string_view line) {
    // Nearly every line: a QSO, whose bytes are looked at with its fields.
    if (m_endLine == 0 && m_lineNumber > 1 && line.starts_with(kQsoStart)) {
        CheckQso(line);
        return;
    }
    if (m_lineUnprintable || !AllPrintableAscii(line)) {
        CheckPrintable(line);
    }
    if (m_endLine != 0) {
        CheckAfterEnd(line, line.starts_with(kEndOfLog) ? kEndTag : std::string_view());
        return;
    }
    // Header page: "The format for each line is <TAG>: followed by a space."
    if (line.empty()) {
        Report(m_lineNumber, std::string(kEmptyLine));
        return;
    }
    const std::string_view lead(
        line.data(),
        static_cast<std::size_t>(std::find_if_not(line.begin(), line.end(), IsTagCharacter) -
                                 line.begin()));
    // The tag ends at the first byte that cannot be part of one; that is its
    // colon, or the line has no tag.
    if (lead.empty() || lead.size() == line.size() || line[lead.size()] != ':') {
        const std::string_view hint =
            lead.empty() ? std::string_view() : cabrillo::NearestTag(lead, m_version);
        Report(m_lineNumber,
               std::string(kNoTag) +
                   (hint.empty() ? "" : std::string(kHint) + std::string(hint) + ":?"));
        return;
    }
    const std::string_view tag = lead;
    const std::string_view data = line.substr(lead.size() + 1);
    const std::string_view value = Trimmed(data);
    if (m_lineNumber == 1) {
        // Header page: "START-OF-LOG:version-number Must be the first line of
        // the log submission. The current version-number is 3.0."
        if (value == kVersion2) {
            m_version = Version::V2;
        } else if (value != kVersion3) {
            Report(m_lineNumber,
                   "START-OF-LOG: version " + Shown(value) + std::string(kBadVersion));
        }
        return;
    }
    if (!cabrillo::IsKnownTag(tag, m_version)) {
        const std::string_view hint = cabrillo::NearestTag(tag, m_version);
        Report(m_lineNumber,
               std::string(kUnknownTag) + std::string(tag) + ":" +
                   (hint.empty() ? "" : std::string(kHint) + std::string(hint) + ":?"));
        return;
    }
    if (tag == kEndTag) { // QSO: lines went their own way above
        // Header page: "END-OF-LOG: Must be the last line of the log
        // submission."
        m_endLine = m_lineNumber;
    } else if (tag == kStartTag) {
        Report(m_lineNumber, std::string(kSecondStart));
    } else if (tag == kCallsignTag) {
        CheckOnce(tag, m_callsignLine);
    } else if (tag == kContestTag) {
        CheckOnce(tag, m_contestLine);
    } else {
        CheckValue(tag, value);
    }
}

// After END-OF-LOG: one empty line, the last, is what a file that ends in a
// line end becomes; anything else is reported once, at its first line.
void LogValidator::CheckAfterEnd(std::string_view line, std::string_view tag) {
    if (tag == kEndTag) {
        m_afterEndReported = true;
        Report(m_lineNumber,
               "a second END-OF-LOG: (the first is line " + std::to_string(m_endLine) + ")");
        return;
    }
    if (m_afterEndLine == 0) {
        m_afterEndLine = m_lineNumber;
        m_afterEndEmpty = line.empty();
        if (m_afterEndEmpty) {
            return; // allowed if it stays the last
        }
    }
    if (!m_afterEndReported) {
        m_afterEndReported = true;
        Report(m_afterEndLine, std::string(kAfterEnd));
    }
}

// Header page: "CALLSIGN:callsign" and "CONTEST:text", each once.
void LogValidator::CheckOnce(std::string_view tag, std::uint64_t& first) {
    if (first == 0) {
        first = m_lineNumber;
        return;
    }
    Report(m_lineNumber,
           "a second " + std::string(tag) + ": (the first is line " + std::to_string(first) + ")");
}

// Header page: "The category-... must be one of the following", for each
// CATEGORY-* tag, and CERTIFICATE: YES or NO.
void LogValidator::CheckValue(std::string_view tag, std::string_view value) {
    const std::span<const std::string_view> allowed = cabrillo::AllowedValues(tag);
    if (allowed.empty() || std::find(allowed.begin(), allowed.end(), value) != allowed.end()) {
        return;
    }
    Report(m_lineNumber,
           Shown(value) + " is not a " + std::string(tag) + ": value (" + Listed(allowed) + ")");
}

// QSOs go in time order, so nearly every one has the date of the one before:
// comparing its bytes costs less than reading them again. The bytes and the
// value stay a pair (ten zero bytes are no date: 0).
unsigned LogValidator::DateOfQso(std::string_view field) {
    if (field.size() != sizeof(m_dateBytes)) {
        return DateOf(field);
    }
    if (std::memcmp(field.data(), m_dateBytes, sizeof(m_dateBytes)) != 0) {
        std::memcpy(m_dateBytes, field.data(), sizeof(m_dateBytes));
        m_date = DateOf(field);
    }
    return m_date;
}

// QSO data page (https://wwrof.org/cabrillo/cabrillo-qso-data/):
// "QSO: freq mo date time call exch call exch t", fields parted by spaces;
// the exchange is the contest's, as long sent as received; "t" is the
// transmitter id, 0 or 1, of entries of two transmitters. Robots require the
// QSOs in time order.
void LogValidator::CheckQso(std::string_view line) {
    const std::string_view data = line.substr(kQsoStart.size());
    bool printable = false;
    const QsoFields fields = FieldsAndPrintable(data, printable); // "QSO:" is printable
    if (!printable || m_lineUnprintable) {
        CheckPrintable(line);
    }
    const std::size_t count = fields.m_count;
    const std::string_view* first = fields.m_first;
    if (count < kLeastQsoFields) {
        Report(m_lineNumber, "QSO: has " + std::to_string(count) + std::string(kFewFields));
    }
    if (count >= 1 && !cabrillo::IsFrequency(first[0])) {
        Report(m_lineNumber, "frequency " + Shown(first[0]) +
                                 " is neither whole kHz nor a band designator (" +
                                 Listed(cabrillo::BandDesignators()) + ")");
    }
    if (count >= 2 && !cabrillo::IsQsoMode(first[1])) {
        Report(m_lineNumber,
               "mode " + Shown(first[1]) + " is not one of " + Listed(cabrillo::QsoModes()));
    }
    const unsigned date = count >= 3 ? DateOfQso(first[2]) : 0;
    if (count >= 3 && date == 0) {
        Report(m_lineNumber, "date " + Shown(first[2]) + " is not a real date as yyyy-mm-dd");
    }
    const unsigned time = count >= 4 ? TimeOf(first[3]) : 0;
    if (count >= 4 && time == 0) {
        Report(m_lineNumber, "time " + Shown(first[3]) + " is not a real UTC time as hhmm");
    }
    if (date != 0 && time != 0) {
        const std::uint64_t when = std::uint64_t{date} * 10000 + (time - 1);
        if (when < m_lastQsoTime) {
            Report(m_lineNumber, "the QSO is earlier than the one on line " +
                                     std::to_string(m_lastQsoLine) + "; QSOs go in time order");
        }
        m_lastQsoTime = when;
        m_lastQsoLine = m_lineNumber;
    }
    if (count >= kLeastQsoFields) {
        const std::size_t exchanges = count - kFieldsBeforeCalls;
        const bool transmitter = std::find(std::begin(kTransmitterIds), std::end(kTransmitterIds),
                                           fields.m_last) != std::end(kTransmitterIds);
        if (exchanges % 2 == 1 && !transmitter) {
            Report(m_lineNumber, std::to_string(exchanges) + std::string(kExchanges));
        }
    }
}

} // namespace conversion
