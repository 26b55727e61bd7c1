#include "cabrillo/LogValidator.h"

#include "cabrillo/ByteScan.h"
#include "cabrillo/LogText.h"
#include "cabrillo/QsoFields.h"

#include <algorithm>
#include <array>
#include <cstring>

// The rules of QSO: lines, by far the most lines of a log: each one's
// fields, and the QSOs against each other and against the header.
namespace cabrillo {

namespace {

using namespace logtext;

// The QSO data page: a transmitter id after the received exchange, for
// entries of two transmitters.
constexpr std::string_view kTransmitterIds[] = {"0", "1"};
// Frequency, mode, date, time, own call and the other station's call.
constexpr std::size_t kLeastQsoFields = 6;
constexpr std::size_t kFieldsBeforeCalls = 4;
// The exchanges' fields that the message on their lengths looks at.
constexpr std::size_t kMostExchangeFields = 64;
constexpr std::string_view kFewFields =
    " fields; it needs at least frequency, mode, date, time, own call and the other "
    "station's call";
constexpr std::string_view kExchanges =
    " fields after the time: the sent and received exchanges differ in length";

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
    // The header is over: a log whose CONTEST: has not come is told as the
    // big contests' robots tell it.
    if (m_robot == Robot::Unknown) {
        KnowRobot(Robot::ListedOnly);
    }
    const std::string_view data = line.substr(tagSize);
    bool printable = false;
    const QsoFields fields = FieldsAndPrintable(data, printable); // the tag is printable
    if (!printable || m_lineUnprintable) {
        CheckBytes(line, rules::TagKind::Qso);
    }
    const std::size_t count = fields.m_count;
    const std::string_view* first = fields.m_first;
    if (count < kLeastQsoFields) {
        Report(Rule::FewFields, m_lineNumber,
               "QSO: has " + std::to_string(count) + std::string(kFewFields));
    }
    int band = rules::kNoBand;
    if (count >= 1) {
        // Nearly always whole kHz within a band, read from the line's word.
        bool numeric = true;
        const std::uint64_t khz =
            NumberOf(first[0], static_cast<std::size_t>(first[0].data() - line.data()));
        band = khz == kNotNumber ? rules::kNoBand : rules::BandOfKhz(khz);
        if (band == rules::kNoBand) {
            band = rules::BandOfFrequency(first[0], numeric);
        }
        if (!numeric) {
            Report(Rule::Frequency, m_lineNumber,
                   "frequency " + Shown(first[0]) +
                       " is neither whole kHz nor a band designator (" +
                       Listed(rules::BandDesignators()) + ")");
        } else if (band == rules::kNoBand) {
            Report(Rule::OutOfBand, m_lineNumber,
                   "frequency " + Shown(first[0]) +
                       " kHz is in no amateur band; robots cannot give the QSO a band");
        }
    }
    const int mode = count >= 2 ? rules::QsoMode(first[1]) : -1;
    if (count >= 2 && mode < 0) {
        Report(Rule::Mode, m_lineNumber,
               "mode " + Shown(first[1]) + " is not one of " + Listed(rules::QsoModes()));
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
            CheckExchanges(data, count, count);
        } else if (exchanges % 2 == 0 && transmitter && m_twoTransmitters &&
                   count - 1 >= kLeastQsoFields) {
            // An entry of two transmitters: its last 0 or 1 is the
            // transmitter, not the received exchange's.
            CheckExchanges(data, count, count - 1);
        }
    }
    if (count >= kFieldsBeforeCalls + 1) {
        CheckAgainstHeader(data, band, mode, first[3]);
    }
}

// The exchanges differ in length (an odd number of fields after the time):
// which side is short, told by where the other station's call stands. Rare,
// so the fields are found again here. `used` of the `count` fields are the
// calls and exchanges, the rest a transmitter's id.
void LogValidator::CheckExchanges(std::string_view data, std::size_t count, std::size_t used) {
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
    for (std::size_t at = kFieldsBeforeCalls + 2; at < used && found == count; ++at) {
        const std::size_t sent = at - kFieldsBeforeCalls - 1;
        const std::size_t received = used - at - 1;
        const std::size_t gap = sent > received ? sent - received : received - sent;
        if (LooksLikeCall(field[at]) && gap < bestGap) {
            best = at;
            bestGap = gap;
        }
    }
    // Where the sponsor defines values of its own, it reads the line its own
    // way too.
    const Rule rule = m_robot == Robot::OwnValues ? Rule::SponsorExchange : Rule::Exchange;
    if (best == 0) {
        Report(rule, m_lineNumber,
               std::to_string(used - kFieldsBeforeCalls) + std::string(kExchanges));
        return;
    }
    const std::size_t sent = best - kFieldsBeforeCalls - 1;
    const std::size_t received = used - best - 1;
    // A last digit after the received exchange is a transmitter's number
    // beyond 0 and 1, as the California QSO Party's robot takes it
    // (http://robot.cqp.org/cqp/qso_syntax.html).
    const std::string_view last = field[found - 1];
    if (used == count && received == sent + 1 && last.size() == 1 && AllDigits(last)) {
        return;
    }
    const bool receivedShort = received < sent;
    Report(
        rule, m_lineNumber,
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
    if (!m_bandReported && band != rules::kNoBand && m_categoryBand != rules::kNoBand &&
        band != m_categoryBand) {
        m_bandReported = true;
        Report(
            Rule::BandOfEntry, m_lineNumber,
            "a QSO on " + std::string(rules::BandName(band)) +
                " in an entry of CATEGORY-BAND: " + std::string(rules::BandName(m_categoryBand)) +
                "; robots move it to all bands or score that band alone");
    }
    if (!m_modeReported && mode >= 0 && (m_categoryModes & (1u << mode)) == 0) {
        m_modeReported = true;
        Report(Rule::ModeOfEntry, m_lineNumber,
               "a " + std::string(rules::QsoModes()[static_cast<std::size_t>(mode)]) +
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

} // namespace cabrillo
