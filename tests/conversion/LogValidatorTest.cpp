/*
 * Feeds whole log texts to LogValidator and compares the findings it reports, as line number and
 * message, with the expected ones. Validate does the feeding: it cuts the text at LF, passes each
 * line whole or in pieces between StartFile and EndFile, and returns what a Recorder collected on
 * the way. Most tests put a table of cases through it in both manners, because the findings must
 * not depend on how a line was divided. The last test drives one validator through two files to
 * see that nothing carries over.
 */
#include "conversion/LogValidator.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

namespace {

// One reported finding in a form that can be compared: lines count from 1.
struct Finding {
    std::uint64_t line;
    std::string message;
    // EXPECT_EQ on vectors of findings needs this comparison; both the line and the exact wording
    // have to match.
    bool operator==(const Finding&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Finding. A failed comparison then prints "4: empty line" instead of raw bytes.
void PrintTo(const Finding& finding, std::ostream* out) {
    *out << finding.line << ": " << finding.message;
}

// Keeps the findings in the order in which they are reported, and the expectations rely on that
// order. The validator holds on to the observer it is given, so a Recorder has to outlive it.
class Recorder : public FindingObserver {
public:
    // The kind is dropped, so these tests compare line and message only.
    void Found(std::uint64_t line, FindingKind, const std::string& message) override {
        m_findings.push_back({line, message});
    }
    std::vector<Finding> m_findings;
};

// Each line handed over whole, in one call, as pass 1 hands over most lines.
constexpr std::size_t kWholeLines = 0;

// The findings of a text whose lines (as pass 1 cuts them) are parted by
// "\n"; each line is handed over in pieces of `piece` bytes, as pass 1 hands
// over the parts of a long record, or whole.
std::vector<Finding> Validate(std::string_view text, bool* cabrillo = nullptr,
                              std::size_t piece = 7) {
    Recorder recorder;
    LogValidator validator(recorder);
    validator.StartFile();
    // The loop ends at the break below, after the line that reaches the end of the text. A text
    // that ends in "\n" therefore has one more, empty line, and an empty text has exactly one
    // line.
    for (std::size_t start = 0;;) {
        // For the last line find gives npos, which the minimum turns into the length of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Has to be decided before the loop over the pieces, where a step of 0 would never
        // advance.
        if (piece == kWholeLines) {
            validator.Line(text.substr(start, end - start));
        } else {
            // With pieces of 7 bytes "QSO: 14025 CW" arrives as "QSO: 14" and "025 CW", so tags
            // and fields are split between calls. An empty line gets no Text call at all, only its
            // EndLine.
            for (std::size_t at = start; at < end; at += piece) {
                validator.Text(text.substr(at, std::min(piece, end - at)));
            }
            validator.EndLine();
        }
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    // Some findings can be made only here, such as a missing END-OF-LOG: line, so the results are
    // read after this call.
    validator.EndFile();
    EXPECT_TRUE(validator.Ended());
    // The validator's own count has to agree with what the observer was told.
    EXPECT_EQ(validator.Findings(), recorder.m_findings.size());
    if (cabrillo != nullptr) {
        *cabrillo = validator.IsCabrillo();
    }
    return recorder.m_findings;
}

constexpr std::string_view kHead = "START-OF-LOG: 3.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\n";
constexpr std::string_view kEnd = "END-OF-LOG:";
// Both exchanges have two fields, and the line draws no finding by itself.
constexpr const char* kGoodQso = "QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14";

// One line of a log that passes otherwise, as line 4, and what it is told.
// An empty message: the line passes.
struct LineCase {
    const char* line;
    const char* message;
};

// The fields after the time are two calls with exchanges of equal length, so their number is even;
// one more is accepted if it is 0 or 1. "SP9X DL1ABC 0" passes with 3, and 7 fields pass when the
// last is 1 but not when it is 2. Tags and values are compared with their case, and a tag starting
// with X- passes whatever it says. Columns count from 1: "SOAPBOX: " takes 9, so the byte after it
// is in column 10, and only the first such byte of a line is reported.
const LineCase kLineCases[] = {
    // Tags.
    {kGoodQso, ""},
    {"QSO; 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14", ""}, // repaired by the conversion
    {"X-QSO: anything at all", ""},
    {"X-N1MM-INFO: 1", ""},
    {"SOAPBOX: it rained: all weekend", ""},
    {"CREATED-BY:N1MM Logger+", ""},
    {"QS0: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14",
     "unknown tag QS0:; did you mean QSO:?"},
    {"CATAGORY-BAND: ALL", "unknown tag CATAGORY-BAND:; did you mean CATEGORY-BAND:?"},
    {"Qso: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14",
     "unknown tag Qso:; did you mean QSO:?"},
    {"callsign: SP9X", "unknown tag callsign:; did you mean CALLSIGN:?"},
    {"x-qso: 1", "unknown tag x-qso:; did you mean X-QSO:?"},
    {"BOGUS-THING: 1", "unknown tag BOGUS-THING:"},
    {"CATEGORY: SINGLE-OP ALL HIGH", "unknown tag CATEGORY:"},
    {"qso; 14025 CW", "the line does not start with a tag and a colon; did you mean QSO:?"},
    {"14025 CW 2024-11-23 0000 SP9X", "the line does not start with a tag and a colon"},
    {" QSO: 14025", "the line does not start with a tag and a colon"},
    {": 14025", "the line does not start with a tag and a colon"},
    {"CALL SIGN: SP9X", "the line does not start with a tag and a colon"},
    {"", "empty line"},
    {"START-OF-LOG: 3.0", "a second START-OF-LOG:; only the first line has it"},
    // Header values.
    {"CATEGORY-POWER: LOW", ""},
    {"CATEGORY-POWER:   QRP  ", ""},
    {"CATEGORY-POWER: low", "\"low\" is not a CATEGORY-POWER: value (HIGH, LOW, QRP)"},
    {"CATEGORY-POWER:", "\"\" is not a CATEGORY-POWER: value (HIGH, LOW, QRP)"},
    {"CATEGORY-ASSISTED: NON-ASSISTED", ""},
    {"CATEGORY-ASSISTED: UNASSISTED",
     "\"UNASSISTED\" is not a CATEGORY-ASSISTED: value (ASSISTED, NON-ASSISTED)"},
    {"CATEGORY-BAND: 1.2G", ""},
    {"CATEGORY-BAND: Light", ""},
    {"CATEGORY-BAND: 17M",
     "\"17M\" is not a CATEGORY-BAND: value (ALL, 160M, 80M, 40M, 20M, 15M, 10M, 6M, 4M, 2M, "
     "222, 432, 902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 122G, 134G, 241G, Light, "
     "LIGHT, VHF-3-BAND, VHF-FM-ONLY)"},
    {"CATEGORY-MODE: DIGI", ""},
    {"CATEGORY-MODE: PH", "\"PH\" is not a CATEGORY-MODE: value (CW, DIGI, FM, RTTY, SSB, MIXED)"},
    {"CATEGORY-OPERATOR: SINGLE-OP", ""},
    {"CATEGORY-OPERATOR: SINGLE-OP-ASSISTED",
     "\"SINGLE-OP-ASSISTED\" is not a CATEGORY-OPERATOR: value (SINGLE-OP, MULTI-OP, "
     "CHECKLOG)"},
    {"CATEGORY-STATION: EXPLORER", ""},
    {"CATEGORY-TIME: 8-HOURS", ""},
    {"CATEGORY-TRANSMITTER: SWL", ""},
    {"CATEGORY-OVERLAY: YL", ""},
    {"CATEGORY-OVERLAY: OVER-50",
     "\"OVER-50\" is not a CATEGORY-OVERLAY: value (CLASSIC, ROOKIE, TB-WIRED, YOUTH, "
     "NOVICE-TECH, YL)"},
    {"CERTIFICATE: YES", ""},
    {"CERTIFICATE: Y", "\"Y\" is not a CERTIFICATE: value (YES, NO)"},
    {"CLAIMED-SCORE: anything", ""},
    {"CALLSIGN: SP9Y", "a second CALLSIGN: (the first is line 2)"},
    {"CONTEST: CQ-WPX-CW", "a second CONTEST: (the first is line 3)"},
    // QSO lines: fields.
    {"QSO: 14025 CW 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X DL1ABC 0", ""},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14 1", ""},
    {"QSO:  3799 PH 1999-03-06 0711 HC8N           59 700    W1AW           59 CT     0", ""},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X",
     "QSO: has 5 fields; it needs at least frequency, mode, date, time, own call and the other "
     "station's call"},
    {"QSO:", "QSO: has 0 fields; it needs at least frequency, mode, date, time, own call and the "
             "other station's call"},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599",
     "5 fields after the time: the sent and received exchanges differ in length"},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14 2",
     "7 fields after the time: the sent and received exchanges differ in length"},
    // Frequency.
    {"QSO: 1800 CW 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 50 PH 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 50125 PH 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 1.2G FM 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: LIGHT DG 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 14.025 CW 2024-11-23 0000 SP9X DL1ABC",
     "frequency \"14.025\" is neither whole kHz nor a band designator (50, 70, 144, 222, 432, "
     "902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 122G, 134G, 241G, LIGHT)"},
    {"QSO: 0 CW 2024-11-23 0000 SP9X DL1ABC",
     "frequency \"0\" is neither whole kHz nor a band designator (50, 70, 144, 222, 432, "
     "902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 122G, 134G, 241G, LIGHT)"},
    {"QSO: 20M CW 2024-11-23 0000 SP9X DL1ABC",
     "frequency \"20M\" is neither whole kHz nor a band designator (50, 70, 144, 222, 432, "
     "902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 122G, 134G, 241G, LIGHT)"},
    // Mode.
    {"QSO: 14025 RY 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 14025 SSB 2024-11-23 0000 SP9X DL1ABC", "mode \"SSB\" is not one of CW, PH, FM, RY, DG"},
    {"QSO: 14025 cw 2024-11-23 0000 SP9X DL1ABC", "mode \"cw\" is not one of CW, PH, FM, RY, DG"},
    // Date.
    {"QSO: 14025 CW 2024-02-29 0000 SP9X DL1ABC", ""},
    {"QSO: 14025 CW 2000-02-29 0000 SP9X DL1ABC", ""},
    {"QSO: 14025 CW 2023-02-29 0000 SP9X DL1ABC",
     "date \"2023-02-29\" is not a real date as yyyy-mm-dd"},
    {"QSO: 14025 CW 2100-02-29 0000 SP9X DL1ABC",
     "date \"2100-02-29\" is not a real date as yyyy-mm-dd"},
    {"QSO: 14025 CW 2024-04-31 0000 SP9X DL1ABC",
     "date \"2024-04-31\" is not a real date as yyyy-mm-dd"},
    {"QSO: 14025 CW 2024-13-01 0000 SP9X DL1ABC",
     "date \"2024-13-01\" is not a real date as yyyy-mm-dd"},
    {"QSO: 14025 CW 2024-11-00 0000 SP9X DL1ABC",
     "date \"2024-11-00\" is not a real date as yyyy-mm-dd"},
    {"QSO: 14025 CW 23.11.2024 0000 SP9X DL1ABC",
     "date \"23.11.2024\" is not a real date as yyyy-mm-dd"},
    {"QSO: 14025 CW 2024-1-23 0000 SP9X DL1ABC",
     "date \"2024-1-23\" is not a real date as yyyy-mm-dd"},
    // Time.
    {"QSO: 14025 CW 2024-11-23 2359 SP9X DL1ABC", ""},
    {"QSO: 14025 CW 2024-11-23 2400 SP9X DL1ABC", "time \"2400\" is not a real UTC time as hhmm"},
    {"QSO: 14025 CW 2024-11-23 1260 SP9X DL1ABC", "time \"1260\" is not a real UTC time as hhmm"},
    {"QSO: 14025 CW 2024-11-23 12:00 SP9X DL1ABC", "time \"12:00\" is not a real UTC time as hhmm"},
    {"QSO: 14025 CW 2024-11-23 930 SP9X DL1ABC", "time \"930\" is not a real UTC time as hhmm"},
    // Bytes.
    {"SOAPBOX: \xC5\xBC\xC3\xB3\xC5\x82w", "a byte outside printable ASCII (0xC5 in column 10)"},
    {"SOAPBOX:\tx\ty", "a byte outside printable ASCII (0x09 in column 9)"},
    {"SOAPBOX: \x7F", "a byte outside printable ASCII (0x7F in column 10)"},
    {"SOAPBOX: ~ is fine", ""},
};

TEST(LogValidatorTest, EachLineIsToldWhatARobotRefuses) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.line);
        // The surrounding lines are correct, so any finding belongs to the line under test, or to
        // its clash with one of the head lines, as with a second CALLSIGN:.
        const std::string text = std::string(kHead) + c.line + "\n" + std::string(kEnd);
        std::vector<Finding> expected;
        // Exactly one finding is expected for a line with a message, so a second complaint about
        // the same line fails the case too.
        if (*c.message != '\0') {
            expected.push_back({4, c.message});
        }
        EXPECT_EQ(Validate(text), expected);
        // Run again through Line, which takes the place of Text and EndLine and must come to the
        // same result.
        EXPECT_EQ(Validate(text, nullptr, kWholeLines), expected);
    }
}

TEST(LogValidatorTest, AFieldOfTheLogIsQuotedWithItsBytesEscaped) {
    // One line can give two findings, the byte first and then the value. In the second, the escape
    // byte is spelled as the four characters \x1B, so the message itself holds no control byte.
    const std::string text = std::string(kHead) + "CATEGORY-POWER: \x1B[2J\n" + std::string(kEnd);
    const std::vector<Finding> expected{
        {4, "a byte outside printable ASCII (0x1B in column 17)"},
        {4, "\"\\x1B[2J\" is not a CATEGORY-POWER: value (HIGH, LOW, QRP)"}};
    EXPECT_EQ(Validate(text), expected);
    // A long value is cut in the message: 40 of its 100 letters are quoted, followed by three
    // dots.
    const std::string longValue(100, 'A');
    EXPECT_EQ(Validate(std::string(kHead) + "CERTIFICATE: " + longValue + "\n" + std::string(kEnd)),
              (std::vector<Finding>{{4, "\"" + std::string(40, 'A') +
                                            "...\" is not a CERTIFICATE: value (YES, NO)"}}));
}

// Whole texts: the structure of a log and the rules across its lines.
struct LogCase {
    // Names the case in the trace of a failure; it has no part in the check.
    const char* what;
    std::string text;
    std::vector<Finding> findings;
};

TEST(LogValidatorTest, StructureAndTimeOrderOfTheLog) {
    const std::string head(kHead);
    const std::string end(kEnd);
    const std::string qso = std::string(kGoodQso) + "\n";
    const LogCase cases[] = {
        {"the smallest log", head + end, {}},
        {"one empty line after the end: a file that ends in a line end", head + end + "\n", {}},
        {"version 2.0, with its own tags",
         "START-OF-LOG: 2.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\nCATEGORY: SINGLE-OP ALL HIGH\n"
         "ARRL-SECTION: DX\n" +
             end,
         {}},
        {"version 4.0",
         "START-OF-LOG: 4.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\n" + end,
         {{1, "START-OF-LOG: version \"4.0\" is neither 3.0 nor 2.0"}}},
        {"no version",
         "START-OF-LOG:\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\n" + end,
         {{1, "START-OF-LOG: version \"\" is neither 3.0 nor 2.0"}}},
        {"2.0's tags in a log of 3.0",
         head + "ARRL-SECTION: DX\n" + end,
         {{4, "unknown tag ARRL-SECTION:"}}},
        {"no END-OF-LOG:", head + kGoodQso, {{4, "no END-OF-LOG: line; it must be the last line"}}},
        {"no END-OF-LOG:, the file ending in a line end",
         head + qso,
         {{5, "empty line"}, {5, "no END-OF-LOG: line; it must be the last line"}}},
        {"a QSO after the end",
         head + end + "\n" + qso + end,
         {{5, "a line after END-OF-LOG:, which must be the last line"},
          {6, "a second END-OF-LOG: (the first is line 4)"}}},
        {"two empty lines after the end",
         head + end + "\n\n",
         {{5, "a line after END-OF-LOG:, which must be the last line"}}},
        {"text after the end",
         head + end + "\nthanks\nmore",
         {{5, "a line after END-OF-LOG:, which must be the last line"}}},
        {"no CALLSIGN: and no CONTEST:",
         "START-OF-LOG: 3.0\n" + end,
         {{1, "no CALLSIGN: line"}, {1, "no CONTEST: line"}}},
        {"QSOs in time order, one minute apart, and at the same minute",
         head +
             "QSO: 14025 CW 2024-11-23 2359 SP9X DL1ABC\n"
             "QSO: 14025 CW 2024-11-24 0000 SP9X DL2ABC\n"
             "QSO: 14025 CW 2024-11-24 0000 SP9X DL3ABC\n" +
             end,
         {}},
        {"a QSO earlier than the one before it",
         head +
             "QSO: 14025 CW 2024-11-24 0000 SP9X DL1ABC\n"
             "QSO: 14025 CW 2024-11-23 2359 SP9X DL2ABC\n"
             "QSO: 14025 CW 2024-11-24 0001 SP9X DL3ABC\n" +
             end,
         {{5, "the QSO is earlier than the one on line 4; QSOs go in time order"}}},
        {"a QSO with a bad time is left out of the order",
         head +
             "QSO: 14025 CW 2024-11-24 0100 SP9X DL1ABC\n"
             "QSO: 14025 CW 2024-11-24 0000x SP9X DL2ABC\n"
             "QSO: 14025 CW 2024-11-24 0101 SP9X DL3ABC\n" +
             end,
         {{5, "time \"0000x\" is not a real UTC time as hhmm"}}},
        {"a date that is not real between two that are",
         head +
             "QSO: 14025 CW 2024-11-23 0100 SP9X DL1ABC\n"
             "QSO: 14025 CW 2024-11-31 0101 SP9X DL2ABC\n"
             "QSO: 14025 CW 2024-11-23 0102 SP9X DL3ABC\n"
             "QSO: 14025 CW 2024-11-31 0103 SP9X DL4ABC\n" +
             end,
         {{5, "date \"2024-11-31\" is not a real date as yyyy-mm-dd"},
          {7, "date \"2024-11-31\" is not a real date as yyyy-mm-dd"}}},
        {"X-QSO: lines are not in the order",
         head +
             "QSO: 14025 CW 2024-11-24 0100 SP9X DL1ABC\n"
             "X-QSO: 14025 CW 2024-11-23 0000 SP9X DL2ABC\n" +
             end,
         {}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The default pieces of 7 bytes cut through dates and times, so the comparison between
        // QSOs also has to work on fields that came in parts.
        EXPECT_EQ(Validate(c.text), c.findings);
        EXPECT_EQ(Validate(c.text, nullptr, kWholeLines), c.findings);
    }
}

// What decides is whether the first line begins with START-OF-LOG: exactly. A byte order mark,
// lower case, an empty line before it or a missing colon makes the file no log, while the version
// is not needed.
TEST(LogValidatorTest, AFileThatIsNoLogIsToldByItsFirstLine) {
    const struct {
        const char* text;
        bool cabrillo;
    } cases[] = {
        {"START-OF-LOG: 3.0\nCALLSIGN: X\nCONTEST: Y\nEND-OF-LOG:", true},
        {"START-OF-LOG:", true},
        {"", false},
        {"START-OF-LOG", false},
        {"\xEF\xBB\xBFSTART-OF-LOG: 3.0\nQS0: x\n", false},
        {"start-of-log: 3.0\nQS0: x\n", false},
        {"\nSTART-OF-LOG: 3.0\nQS0: x\n", false},
        {"2024-11-23 12:00:01 logger started\nQS0: x\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected answer, so the check fails if Validate does not
        // set it.
        bool cabrillo = !c.cabrillo;
        const std::vector<Finding> findings = Validate(c.text, &cabrillo);
        EXPECT_EQ(cabrillo, c.cabrillo);
        // The QS0: lines in these texts would be findings in a log; a file that is none gets no
        // complaints at all. For the real logs the findings are left unchecked here, since
        // "START-OF-LOG:" alone lacks further lines.
        if (!c.cabrillo) {
            EXPECT_TRUE(findings.empty());
        }
        // The tag with its colon is 13 bytes, so these first bytes are enough for the same answer.
        // A shorter text is passed as it is, because substr stops at the end.
        EXPECT_EQ(LogValidator::StartsLog(std::string_view(c.text).substr(0, 13)), c.cabrillo);
    }
}

TEST(LogValidatorTest, LinesInAnyPiecesGiveTheSameFindings) {
    const std::string text = std::string(kHead) +
                             "QS0: 14025 SSB 2024-02-30 0000 SP9X DL1ABC\n"
                             "CATEGORY-POWER: low\n" +
                             std::string(kEnd);
    // A piece as long as the text puts each line into a single Text call, which is the result that
    // the other divisions are measured against.
    const std::vector<Finding> whole = Validate(text, nullptr, text.size());
    // Guards against comparing empty lists. The first line gives one finding only: its tag is
    // unknown, so its mode and its impossible date are not looked at. The second comes from "low".
    EXPECT_EQ(whole.size(), 2u);
    // The values are spelled as std::size_t because the list needs one type throughout. They run
    // from single bytes to 64, which is longer than any line here, and 13 cuts the first line
    // right behind its tag.
    for (std::size_t piece : {kWholeLines, std::size_t{1}, std::size_t{2}, std::size_t{3},
                              std::size_t{13}, std::size_t{64}}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(Validate(text, nullptr, piece), whole);
    }
}

TEST(LogValidatorTest, EachFileStartsAfresh) {
    Recorder recorder;
    LogValidator validator(recorder);
    // The first text is no log and gives no findings; the second is a log that lacks nearly
    // everything.
    for (const std::string_view text :
         {std::string_view("x"), std::string_view("START-OF-LOG: 3.0")}) {
        validator.StartFile();
        // In the second round this shows that StartFile takes back the ended state left by the
        // first file.
        EXPECT_FALSE(validator.Ended());
        validator.Text(text);
        validator.EndLine();
        validator.EndFile();
    }
    EXPECT_TRUE(validator.IsCabrillo());
    EXPECT_EQ(recorder.m_findings,
              (std::vector<Finding>{{1, "no END-OF-LOG: line; it must be the last line"},
                                    {1, "no CALLSIGN: line"},
                                    {1, "no CONTEST: line"}}));
    EXPECT_EQ(validator.Findings(), 3u);
}

} // namespace

} // namespace conversion
