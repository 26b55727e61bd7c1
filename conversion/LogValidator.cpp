#include "conversion/LogValidator.h"

#include "conversion/ByteScan.h"
#include "conversion/QsoFields.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace conversion {

using cabrillo::TagKind;
using cabrillo::Version;

// The rules, each with its kind: an error where robots refuse the log or
// throw the line away, a warning where they take it, reclassify the entry or
// a sponsor may ask. Where robots differ, the kind follows what the robots
// and sponsors' pages that were checked say (reasons beside each row).
enum class LogValidator::Rule : std::uint8_t {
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
    Category2,
    Category2Word,
    ClaimedScore,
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
    BandOfEntry,
    ModeOfEntry,
    CallOfEntry,
    Count
};

namespace {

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
    // header page: "must be one of the following"
    RuleRow{Rule::BadValue, Severity::Error},
    // a value the page listed once: robots may not know it
    RuleRow{Rule::DroppedValue, Severity::Warning},
    // 2.0's operator category, by which robots classify; a robot refused a log whose
    // CATEGORY: it did not know
    // (lists.contesting.com/pipermail/cq-contest/2004-September/057998.html)
    RuleRow{Rule::Category2, Severity::Error},
    // words 2.0 does not list: sponsors add their own (qsoparty.com), parsers ignore them
    RuleRow{Rule::Category2Word, Severity::Warning},
    // header page: the claimed score as an integer
    RuleRow{Rule::ClaimedScore, Severity::Error},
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
    // robots require the QSOs in time order
    RuleRow{Rule::TimeOrder, Severity::Error},
    // sent and received exchanges are as long
    RuleRow{Rule::Exchange, Severity::Error},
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
// What a message quotes of a field or value at most.
constexpr std::size_t kShownBytes = 40;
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
// The QSO data page: a transmitter id after the received exchange, for
// entries of two transmitters.
constexpr std::string_view kTransmitterIds[] = {"0", "1"};
// Frequency, mode, date, time, own call and the other station's call.
constexpr std::size_t kLeastQsoFields = 6;
constexpr std::size_t kFieldsBeforeCalls = 4;
// The exchanges' fields that the message on their lengths looks at.
constexpr std::size_t kMostExchangeFields = 64;

constexpr std::string_view kNoTag = "the line does not start with a tag and a colon";
constexpr std::string_view kHint = "; did you mean ";
constexpr std::string_view kFewFields =
    " fields; it needs at least frequency, mode, date, time, own call and the other "
    "station's call";
constexpr std::string_view kExchanges =
    " fields after the time: the sent and received exchanges differ in length";

bool IsTagCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool IsPrintable(char c) {
    return c >= 0x20 && c <= 0x7E;
}

bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

bool IsBlank(char c) {
    return (c == ' ') | (c == '\t');
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Folded(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Folded(x) == Folded(y);
           });
}

std::size_t LeadingBlanks(std::string_view text) {
    return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), IsBlank) -
                                    text.begin());
}

std::string_view Trimmed(std::string_view text) {
    text.remove_prefix(LeadingBlanks(text));
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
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

std::string ByteAt(std::string_view line, std::size_t at) {
    char where[48];
    std::snprintf(where, sizeof(where), "0x%02X in column %zu",
                  static_cast<unsigned char>(line[at]), at + 1);
    return where;
}

std::string Plural(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// Whether a field is written as a call sign: a letter, later a digit, and
// letters after the last digit (DL1ABC, 3A2MW, 2E0ABC; not 599, 5NN, JO91
// or MA), its longest part where it has a "/" (KA5WSS/VE3).
bool LooksLikeCall(std::string_view field) {
    std::string_view longest;
    for (std::size_t start = 0; start <= field.size();) {
        const std::size_t end = std::min(field.find('/', start), field.size());
        if (end - start > longest.size()) {
            longest = field.substr(start, end - start);
        }
        start = end + 1;
    }
    const auto lastDigit = std::find_if(longest.rbegin(), longest.rend(), IsDigit);
    if (lastDigit == longest.rend() || lastDigit == longest.rbegin()) {
        return false;
    }
    const auto digitAt = static_cast<std::size_t>(longest.rend() - lastDigit) - 1;
    const std::string_view before = longest.substr(0, digitAt);
    const std::string_view after = longest.substr(digitAt + 1);
    return std::any_of(before.begin(), before.end(), IsLetter) &&
           std::all_of(after.begin(), after.end(), IsLetter);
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
    m_endLine = 0;
    m_afterEndReported = false;
    m_callsignSize = 0;
    m_categoryBand = cabrillo::kNoBand;
    m_categoryModes = ~0u;
    m_categoryMode.clear();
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
        const std::string_view hint =
            lead.empty() ? std::string_view() : cabrillo::NearestTag(lead);
        Report(Rule::NoTag, m_lineNumber,
               std::string(kNoTag) +
                   (hint.empty() ? "" : std::string(kHint) + std::string(hint) + ":?"));
        return;
    }
    const cabrillo::Tag* const tag = cabrillo::FindTag(lead);
    if (tag == nullptr) {
        const std::string_view hint = cabrillo::NearestTag(lead);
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
        break;
    case TagKind::ClaimedScore:
        // Header page: "CLAIMED-SCORE:score", the score as an integer such
        // as 1217315 (no separators, no words); none at all is taken.
        if (!value.empty() && !AllDigits(value)) {
            Report(Rule::ClaimedScore, m_lineNumber,
                   "CLAIMED-SCORE: " + Shown(value) +
                       " is not an integer (digits only, without separators)");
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
    const std::span<const std::string_view> allowed = cabrillo::AllowedValues(tag);
    if (value.empty()) {
        return;
    }
    if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) {
        if (tag == "CATEGORY-BAND") {
            m_categoryBand = cabrillo::BandOfCategory(value);
        } else if (tag == "CATEGORY-MODE") {
            m_categoryModes = cabrillo::ModesOfCategory(value);
            m_categoryMode.assign(value);
        }
        return;
    }
    if (cabrillo::IsDroppedValue(tag, value)) {
        Report(Rule::DroppedValue, m_lineNumber,
               Shown(value) + " is no longer a " + std::string(tag) +
                   ": value; robots that follow the header page may not know it (" +
                   Listed(allowed) + ")");
        return;
    }
    Report(Rule::BadValue, m_lineNumber,
           Shown(value) + " is not a " + std::string(tag) + ": value (" + Listed(allowed) + ")");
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
        const cabrillo::CategoryPart part = cabrillo::PartOfCategory2(word);
        if (first && part != cabrillo::CategoryPart::Operator) {
            Report(Rule::Category2, m_lineNumber,
                   Shown(word) + " is not an operator category of Cabrillo 2.0's CATEGORY: (" +
                       Listed(cabrillo::Category2Operators()) + ")");
        } else if (part == cabrillo::CategoryPart::None) {
            Report(Rule::Category2Word, m_lineNumber,
                   Shown(word) + " is no band, power or mode of Cabrillo 2.0's CATEGORY:; "
                                 "robots may ignore it");
        } else if (part == cabrillo::CategoryPart::Band) {
            m_categoryBand = cabrillo::BandOfCategory(word);
        } else if (part == cabrillo::CategoryPart::Mode) {
            m_categoryModes = cabrillo::ModesOfCategory(word);
            m_categoryMode.assign(word);
        }
        first = false;
    }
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
void LogValidator::CheckQso(std::string_view line, std::size_t tagSize) {
    const std::string_view data = line.substr(tagSize);
    bool printable = false;
    const QsoFields fields = FieldsAndPrintable(data, printable); // the tag is printable
    if (!printable || m_lineUnprintable) {
        CheckBytes(line, TagKind::Qso);
    }
    const std::size_t count = fields.m_count;
    const std::string_view* first = fields.m_first;
    if (count < kLeastQsoFields) {
        Report(Rule::FewFields, m_lineNumber,
               "QSO: has " + std::to_string(count) + std::string(kFewFields));
    }
    int band = cabrillo::kNoBand;
    if (count >= 1) {
        // Nearly always whole kHz within a band, read from the line's word.
        bool numeric = true;
        const std::uint64_t khz =
            NumberOf(first[0], static_cast<std::size_t>(first[0].data() - line.data()));
        band = khz == kNotNumber ? cabrillo::kNoBand : cabrillo::BandOfKhz(khz);
        if (band == cabrillo::kNoBand) {
            band = cabrillo::BandOfFrequency(first[0], numeric);
        }
        if (!numeric) {
            Report(Rule::Frequency, m_lineNumber,
                   "frequency " + Shown(first[0]) +
                       " is neither whole kHz nor a band designator (" +
                       Listed(cabrillo::BandDesignators()) + ")");
        } else if (band == cabrillo::kNoBand) {
            Report(Rule::OutOfBand, m_lineNumber,
                   "frequency " + Shown(first[0]) +
                       " kHz is in no amateur band; robots cannot give the QSO a band");
        }
    }
    const int mode = count >= 2 ? cabrillo::QsoMode(first[1]) : -1;
    if (count >= 2 && mode < 0) {
        Report(Rule::Mode, m_lineNumber,
               "mode " + Shown(first[1]) + " is not one of " + Listed(cabrillo::QsoModes()));
    }
    const unsigned date = count >= 3 ? DateOfQso(first[2]) : 0;
    if (count >= 3 && date == 0) {
        Report(Rule::Date, m_lineNumber,
               "date " + Shown(first[2]) + " is not a real date as yyyy-mm-dd");
    }
    const unsigned time = count >= 4 ? TimeOf(first[3]) : 0;
    if (count >= 4 && time == 0) {
        Report(Rule::Time, m_lineNumber,
               "time " + Shown(first[3]) + " is not a real UTC time as hhmm");
    }
    if (date != 0 && time != 0) {
        const std::uint64_t when = std::uint64_t{date} * 10000 + (time - 1);
        if (when < m_lastQsoTime) {
            Report(Rule::TimeOrder, m_lineNumber,
                   "the QSO is earlier than the one on line " + std::to_string(m_lastQsoLine) +
                       "; QSOs go in time order");
        }
        m_lastQsoTime = when;
        m_lastQsoLine = m_lineNumber;
    }
    if (count >= kLeastQsoFields) {
        const std::size_t exchanges = count - kFieldsBeforeCalls;
        const bool transmitter = std::find(std::begin(kTransmitterIds), std::end(kTransmitterIds),
                                           fields.m_last) != std::end(kTransmitterIds);
        if (exchanges % 2 == 1 && !transmitter) {
            CheckExchanges(data, count);
        }
    }
    if (count >= kFieldsBeforeCalls + 1) {
        CheckAgainstHeader(data, band, mode, first[3]);
    }
}

// The exchanges differ in length (an odd number of fields after the time):
// which side is short, told by where the other station's call stands. Rare,
// so the fields are found again here.
void LogValidator::CheckExchanges(std::string_view data, std::size_t count) {
    std::array<std::string_view, kMostExchangeFields> field{};
    std::size_t found = 0;
    for (std::size_t at = 0; found < field.size();) {
        const std::size_t start = data.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(data.find_first_of(" \t", start), data.size());
        field[found++] = data.substr(start, end - start);
        at = end;
    }
    // Fields: 0-3 up to the time, 4 the own call, 5.. the sent exchange,
    // then the other call and the received exchange. The other call is the
    // field written as a call that parts them most evenly.
    std::size_t best = 0;
    std::size_t bestGap = count;
    for (std::size_t at = kFieldsBeforeCalls + 2; at < found && found == count; ++at) {
        const std::size_t sent = at - kFieldsBeforeCalls - 1;
        const std::size_t received = count - at - 1;
        const std::size_t gap = sent > received ? sent - received : received - sent;
        if (LooksLikeCall(field[at]) && gap < bestGap) {
            best = at;
            bestGap = gap;
        }
    }
    if (best == 0) {
        Report(Rule::Exchange, m_lineNumber,
               std::to_string(count - kFieldsBeforeCalls) + std::string(kExchanges));
        return;
    }
    const std::size_t sent = best - kFieldsBeforeCalls - 1;
    const std::size_t received = count - best - 1;
    const bool receivedShort = received < sent;
    Report(
        Rule::Exchange, m_lineNumber,
        std::string(receivedShort ? "the received exchange (after " : "the sent exchange (after ") +
            std::string(receivedShort ? field[best] : field[kFieldsBeforeCalls]) + ") has " +
            Plural(receivedShort ? received : sent, "field") + ", the " +
            (receivedShort ? "sent" : "received") + " one " +
            std::to_string(receivedShort ? sent : received) + ": a field is missing on the " +
            (receivedShort ? "received" : "sent") + " side");
}

// The QSOs against the header: its band, its mode, its call. Robots
// reclassify an entry whose QSOs are not all on its band or in its mode, and
// take it under CALLSIGN:. Told once each per log, at the first QSO.
void LogValidator::CheckAgainstHeader(std::string_view data, int band, int mode,
                                      std::string_view time) {
    if (!m_bandReported && band != cabrillo::kNoBand && m_categoryBand != cabrillo::kNoBand &&
        band != m_categoryBand) {
        m_bandReported = true;
        Report(Rule::BandOfEntry, m_lineNumber,
               "a QSO on " + std::string(cabrillo::BandName(band)) +
                   " in an entry of CATEGORY-BAND: " +
                   std::string(cabrillo::BandName(m_categoryBand)) +
                   "; robots move it to all bands or score that band alone");
    }
    if (!m_modeReported && mode >= 0 && (m_categoryModes & (1u << mode)) == 0) {
        m_modeReported = true;
        Report(Rule::ModeOfEntry, m_lineNumber,
               "a " + std::string(cabrillo::QsoModes()[static_cast<std::size_t>(mode)]) +
                   " QSO in an entry of CATEGORY-MODE: " + m_categoryMode +
                   "; robots move it to MIXED or drop the QSOs of other modes");
    }
    if (m_callReported || m_callsignSize == 0) {
        return;
    }
    // The own call: the field after the time, nearly always CALLSIGN:'s
    // bytes themselves after one space.
    auto at = static_cast<std::size_t>(time.data() + time.size() - data.data());
    const std::string_view callsign(m_callsign, m_callsignSize);
    if (at + 1 + callsign.size() <= data.size() && data[at] == ' ' &&
        data.substr(at + 1, callsign.size()) == callsign &&
        (at + 1 + callsign.size() == data.size() || IsBlank(data[at + 1 + callsign.size()]))) {
        return;
    }
    while (at < data.size() && IsBlank(data[at])) {
        ++at;
    }
    std::size_t end = at;
    while (end < data.size() && !IsBlank(data[end])) {
        ++end;
    }
    const std::string_view sent = data.substr(at, end - at);
    if (!sent.empty() && !EqualFolded(sent, callsign)) {
        m_callReported = true;
        Report(Rule::CallOfEntry, m_lineNumber,
               "the sent call " + Shown(sent) + " is not CALLSIGN: " + Shown(callsign) +
                   "; robots take the entry under CALLSIGN:, and other logs may not match "
                   "the QSO");
    }
}

} // namespace conversion
