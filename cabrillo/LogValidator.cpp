#include "cabrillo/LogValidator.h"

#include "cabrillo/ByteScan.h"
#include "cabrillo/LogText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace cabrillo {

using rules::TagKind;
using rules::Version;

// The rules, each with its kind: an error where robots refuse the log or
// throw the line away, a warning where they take it, reclassify the entry or
// a sponsor may ask. Where robots differ, the kind follows what the robots
// and sponsors' pages that were checked say (reasons beside each row).

namespace {

using namespace logtext;
using conversion::RepairRecordTag;
using conversion::StartsWithRecordTag;
using Rule = LogValidator::Rule;

struct RuleRow {
    Rule m_rule;
    Severity m_severity;
};

constexpr std::array kRules{
    // header page: START-OF-LOG: "must be the first line"; after a BOM or another line a robot
    // finds no log
    RuleRow{Rule::StartNotFirst, Severity::Error},
    // 3.0 and 2.0 are the versions robots know
    RuleRow{Rule::BadVersion, Severity::Error},
    // a second log glued to the first
    RuleRow{Rule::SecondStart, Severity::Error},
    // header page: END-OF-LOG: "must be the last line"; robots wait for it
    RuleRow{Rule::NoEnd, Severity::Error},
    // robots read no further: the QSO is lost
    RuleRow{Rule::QsoAfterEnd, Severity::Error},
    // ... and other text is ignored
    RuleRow{Rule::TextAfterEnd, Severity::Warning},
    // a line without a tag is thrown away
    RuleRow{Rule::NoTag, Severity::Error},
    // a slip of the hand from a known tag: the line is thrown away
    RuleRow{Rule::NearTag, Severity::Error},
    // near no known tag: a sponsor's own, perhaps
    RuleRow{Rule::UnknownTag, Severity::Warning},
    // robots checked read tags in any case (the California QSO Party's checker); the pages
    // write capitals
    RuleRow{Rule::TagCase, Severity::Warning},
    // CALLSIGN: and CONTEST: identify the entry
    RuleRow{Rule::Missing, Severity::Error},
    // ... once each
    RuleRow{Rule::Twice, Severity::Error},
    // header page: "must be one of the following"; the big contests' robots refuse the log
    // for another (CabrilloRules.cpp, kListedValuesOnly)
    RuleRow{Rule::BadValue, Severity::Error},
    // a value the page listed once: robots may not know it
    RuleRow{Rule::DroppedValue, Severity::Warning},
    // a value of a tag that sponsors extend (RSGB's, SAC's overlays), or any value outside the
    // list in a log of a contest whose sponsor defines values of its own (SEQP's 5W QRP, HIQP's
    // THREE): their robots take it
    RuleRow{Rule::SponsorValue, Severity::Warning},
    // 2.0's operator category, by which robots classify; a robot refused a log whose
    // CATEGORY: it did not know
    // (lists.contesting.com/pipermail/cq-contest/2004-September/057998.html)
    RuleRow{Rule::Category2, Severity::Error},
    // words 2.0 does not list: sponsors add their own (qsoparty.com), parsers ignore them
    RuleRow{Rule::Category2Word, Severity::Warning},
    // header page: the claimed score as an integer
    RuleRow{Rule::ClaimedScore, Severity::Error},
    // an integer and words after it, as Not1MM writes "1200 (40-120-10)" for EA contests:
    // robots that read the leading integer take it
    RuleRow{Rule::ClaimedScoreExtra, Severity::Warning},
    // in a line of codes, whose bytes robots parse
    RuleRow{Rule::Unprintable, Severity::Error},
    // free text: robots take letters beyond ASCII (NAME:, ADDRESS:); a control byte may be
    // dropped
    RuleRow{Rule::ControlInText, Severity::Warning},
    // QSO data page: frequency ... the other call
    RuleRow{Rule::FewFields, Severity::Error},
    // kHz or a band designator
    RuleRow{Rule::Frequency, Severity::Error},
    // a robot can give the QSO no band
    RuleRow{Rule::OutOfBand, Severity::Error},
    // QSO data page: CW, PH, FM, RY, DG
    RuleRow{Rule::Mode, Severity::Error},
    // yyyy-mm-dd
    RuleRow{Rule::Date, Severity::Error},
    // hhmm, UTC
    RuleRow{Rule::Time, Severity::Error},
    // the pages write QSOs in time order; robots match QSOs by their own times and take the
    // log, as multi-transmitter logs merged by hand are (WriteLog's multi-two IARU log)
    RuleRow{Rule::TimeOrder, Severity::Warning},
    // sent and received exchanges are as long: the big contests' robots read the line by the
    // contest's template and refuse the QSO
    RuleRow{Rule::Exchange, Severity::Error},
    // ... where the sponsor reads its own way (SEQP's N1MM logs without the sent grid), a line
    // it may misread
    RuleRow{Rule::SponsorExchange, Severity::Warning},
    // robots move a single-band entry to all bands, or score its band alone
    RuleRow{Rule::BandOfEntry, Severity::Warning},
    // robots move a single-mode entry to mixed, or drop the other modes' QSOs
    RuleRow{Rule::ModeOfEntry, Severity::Warning},
    // robots take the entry under CALLSIGN:; other logs may not match the QSO
    RuleRow{Rule::CallOfEntry, Severity::Warning},
};
static_assert(kRules.size() == static_cast<std::size_t>(Rule::Count));
constexpr bool InOrder() {
    for (std::size_t at = 0; at < kRules.size(); ++at) {
        if (static_cast<std::size_t>(kRules[at].m_rule) != at) {
            return false;
        }
    }
    return true;
}
static_assert(InOrder(), "kRules lists the rules in their order");

// What is kept of a line for its rules: a line of a log is a few dozen bytes;
// one that is longer is checked by this much of it (its bytes all the same).
constexpr std::size_t kKeptBytes = 64 * 1024;
// START-OF-LOG: near the top: on one of the first lines, starting within
// the first bytes of the converted text (each line end CR LF). The bytes
// before it in the file are no more, so StartsLog finds it in kStartBytes.
constexpr std::uint64_t kStartLines = 8;
constexpr std::size_t kStartWithin = 512;
static_assert(kStartWithin + 64 <= LogValidator::kStartBytes);

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kStartTag = "START-OF-LOG";
constexpr std::string_view kQsoStart = "QSO:";
constexpr std::string_view kVersion3 = "3.0";
constexpr std::string_view kVersion2 = "2.0";

constexpr std::string_view kNoTag = "the line does not start with a tag and a colon";
constexpr std::string_view kHint = "; did you mean ";

bool IsTagCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// The tag that a line starts with, up to the first byte that cannot be part
// of one; the line has a tag when that byte is its colon.
std::string_view LeadOf(std::string_view line) {
    return line.substr(
        0, static_cast<std::size_t>(std::find_if_not(line.begin(), line.end(), IsTagCharacter) -
                                    line.begin()));
}

bool HasTag(std::string_view line, std::string_view lead) {
    return !lead.empty() && lead.size() < line.size() && line[lead.size()] == ':';
}

// The known tag that a line's words before its colon name with spaces for
// the hyphens (YO Log PRO's "CREATED BY:", "CLAIMED SCORE:" of RDXC's
// sample); empty for none.
std::string_view SpacedTag(std::string_view line) {
    constexpr std::size_t kLongest = 32;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > kLongest) {
        return {};
    }
    char joined[kLongest];
    for (std::size_t at = 0; at < colon; ++at) {
        const char c = line[at];
        if (!IsTagCharacter(c) && c != ' ') {
            return {};
        }
        joined[at] = c == ' ' ? '-' : c;
    }
    const rules::Tag* const tag = rules::FindTag(std::string_view(joined, colon));
    return tag == nullptr || tag->m_name.starts_with("X-") ? std::string_view() : tag->m_name;
}

// The rule of a log's first line, for StartsLog and the validator alike:
// after a byte-order mark (of the file's first line) and blanks,
// START-OF-LOG: in any letter case. Sets the blanks' count.
bool IsStartLine(std::string_view line, bool first, std::size_t& blanks) {
    if (first && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
    }
    blanks = LeadingBlanks(line);
    line.remove_prefix(blanks);
    const std::string_view lead = LeadOf(line);
    return HasTag(line, lead) && EqualFolded(lead, kStartTag);
}

} // namespace

bool LogValidator::StartsLog(std::string_view firstBytes) {
    // Lines as pass 1 cuts them: CR LF, CR alone and LF alone each end one.
    std::size_t converted = 0;
    for (std::uint64_t line = 1; line <= kStartLines && converted < kStartWithin; ++line) {
        const std::size_t end = std::min(firstBytes.find_first_of("\r\n"), firstBytes.size());
        std::size_t blanks = 0;
        if (IsStartLine(firstBytes.substr(0, end), line == 1, blanks)) {
            return true;
        }
        if (end == firstBytes.size()) {
            return false;
        }
        converted += end + 2;
        const bool crLf =
            firstBytes[end] == '\r' && end + 1 < firstBytes.size() && firstBytes[end + 1] == '\n';
        firstBytes.remove_prefix(end + (crLf ? 2 : 1));
    }
    return false;
}

void LogValidator::StartFile() {
    m_state = State::Reading;
    m_cabrillo = true; // until its top says otherwise
    m_version = Version::V3;
    m_line.clear();
    m_lineUnprintable = false;
    m_lineNumber = 0;
    m_lastFilledLine = 0;
    m_errorCount = 0;
    m_warningCount = 0;
    m_started = false;
    m_byteOrderMark = false;
    m_bytesBefore = 0;
    m_textBefore = false;
    m_startLine = 0;
    m_caseReported = false;
    m_callsignLine = 0;
    m_contestLine = 0;
    m_robot = Robot::Unknown;
    m_unlisted.clear();
    m_endLine = 0;
    m_afterEndReported = false;
    m_callsignSize = 0;
    m_categoryBand = rules::kNoBand;
    m_categoryModes = ~0u;
    m_categoryMode.clear();
    m_twoTransmitters = false;
    m_bandReported = false;
    m_modeReported = false;
    m_callReported = false;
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
    std::size_t blanks = 0;
    if (!m_started && m_bytesBefore + m_line.size() >= kStartBytes &&
        !(m_bytesBefore < kStartWithin && IsStartLine(m_line, m_lineNumber == 0, blanks))) {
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
    if (m_started && m_endLine == 0 && m_line.empty() && bytes.size() <= kKeptBytes &&
        bytes.starts_with(kQsoStart)) {
        m_lastFilledLine = ++m_lineNumber;
        CheckQso(bytes, kQsoStart.size());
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
    if (!m_started) {
        BeforeStart(line);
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
    if (!m_started) {
        m_cabrillo = false;
    }
    if (!m_cabrillo) {
        return;
    }
    KnowRobot(Robot::ListedOnly);
    // At the last line that the user sees filled: the file's line ends, and
    // the empty line after a last LF, move it not.
    if (m_endLine == 0) {
        Report(Rule::NoEnd, std::max(m_lastFilledLine, m_startLine),
               "no END-OF-LOG: line; it must be the last line");
    }
    for (const auto& [tag, line] : {std::pair{std::string_view("CALLSIGN"), m_callsignLine},
                                    std::pair{std::string_view("CONTEST"), m_contestLine}}) {
        if (line == 0) {
            Report(Rule::Missing, m_startLine, "no " + std::string(tag) + ": line");
        }
    }
}

void LogValidator::Report(Rule rule, std::uint64_t line, const std::string& message) {
    const Severity severity = kRules[static_cast<std::size_t>(rule)].m_severity;
    ++(severity == Severity::Error ? m_errorCount : m_warningCount);
    m_findings.Found(line, severity, message);
}

// The lines before START-OF-LOG:, none of them looked at but for what they
// are: a byte-order mark, blank lines, text.
void LogValidator::BeforeStart(std::string_view line) {
    std::size_t blanks = 0;
    if (IsStartLine(line, m_lineNumber == 1, blanks)) {
        m_started = true;
        m_startLine = m_lineNumber;
        m_byteOrderMark =
            m_byteOrderMark || (m_lineNumber == 1 && line.starts_with(kByteOrderMark));
        std::string_view rest = line.substr(m_byteOrderMark ? kByteOrderMark.size() : 0);
        rest.remove_prefix(blanks);
        CheckStart(rest, LeadOf(rest), blanks);
        m_lastFilledLine = m_lineNumber;
        return;
    }
    m_bytesBefore += line.size() + 2;
    if (m_lineNumber == 1 && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
        m_byteOrderMark = true;
    }
    if (!Trimmed(line).empty()) {
        m_textBefore = true;
        m_lastFilledLine = m_lineNumber;
    }
    if (m_lineNumber >= kStartLines || m_bytesBefore >= kStartWithin) {
        m_cabrillo = false;
    }
}

// The START-OF-LOG: line, `line` from its tag on, and what came before it.
void LogValidator::CheckStart(std::string_view line, std::string_view lead, std::size_t blanks) {
    std::string before;
    const auto add = [&before](const std::string& what) {
        before.append(before.empty() ? "" : ", ").append(what);
    };
    if (m_byteOrderMark) {
        add("a byte-order mark (EF BB BF, as Notepad saves UTF-8)");
    }
    if (m_startLine > 1) {
        add(Plural(m_startLine - 1, m_textBefore ? "line" : "empty line"));
    }
    if (blanks > 0) {
        add(Plural(blanks, "blank"));
    }
    if (!before.empty()) {
        Report(Rule::StartNotFirst, 1,
               before + " before START-OF-LOG:; robots look for it at the very start and "
                        "refuse the log");
    }
    CheckCase(lead);
    // Header page: "START-OF-LOG:version-number Must be the first line of
    // the log submission. The current version-number is 3.0."
    const std::string_view value = Trimmed(line.substr(lead.size() + 1));
    if (value == kVersion2) {
        m_version = Version::V2;
    } else if (value != kVersion3) {
        Report(Rule::BadVersion, m_lineNumber,
               "START-OF-LOG: version " + Shown(value) + " is neither 3.0 nor 2.0");
    }
    if (m_lineUnprintable || !AllPrintableAscii(line)) {
        CheckBytes(line, TagKind::Start);
    }
}

// A known tag in other letters than capitals, told once per log.
void LogValidator::CheckCase(std::string_view tag) {
    if (!m_caseReported && std::any_of(tag.begin(), tag.end(), IsLower)) {
        m_caseReported = true;
        Report(Rule::TagCase, m_lineNumber,
               "tag " + std::string(tag) +
                   ": is not in capitals, as Cabrillo writes tags; robots that compare "
                   "exactly do not know it");
    }
}

// The bytes rule: the only characters of a log outside printable ASCII are
// its line ends (http://www.kkn.net/~trey/cabrillo/musings.html: "The only
// appropriate non-printable characters in a log submission should be SPACE
// and the appropriate text end-of-line sequence"), but for free text, whose
// letters beyond ASCII robots take. Reported once per line, at its first
// such byte.
void LogValidator::CheckBytes(std::string_view line, TagKind kind) {
    if (kind == TagKind::FreeText || kind == TagKind::Sponsor) {
        const auto control = std::find_if(line.begin(), line.end(), IsControl);
        if (control != line.end() || m_lineUnprintable) {
            Report(Rule::ControlInText, m_lineNumber,
                   "a control byte" +
                       (control == line.end()
                            ? std::string()
                            : " (" +
                                  ByteAt(line, static_cast<std::size_t>(control - line.begin())) +
                                  ")") +
                       " in free text; robots may drop it or garble the text");
        }
        return;
    }
    const auto bad = std::find_if_not(line.begin(), line.end(), IsPrintable);
    Report(Rule::Unprintable, m_lineNumber,
           "a byte outside printable ASCII" +
               (bad == line.end()
                    ? std::string()
                    : " (" + ByteAt(line, static_cast<std::size_t>(bad - line.begin())) + ")"));
}

void LogValidator::CheckLine(std::string_view line) {
    // Nearly every line: a QSO, whose bytes are looked at with its fields.
    if (m_endLine == 0 && line.starts_with(kQsoStart)) {
        m_lastFilledLine = m_lineNumber;
        CheckQso(line, kQsoStart.size());
        return;
    }
    // Blank lines are no finding anywhere: robots skip them (the California
    // QSO Party's checker says so), and a last LF leaves one.
    if (Trimmed(line).empty()) {
        return;
    }
    m_lastFilledLine = m_lineNumber;
    if (m_endLine != 0) {
        CheckAfterEnd(line);
        return;
    }
    const bool printable = !m_lineUnprintable && AllPrintableAscii(line);
    // Header page: "The format for each line is <TAG>: followed by a space."
    const std::string_view lead = LeadOf(line);
    if (!HasTag(line, lead)) {
        if (!printable) {
            CheckBytes(line, TagKind::Listed);
        }
        std::string_view hint = lead.empty() ? std::string_view() : rules::NearestTag(lead);
        if (hint.empty()) {
            hint = SpacedTag(line);
        }
        Report(Rule::NoTag, m_lineNumber,
               std::string(kNoTag) +
                   (hint.empty() ? "" : std::string(kHint) + std::string(hint) + ":?"));
        return;
    }
    const rules::Tag* const tag = rules::FindTag(lead);
    if (tag == nullptr) {
        const std::string_view hint = rules::NearestTag(lead);
        if (!hint.empty()) {
            Report(Rule::NearTag, m_lineNumber,
                   "unknown tag " + std::string(lead) + ":" + std::string(kHint) +
                       std::string(hint) + ":?");
        } else {
            Report(Rule::UnknownTag, m_lineNumber,
                   "unknown tag " + std::string(lead) +
                       ":, a tag that robots may not know (a sponsor's own?)");
        }
        return;
    }
    CheckCase(lead);
    if (!printable && tag->m_kind != TagKind::Qso) {
        CheckBytes(line, tag->m_kind);
    }
    const std::string_view value = Trimmed(line.substr(lead.size() + 1));
    switch (tag->m_kind) {
    case TagKind::Qso:
        CheckQso(line, lead.size() + 1);
        break;
    case TagKind::Start:
        Report(Rule::SecondStart, m_lineNumber,
               "a second START-OF-LOG:; only the first line has it");
        break;
    case TagKind::End:
        // Header page: "END-OF-LOG: Must be the last line of the log
        // submission."
        m_endLine = m_lineNumber;
        break;
    case TagKind::Callsign:
        CheckOnce(tag->m_name, m_callsignLine);
        if (value.empty()) {
            Report(Rule::Missing, m_lineNumber, "CALLSIGN: has no call");
        } else if (value.size() <= sizeof(m_callsign) && m_callsignSize == 0) {
            std::memcpy(m_callsign, value.data(), value.size());
            m_callsignSize = value.size();
        }
        break;
    case TagKind::Contest:
        CheckOnce(tag->m_name, m_contestLine);
        // A contest without a name is told as the big contests' robots tell it.
        KnowRobot(value.empty() || rules::RobotTakesListedValuesOnly(value) ? Robot::ListedOnly
                                                                               : Robot::OwnValues);
        break;
    case TagKind::ClaimedScore:
        // Header page: "CLAIMED-SCORE:score", the score as an integer such
        // as 1217315 (no separators, no words); none at all is taken.
        if (!value.empty() && !AllDigits(value)) {
            const std::size_t digits = static_cast<std::size_t>(
                std::find_if_not(value.begin(), value.end(), IsDigit) - value.begin());
            if (digits > 0 && IsBlank(value[digits])) {
                Report(Rule::ClaimedScoreExtra, m_lineNumber,
                       "CLAIMED-SCORE: " + Shown(value) +
                           " has words after its integer; robots that read the integer take "
                           "it, others refuse it");
            } else {
                Report(Rule::ClaimedScore, m_lineNumber,
                       "CLAIMED-SCORE: " + Shown(value) +
                           " is not an integer (digits only, without separators)");
            }
        }
        break;
    case TagKind::Category:
        if (m_version == Version::V2) {
            CheckCategory2(value);
        }
        break;
    case TagKind::Listed:
        CheckValue(tag->m_name, value);
        break;
    case TagKind::FreeText:
    case TagKind::Sponsor:
        break;
    }
}

// After END-OF-LOG: robots read no further: a QSO there is lost, other text
// ignored. Told once, at its first line.
void LogValidator::CheckAfterEnd(std::string_view line) {
    if (m_afterEndReported) {
        return;
    }
    m_afterEndReported = true;
    const std::string_view lead = LeadOf(line);
    if (HasTag(line, lead) && EqualFolded(lead, "QSO")) {
        Report(Rule::QsoAfterEnd, m_lineNumber,
               "a QSO: line after END-OF-LOG: (line " + std::to_string(m_endLine) +
                   "); robots read no further, so its QSO is lost");
    } else if (HasTag(line, lead) && EqualFolded(lead, "END-OF-LOG")) {
        Report(Rule::TextAfterEnd, m_lineNumber,
               "a second END-OF-LOG: (the first is line " + std::to_string(m_endLine) + ")");
    } else {
        Report(Rule::TextAfterEnd, m_lineNumber,
               "text after END-OF-LOG: (line " + std::to_string(m_endLine) +
                   "); robots read no further and ignore it");
    }
}

// Header page: "CALLSIGN:callsign" and "CONTEST:text", each once.
void LogValidator::CheckOnce(std::string_view tag, std::uint64_t& first) {
    if (first == 0) {
        first = m_lineNumber;
        return;
    }
    Report(Rule::Twice, m_lineNumber,
           "a second " + std::string(tag) + ": (the first is line " + std::to_string(first) + ")");
}

// Header page: "The category-... must be one of the following", for each
// CATEGORY-* tag, and CERTIFICATE: YES or NO. No value at all is what
// loggers write for a category left out (N1MM's CATEGORY-OVERLAY:), and
// robots take it.
void LogValidator::CheckValue(std::string_view tag, std::string_view value) {
    const std::span<const std::string_view> allowed = rules::AllowedValues(tag);
    if (value.empty()) {
        return;
    }
    if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) {
        if (tag == "CATEGORY-BAND") {
            m_categoryBand = rules::BandOfCategory(value);
        } else if (tag == "CATEGORY-MODE") {
            m_categoryModes = rules::ModesOfCategory(value);
            m_categoryMode.assign(value);
        } else if (tag == "CATEGORY-TRANSMITTER") {
            m_twoTransmitters = value == "TWO";
        }
        return;
    }
    if (rules::IsDroppedValue(tag, value)) {
        Report(Rule::DroppedValue, m_lineNumber,
               Shown(value) + " is no longer a " + std::string(tag) +
                   ": value; robots that follow the header page may not know it (" +
                   Listed(allowed) + ")");
        return;
    }
    TellUnlisted(tag, value);
}

// A value that the header page does not list for `tag` (empty: the first
// word of 2.0's CATEGORY:), told as its contest's robot takes it; held until
// the robot is known.
void LogValidator::TellUnlisted(std::string_view tag, std::string_view value) {
    UnlistedValue unlisted{m_lineNumber, tag, std::string(value)};
    if (m_robot == Robot::Unknown) {
        m_unlisted.push_back(std::move(unlisted));
    } else {
        ReportUnlisted(unlisted);
    }
}

void LogValidator::KnowRobot(Robot robot) {
    if (m_robot != Robot::Unknown) {
        return;
    }
    m_robot = robot;
    for (const UnlistedValue& unlisted : m_unlisted) {
        ReportUnlisted(unlisted);
    }
    m_unlisted.clear();
}

void LogValidator::ReportUnlisted(const UnlistedValue& unlisted) {
    const bool category2 = unlisted.m_tag.empty();
    const std::span<const std::string_view> allowed =
        category2 ? rules::Category2Operators() : rules::AllowedValues(unlisted.m_tag);
    const std::string what =
        Shown(unlisted.m_value) +
        (category2 ? std::string(" is not an operator category of Cabrillo 2.0's CATEGORY:")
                   : " is not a " + std::string(unlisted.m_tag) + ": value");
    // A slip of the hand from a listed value no robot knows; a value near
    // none is a sponsor's own, which its robot takes, and so is a listed
    // value in other letters by robots that read them in any case (the
    // California QSO Party's).
    const std::string_view nearest = rules::NearestValue(allowed, unlisted.m_value);
    const bool slip = !nearest.empty() && !EqualFolded(nearest, unlisted.m_value);
    const std::string hint =
        nearest.empty() ? std::string() : std::string(kHint) + std::string(nearest) + "?";
    if (!slip &&
        (m_robot == Robot::OwnValues || (!category2 && rules::SponsorsAddValues(unlisted.m_tag)))) {
        Report(Rule::SponsorValue, unlisted.m_line,
               what + (category2 ? " (" : " of Cabrillo's (") + Listed(allowed) +
                   "); only a sponsor that defines it takes it" + hint);
    } else {
        Report(category2 ? Rule::Category2 : Rule::BadValue, unlisted.m_line,
               what + " (" + Listed(allowed) + ")" + hint);
    }
}

// Cabrillo 2.0: "CATEGORY: operator-category band-category power-category
// [mode-category]". Robots classify by the first word; sponsors add words
// of their own after it (FIXED, MOBILE of QSO parties), which parsers
// ignore.
void LogValidator::CheckCategory2(std::string_view value) {
    bool first = true;
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t start = value.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(value.find_first_of(" \t", start), value.size());
        const std::string_view word = value.substr(start, end - start);
        at = end;
        const rules::CategoryPart part = rules::PartOfCategory2(word);
        if (first && part != rules::CategoryPart::Operator) {
            TellUnlisted({}, word);
        } else if (first) {
            m_twoTransmitters = word == "MULTI-TWO";
        } else if (part == rules::CategoryPart::None) {
            Report(Rule::Category2Word, m_lineNumber,
                   Shown(word) + " is no band, power or mode of Cabrillo 2.0's CATEGORY:; "
                                 "robots may ignore it");
        } else if (part == rules::CategoryPart::Band) {
            m_categoryBand = rules::BandOfCategory(word);
        } else if (part == rules::CategoryPart::Mode) {
            m_categoryModes = rules::ModesOfCategory(word);
            m_categoryMode.assign(word);
        }
        first = false;
    }
}

} // namespace cabrillo
