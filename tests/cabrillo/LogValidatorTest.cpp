/*
 * Runs LogValidator over short logs written out here and over real ones, and compares what it
 * reports with expected lists, word for word and in order. Validate takes one text through a
 * validator in the order StartFile, lines, EndFile, while a Recorder turns each finding into a
 * string. The case tables and the real logs go through twice, once in small pieces and once as
 * whole lines, and both ways must give the same list. The last test drives a validator itself,
 * because it needs one object to take several files. A message reworded in the validator has to be
 * reworded here too.
 */
#include "cabrillo/LogValidator.h"
#include "tests/cabrillo/RealLogs.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace cabrillo {

namespace {

// Each finding as "LINE: error: message" or "LINE: warning: message".
class Recorder : public FindingObserver {
public:
    void Found(std::uint64_t line, Severity severity, const std::string& message) override {
        m_findings.push_back(std::to_string(line) +
                             (severity == Severity::Error ? ": error: " : ": warning: ") + message);
        // The conditional yields one of the two counters itself, not a copy of its value, so the
        // increment lands in the member.
        ++(severity == Severity::Error ? m_errors : m_warnings);
    }
    // Grows over all files that one recorder hears of; nothing here clears it between files.
    std::vector<std::string> m_findings;
    // Counted apart from the validator's own totals, so that Validate can hold the one against the
    // other.
    std::uint64_t m_errors = 0;
    std::uint64_t m_warnings = 0;
};

// Each line handed over whole, in one call, as pass 1 hands over most lines.
constexpr std::size_t kWholeLines = 0;

// The findings of a text whose lines (as pass 1 cuts them) are parted by
// "\n"; each line is handed over in pieces of `piece` bytes, as pass 1 hands
// over the parts of a long record, or whole.
std::vector<std::string> Validate(std::string_view text, bool* cabrillo = nullptr,
                                  std::size_t piece = 7) {
    // Declared before the validator that reports to it, and so destroyed after it.
    Recorder recorder;
    LogValidator validator(recorder);
    // Comes before the first line: it is what sets the validator's state for a new file, as
    // EachFileStartsAfresh shows with one validator and three files.
    validator.StartFile();
    // Has no condition of its own, since the last line must still be handed over before the loop
    // ends. An empty text therefore gives one empty line, not none.
    for (std::size_t start = 0;;) {
        // Without a further "\n", find gives npos, the largest size_t, and the minimum turns that
        // into the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // A piece of 0 bytes would never move the inner loop on, so 0 is free to stand for the
        // other way in: one Line call in place of Text calls and an EndLine.
        if (piece == kWholeLines) {
            validator.Line(text.substr(start, end - start));
        } else {
            // The last piece is cut to what is left: the 17 bytes of "START-OF-LOG: 3.0" go over
            // as 7, 7 and 3. An empty line makes no Text call at all and is known to the validator
            // by its EndLine alone.
            for (std::size_t at = start; at < end; at += piece) {
                validator.Text(text.substr(at, std::min(piece, end - at)));
            }
            // Text alone does not say where a line stops; this call does, and so it also keeps the
            // line numbers right.
            validator.EndLine();
        }
        // Only the last line ends at the end of the text, since a found "\n" always lies before
        // it. A text that ends in "\n" has one more, empty line after it: "x\n" is handed over as
        // "x" and "".
        if (end == text.size()) {
            break;
        }
        // Steps over the "\n", which is in no line handed over.
        start = end + 1;
    }
    // Must come before the results are read: that END-OF-LOG: is missing, for one, can be known
    // only once no more lines come.
    validator.EndFile();
    EXPECT_TRUE(validator.Ended());
    // These three checks run for each text in the tables, so a finding that is reported but not
    // counted, or counted but not reported, fails even where the list itself is as expected.
    EXPECT_EQ(validator.Errors(), recorder.m_errors);
    EXPECT_EQ(validator.Warnings(), recorder.m_warnings);
    EXPECT_EQ(validator.Findings(), recorder.m_findings.size());
    // Asked for only by the test of files that are no logs; the other callers leave the pointer
    // null.
    if (cabrillo != nullptr) {
        *cabrillo = validator.IsCabrillo();
    }
    return recorder.m_findings;
}

// CALLSIGN: after the line, so that a QSO line is not held against it.
constexpr std::string_view kHead = "START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\n";
constexpr std::string_view kTail = "\nCALLSIGN: SP9X\nEND-OF-LOG:";
// Ten fields after the tag: frequency, mode, date, time, own call, two sent, the other call, two
// received. The own call is the CALLSIGN: of the tests' usual header, so the line also passes
// where the calls are compared.
constexpr const char* kGoodQso = "QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14";

// One line of a log that passes otherwise, as line 3, and what it is told:
// "error: ...", "warning: ..." or nothing. Real lines name their source.
struct LineCase {
    // Without a "\n", which would shift the lines after it.
    const char* line;
    // Without the "3: " that the test puts in front. One string means that a case can expect one
    // finding at most.
    const char* finding;
};

// All these lines stand under CONTEST: CQ-WW-CW, so a value such as CATEGORY-MODE: PH is an error;
// under a smaller sponsor's contest some of them would be warnings, as the structure test shows.
// Columns count bytes from 1: the tab after the 8 bytes of "SOAPBOX:" is column 9, and 0xC3 after
// 38 bytes of its QSO line is column 39. That literal is split before "BC" because a hex escape
// takes all hex digits that follow it, so \x84BC would be read as one character.
const LineCase kLineCases[] = {
    // Tags.
    {kGoodQso, ""},
    {"QSO; 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14", ""}, // repaired by the conversion
    {"X-QSO: anything at all", ""},
    {"X-N1MM-INFO: 1", ""},
    {"SOAPBOX: it rained: all weekend", ""},
    {"CREATED-BY:N1MM Logger+", ""},
    // WAEDC (tlf's test data).
    {"QTC: 14084 CW 2016-11-12 1214 HA2OS          13/10     K4GM          0230 DL6UHD         074",
     ""},
    // Winter Field Day (K6GTE's logger), RSGB IOTA.
    {"CATEGORY: 1O", ""},
    {"ARRL-SECTION: CO", ""},
    {"CATEGORY-DXPEDITION: DXPEDITION", ""},
    {"QS0: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14",
     "error: unknown tag QS0:; did you mean QSO:?"},
    {"CALLSING: SP9X", "error: unknown tag CALLSING:; did you mean CALLSIGN:?"},
    {"CATAGORY-BAND: ALL", "error: unknown tag CATAGORY-BAND:; did you mean CATEGORY-BAND:?"},
    // FDLog's Winter Field Day header.
    {"CATEGORY_POWER: LOW", "error: unknown tag CATEGORY_POWER:; did you mean CATEGORY-POWER:?"},
    {"BOGUS-THING: 1", "warning: unknown tag BOGUS-THING:, a tag that robots may not know (a "
                       "sponsor's own?)"},
    {"Qso: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14",
     "warning: tag Qso: is not in capitals, as Cabrillo writes tags; robots that compare "
     "exactly do not know it"},
    {"soapbox: 73", "warning: tag soapbox: is not in capitals, as Cabrillo writes tags; "
                    "robots that compare exactly do not know it"},
    {"qso; 14025 CW", "error: the line does not start with a tag and a colon; did you mean QSO:?"},
    {"14025 CW 2024-11-23 0000 SP9X", "error: the line does not start with a tag and a colon"},
    {" QSO: 14025", "error: the line does not start with a tag and a colon"},
    {"CALL SIGN: SP9X", "error: the line does not start with a tag and a colon"},
    // YO Log PRO's.
    {"CREATED BY: YO Log PRO v16.5",
     "error: the line does not start with a tag and a colon; did you mean CREATED-BY:?"},
    {"", ""},
    {"   ", ""},
    {"START-OF-LOG: 3.0", "error: a second START-OF-LOG:; only the first line has it"},
    // Header values, each table's by the header page.
    {"CATEGORY-POWER: LOW", ""},
    {"CATEGORY-POWER:      QRP  ", ""},
    {"CATEGORY-POWER:", ""},
    {"CATEGORY-POWER: low",
     "error: \"low\" is not a CATEGORY-POWER: value (HIGH, LOW, QRP); did you mean LOW?"},
    {"CATEGORY-ASSISTED: NON-ASSISTED", ""},
    {"CATEGORY-ASSISTED: UNASSISTED",
     "error: \"UNASSISTED\" is not a CATEGORY-ASSISTED: value (ASSISTED, NON-ASSISTED)"},
    {"CATEGORY-BAND: 1.2G", ""},
    {"CATEGORY-BAND: Light", ""},
    {"CATEGORY-BAND: 17M",
     "error: \"17M\" is not a CATEGORY-BAND: value (ALL, 160M, 80M, 40M, 20M, 15M, 10M, 6M, 4M, "
     "2M, 222, 432, 902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 122G, 134G, 241G, Light, "
     "LIGHT, VHF-3-BAND, VHF-FM-ONLY)"},
    {"CATEGORY-MODE: DIGI", ""},
    {"CATEGORY-MODE: PH",
     "error: \"PH\" is not a CATEGORY-MODE: value (CW, DIGI, FM, RTTY, SSB, MIXED)"},
    {"CATEGORY-OPERATOR: SINGLE-OP", ""},
    {"CATEGORY-OPERATOR: SINGLE-OP-ASSISTED",
     "error: \"SINGLE-OP-ASSISTED\" is not a CATEGORY-OPERATOR: value (SINGLE-OP, MULTI-OP, "
     "CHECKLOG); did you mean SINGLE-OP?"},
    {"CATEGORY-STATION: EXPLORER", ""},
    {"CATEGORY-STATION: DISTRIBUTED", ""},
    {"CATEGORY-TIME: 8-HOURS", ""},
    {"CATEGORY-TRANSMITTER: SWL", ""},
    {"CATEGORY-OVERLAY: TB-WIRES", ""}, // CQ's sample log
    {"CATEGORY-OVERLAY: YL", ""},
    // A slip from a listed overlay, unlike a sponsor's own.
    {"CATEGORY-OVERLAY: TB-WIRED",
     "error: \"TB-WIRED\" is not a CATEGORY-OVERLAY: value (CLASSIC, ROOKIE, TB-WIRES, YOUTH, "
     "NOVICE-TECH, YL); did you mean TB-WIRES?"},
    {"CATEGORY-OVERLAY: RESTRICTED", // RSGB's
     "warning: \"RESTRICTED\" is not a CATEGORY-OVERLAY: value of Cabrillo's (CLASSIC, ROOKIE, "
     "TB-WIRES, YOUTH, NOVICE-TECH, YL); only a sponsor that defines it takes it"},
    {"CATEGORY-OVERLAY: OVER-50",
     "warning: \"OVER-50\" is no longer a CATEGORY-OVERLAY: value; robots that follow the "
     "header page may not know it (CLASSIC, ROOKIE, TB-WIRES, YOUTH, NOVICE-TECH, YL)"},
    {"CERTIFICATE: YES", ""},
    {"CERTIFICATE: Y", "error: \"Y\" is not a CERTIFICATE: value (YES, NO)"},
    {"CLAIMED-SCORE: 1217315", ""},
    {"CLAIMED-SCORE:", ""},
    {"CLAIMED-SCORE: 1,234,567",
     "error: CLAIMED-SCORE: \"1,234,567\" is not an integer (digits only, without separators)"},
    // Not1MM's form for EA contests: the integer first.
    {"CLAIMED-SCORE: 1200 (40-120-10)",
     "warning: CLAIMED-SCORE: \"1200 (40-120-10)\" has words after its integer; robots that read "
     "the integer take it, others refuse it"},
    {"CLAIMED-SCORE: about 5000",
     "error: CLAIMED-SCORE: \"about 5000\" is not an integer (digits only, without separators)"},
    {"CONTEST: CQ-WPX-CW", "error: a second CONTEST: (the first is line 2)"},
    // QSO lines: fields.
    {"QSO: 14025 CW 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X DL1ABC 0", ""},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599 14 1", ""},
    // The QSO data page's examples.
    {"QSO:  3799 PH 1999-03-06 0711 HC8N           59 700    W1AW           59 CT     0", ""},
    {"QSO: 14042 CW 1997-11-03 0101 N5KO 1211 B 74 SCV KA5WSS/VE3 1071 A 74 ON", ""},
    {"QSO:    50 PH 1997-09-13 1804 NJ2L FN12fr KB2DMK FN12", ""},
    // The California QSO Party's page, with a transmitter's number beyond 1.
    {"QSO: 14250 PH 2014-10-04 1600 W1AW/6       0001 SCLA NS6T         1     ALAM", ""},
    {"QSO:  7233 PH 2014-10-04 1603 W1AW/6       0002 SCLA N6O          7     CCOS    2", ""},
    // 7QP's sample: a county line, a mobile.
    {"QSO:  3500 CW 2007-05-05 1315 N7LE          599 ORDES  K7UGA/m       599 AZYVP", ""},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X",
     "error: QSO: has 5 fields; it needs at least frequency, mode, date, time, own call and the "
     "other station's call"},
    {"QSO:", "error: QSO: has 0 fields; it needs at least frequency, mode, date, time, own call "
             "and the other station's call"},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 DL1ABC 599",
     "error: the received exchange (after DL1ABC) has 1 field, the sent one 2: a field is "
     "missing on the received side"},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X 599 DL1ABC 599 14",
     "error: the sent exchange (after SP9X) has 1 field, the received one 2: a field is missing "
     "on the sent side"},
    {"QSO: 144 PH 2024-01-20 1900 SP9X JO90 OK1KHL",
     "error: the received exchange (after OK1KHL) has 0 fields, the sent one 1: a field is "
     "missing on the received side"},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X 599 15 16 599",
     "error: 5 fields after the time: the sent and received exchanges differ in length"},
    // Frequency and band: the band edges are in the band.
    {"QSO: 1800 CW 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 14350 CW 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 50 PH 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 50125 PH 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 1.2G FM 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: LIGHT DG 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 15500 CW 2024-11-23 0000 SP9X DL1ABC",
     "error: frequency \"15500\" kHz is in no amateur band; robots cannot give the QSO a band"},
    {"QSO: 14351 CW 2024-11-23 0000 SP9X DL1ABC",
     "error: frequency \"14351\" kHz is in no amateur band; robots cannot give the QSO a band"},
    {"QSO: 14 CW 2024-11-23 0000 SP9X DL1ABC",
     "error: frequency \"14\" kHz is in no amateur band; robots cannot give the QSO a band"},
    {"QSO: 14.025 CW 2024-11-23 0000 SP9X DL1ABC",
     "error: frequency \"14.025\" is neither whole kHz nor a band designator (50, 70, 144, 222, "
     "432, 902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 122G, 134G, 241G, LIGHT)"},
    {"QSO: 0 CW 2024-11-23 0000 SP9X DL1ABC",
     "error: frequency \"0\" is neither whole kHz nor a band designator (50, 70, 144, 222, "
     "432, 902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 122G, 134G, 241G, LIGHT)"},
    // Mode.
    {"QSO: 14025 RY 2024-11-23 0000 SP9X DL1ABC", ""},
    {"QSO: 14025 SSB 2024-11-23 0000 SP9X DL1ABC",
     "error: mode \"SSB\" is not one of CW, PH, FM, RY, DG"},
    // Date and time.
    {"QSO: 14025 CW 2024-02-29 0000 SP9X DL1ABC", ""},
    {"QSO: 14025 CW 2023-02-29 0000 SP9X DL1ABC",
     "error: date \"2023-02-29\" is not a real date as yyyy-mm-dd"},
    {"QSO: 14025 CW 23.11.2024 0000 SP9X DL1ABC",
     "error: date \"23.11.2024\" is not a real date as yyyy-mm-dd"},
    {"QSO: 14025 CW 2024-11-23 2400 SP9X DL1ABC",
     "error: time \"2400\" is not a real UTC time as hhmm"},
    {"QSO: 14025 CW 2024-11-23 12:00 SP9X DL1ABC",
     "error: time \"12:00\" is not a real UTC time as hhmm"},
    // Bytes: letters beyond ASCII are free text's own.
    {"NAME: Pawe\xC5\x82 \xC5\xBB\xC3\xB3\xC5\x82towski", ""},
    {"ADDRESS: Mu\xF1oz 5", ""}, // Latin-1
    {"SOAPBOX:\tx", "warning: a control byte (0x09 in column 9) in free text; robots may drop "
                    "it or garble the text"},
    {"QSO: 14025 CW 2024-11-23 0000 SP9X DL1\xC3\x84"
     "BC",
     "error: a byte outside printable ASCII (0xC3 in column 39)"},
};

// A failure prints the line under test through the trace. A new rule for single lines needs just a
// new entry in the table, as long as it breaks nothing in the lines around it.
TEST(LogValidatorTest, EachLineIsToldWhatARobotDoesWithIt) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string(kHead) + c.line + std::string(kTail);
        std::vector<std::string> expected;
        // With an empty finding the list stays empty, so the case fails on any finding, also one
        // about the head or the tail.
        if (*c.finding != '\0') {
            expected.push_back(std::string("3: ") + c.finding);
        }
        // In pieces of 7 bytes, which cut through tags and fields: "CALLSIGN:" arrives as
        // "CALLSIG" and "N:".
        EXPECT_EQ(Validate(text), expected);
        // The same line through Line, the other way into the validator, so that the two cannot
        // drift apart.
        EXPECT_EQ(Validate(text, nullptr, kWholeLines), expected);
    }
}

// Each real log carries its own list of expected findings, so passing means that exactly those are
// told, not that there are none.
TEST(LogValidatorTest, RealLogsPass) {
    for (const RealLog& log : kRealLogs) {
        SCOPED_TRACE(log.source);
        EXPECT_EQ(Validate(log.text), log.findings);
        EXPECT_EQ(Validate(log.text, nullptr, kWholeLines), log.findings);
    }
}

// Whole texts: the structure of a log and the rules across its lines.
struct LogCase {
    const char* what;
    // A string of its own, since the cases are joined at run time from shared parts.
    std::string text;
    std::vector<std::string> findings;
};

TEST(LogValidatorTest, StructureOrderAndTheHeaderAgainstTheQsos) {
    const std::string head = "START-OF-LOG: 3.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\n";
    const std::string end = "END-OF-LOG:";
    const std::string qso = std::string(kGoodQso) + "\n";
    const LogCase cases[] = {
        {"the smallest log", head + end, {}},
        {"a blank line before the QSOs", head + "\n" + qso + end, {}},
        {"empty lines after the end, as JTDX and MSHV leave them", head + end + "\n\n\n", {}},
        {"a blank line inside the header",
         "START-OF-LOG: 3.0\n\nCALLSIGN: SP9X\n\nCONTEST: X\n" + end,
         {}},
        {"lower-case tags throughout: told once",
         "start-of-log: 3.0\ncallsign: SP9X\ncontest: CQ-WW-CW\n" + qso + "end-of-log:",
         {"1: warning: tag start-of-log: is not in capitals, as Cabrillo writes tags; robots "
          "that compare exactly do not know it"}},
        {"a byte-order mark (Notepad)",
         "\xEF\xBB\xBF" + head + end,
         {"1: error: a byte-order mark (EF BB BF, as Notepad saves UTF-8) before "
          "START-OF-LOG:; robots look for it at the very start and refuse the log"}},
        {"empty lines before START-OF-LOG:",
         "\n\n" + head + end,
         {"1: error: 2 empty lines before START-OF-LOG:; robots look for it at the very start "
          "and refuse the log"}},
        {"a mark, a line of text and blanks before it",
         "\xEF\xBB\xBFmy log\n  " + head + end,
         {"1: error: a byte-order mark (EF BB BF, as Notepad saves UTF-8), 1 line, 2 blanks "
          "before START-OF-LOG:; robots look for it at the very start and refuse the log"}},
        {"version 2.0, its CATEGORY: checked",
         "START-OF-LOG: 2.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\n"
         "CATEGORY: SINGLE-OP ALL HIGH CW\n" +
             end,
         {}},
        {"version 2.0, a CATEGORY: of words of its own",
         "START-OF-LOG: 2.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\nCATEGORY: SOAB-HIGH\n"
         "CATEGORY: SINGLE-OP FIXED\n" +
             end,
         {"4: error: \"SOAB-HIGH\" is not an operator category of Cabrillo 2.0's CATEGORY: "
          "(SINGLE-OP, SINGLE-OP-ASSISTED, MULTI-ONE, MULTI-TWO, MULTI-MULTI, SCHOOL-CLUB, SWL, "
          "CHECKLOG, SINGLE-OP-PORTABLE, ROVER, MULTI-LIMITED, MULTI-UNLIMITED, MULTI-OP)",
          "5: warning: \"FIXED\" is no band, power or mode of Cabrillo 2.0's CATEGORY:; robots "
          "may ignore it"}},
        {"version 4.0",
         "START-OF-LOG: 4.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\n" + end,
         {"1: error: START-OF-LOG: version \"4.0\" is neither 3.0 nor 2.0"}},
        {"no END-OF-LOG:, told at the last line the file has",
         head + qso + "\n\n",
         {"4: error: no END-OF-LOG: line; it must be the last line"}},
        {"a QSO after the end",
         head + end + "\n\n" + qso + end,
         {"6: error: a QSO: line after END-OF-LOG: (line 4); robots read no further, so its QSO "
          "is lost"}},
        {"text after the end",
         head + end + "\nthanks\nmore",
         {"5: warning: text after END-OF-LOG: (line 4); robots read no further and ignore it"}},
        {"a second END-OF-LOG:",
         head + end + "\n" + end,
         {"5: warning: a second END-OF-LOG: (the first is line 4)"}},
        {"no CALLSIGN: and no CONTEST:",
         "START-OF-LOG: 3.0\n" + end,
         {"1: error: no CALLSIGN: line", "1: error: no CONTEST: line"}},
        {"an empty CALLSIGN:",
         "START-OF-LOG: 3.0\nCALLSIGN:\nCONTEST: CQ-WW-CW\n" + end,
         {"2: error: CALLSIGN: has no call"}},
        // A value outside the list: the big contests' robots refuse it, other
    // sponsors define their own; a slip from a listed one no robot knows.
    // CONTEST: may come after it (WriteLog writes it late).
    {"a sponsor's own value before CONTEST: of a QSO party",
     "START-OF-LOG: 3.0\nCALLSIGN: KH6XX\nCATEGORY-TRANSMITTER: THREE\n"
     "CATEGORY-POWER: LOWW\nCONTEST: HI-QSO-PARTY\nCATEGORY-BAND: 80\n" +
         end,
     {"3: warning: \"THREE\" is not a CATEGORY-TRANSMITTER: value of Cabrillo's (ONE, TWO, "
      "LIMITED, UNLIMITED, SWL); only a sponsor that defines it takes it",
      "4: error: \"LOWW\" is not a CATEGORY-POWER: value (HIGH, LOW, QRP); did you mean LOW?",
      "6: warning: \"80\" is not a CATEGORY-BAND: value of Cabrillo's (ALL, 160M, 80M, 40M, "
      "20M, 15M, 10M, 6M, 4M, 2M, 222, 432, 902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, "
      "122G, 134G, 241G, Light, LIGHT, VHF-3-BAND, VHF-FM-ONLY); only a sponsor that defines it "
      "takes it"}},
    {"the same value in a log of a big contest",
     "START-OF-LOG: 3.0\nCALLSIGN: KH6XX\nCATEGORY-TRANSMITTER: THREE\nCONTEST: ARRL-DX-CW\n" +
         end,
     {"3: error: \"THREE\" is not a CATEGORY-TRANSMITTER: value (ONE, TWO, LIMITED, UNLIMITED, "
      "SWL)"}},
    {"a 2.0 operator category of a sponsor's own, and a slip",
     "START-OF-LOG: 2.0\nCALLSIGN: EA3XYZ\nCONTEST: EA-RTTY\nCATEGORY: AB\n"
     "CATEGORY: SINGEL-OP ALL LOW\n" +
         end,
     {"4: warning: \"AB\" is not an operator category of Cabrillo 2.0's CATEGORY: (SINGLE-OP, "
      "SINGLE-OP-ASSISTED, MULTI-ONE, MULTI-TWO, MULTI-MULTI, SCHOOL-CLUB, SWL, CHECKLOG, "
      "SINGLE-OP-PORTABLE, ROVER, MULTI-LIMITED, MULTI-UNLIMITED, MULTI-OP); only a sponsor that "
      "defines it takes it",
      "5: error: \"SINGEL-OP\" is not an operator category of Cabrillo 2.0's CATEGORY: "
      "(SINGLE-OP, SINGLE-OP-ASSISTED, MULTI-ONE, MULTI-TWO, MULTI-MULTI, SCHOOL-CLUB, SWL, "
      "CHECKLOG, SINGLE-OP-PORTABLE, ROVER, MULTI-LIMITED, MULTI-UNLIMITED, MULTI-OP); did you "
      "mean SINGLE-OP?"}},
    {"a listed value in other letters, which a sponsor's robot reads",
     "START-OF-LOG: 3.0\nCALLSIGN: K6XX\nCONTEST: CA-QSO-PARTY\nCATEGORY-POWER: Low\n" + end +
         "\n",
     {"4: warning: \"Low\" is not a CATEGORY-POWER: value of Cabrillo's (HIGH, LOW, QRP); only a "
      "sponsor that defines it takes it; did you mean LOW?"}},
    {"an empty CONTEST: names no sponsor",
     "START-OF-LOG: 3.0\nCALLSIGN: K6XX\nCONTEST:\nCATEGORY-POWER: MEDIUM\n" + end,
     {"4: error: \"MEDIUM\" is not a CATEGORY-POWER: value (HIGH, LOW, QRP)"}},
    {"a value before the QSOs of a log without CONTEST:",
     "START-OF-LOG: 3.0\nCALLSIGN: SP9X\nCATEGORY-POWER: MEDIUM\n" + qso + end,
     {"3: error: \"MEDIUM\" is not a CATEGORY-POWER: value (HIGH, LOW, QRP)",
      "1: error: no CONTEST: line"}},
    {"exchanges of other lengths in a big contest (a sponsor's own reading: the SEQP log)",
     head + "QSO: 14038 CW 2017-08-21 1555 SP9X 599 K3JT 569 EM99XO\n" + end,
     {"4: error: the sent exchange (after SP9X) has 1 field, the received one 2: a field is "
      "missing on the sent side"}},
    {"an entry of two transmitters: a field missing before the transmitter's id",
     head + "CATEGORY-TRANSMITTER: TWO\n" +
         "QSO: 14031 CW 2024-11-23 0000 SP9X 599 15 YL2AG 599 29 1\n" +
         "QSO: 14031 CW 2024-11-23 0001 SP9X 599 15 YL3AG 599 0\n" + end,
     {"6: error: the received exchange (after YL3AG) has 1 field, the sent one 2: a field is "
      "missing on the received side"}},
    {"a QSO earlier than the one before it",
         head +
             "QSO: 14025 CW 2024-11-24 0000 SP9X DL1ABC\n"
             "QSO: 14025 CW 2024-11-23 2359 SP9X DL2ABC\n"
             "QSO: 14025 CW 2024-11-24 0001 SP9X DL3ABC\n" +
             end,
         {"5: warning: the QSO is earlier than the one on line 4; QSOs go in time order"}},
        {"X-QSO: and QTC: lines are not in the order",
         head +
             "QSO: 14025 CW 2024-11-24 0100 SP9X DL1ABC\n"
             "X-QSO: 14025 CW 2024-11-23 0000 SP9X DL2ABC\n"
             "QTC: 14025 CW 2024-11-23 0000 SP9X 1/10 DL1ABC 2300 DL3ABC 001\n" +
             end,
         {}},
        {"a single-band entry with a QSO on another band: told once",
         head + "CATEGORY-BAND: 20M\n" + "QSO: 14025 CW 2024-11-23 0000 SP9X DL1ABC\n" +
             "QSO: 7025 CW 2024-11-23 0001 SP9X DL2ABC\n" +
             "QSO: 3525 CW 2024-11-23 0002 SP9X DL3ABC\n" + end,
         {"6: warning: a QSO on 40M in an entry of CATEGORY-BAND: 20M; robots move it to all "
          "bands or score that band alone"}},
        {"a 2M entry's QSOs by designator and in kHz",
         head + "CATEGORY-BAND: 2M\n" + "QSO: 144 FM 2024-11-23 0000 SP9X DL1ABC\n" +
             "QSO: 144300 FM 2024-11-23 0001 SP9X DL2ABC\n" + end,
         {}},
        {"a CW entry with a phone QSO; an SSB entry takes FM",
         head + "CATEGORY-MODE: CW\n" + "QSO: 14025 CW 2024-11-23 0000 SP9X DL1ABC\n" +
             "QSO: 14225 PH 2024-11-23 0001 SP9X DL2ABC\n" + end,
         {"6: warning: a PH QSO in an entry of CATEGORY-MODE: CW; robots move it to MIXED or "
          "drop the QSOs of other modes"}},
        {"an SSB entry takes FM, a 2.0 entry's mode counts too",
         std::string("START-OF-LOG: 2.0\nCALLSIGN: SP9X\nCONTEST: ARRL-10\n") +
             "CATEGORY: SINGLE-OP 10M LOW SSB\n" + "QSO: 28400 PH 2024-12-14 0000 SP9X DL1ABC\n" +
             "QSO: 29600 FM 2024-12-14 0001 SP9X DL2ABC\n" +
             "QSO: 28025 CW 2024-12-14 0002 SP9X DL3ABC\n" + end,
         {"7: warning: a CW QSO in an entry of CATEGORY-MODE: SSB; robots move it to MIXED or "
          "drop the QSOs of other modes"}},
        {"a sent call other than CALLSIGN:; letter case aside",
         head + "QSO: 14025 CW 2024-11-23 0000 sp9x DL1ABC\n" +
             "QSO: 14025 CW 2024-11-23 0001 SP9Y DL2ABC\n" +
             "QSO: 14025 CW 2024-11-23 0002 SP9Z DL3ABC\n" + end,
         {"5: warning: the sent call \"SP9Y\" is not CALLSIGN: \"SP9X\"; robots take the entry "
          "under CALLSIGN:, and other logs may not match the QSO"}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Validate(c.text), c.findings);
        // Takes the cases' empty lines through Line as an empty view, where the call above gives
        // them as an EndLine alone.
        EXPECT_EQ(Validate(c.text, nullptr, kWholeLines), c.findings);
    }
}

// START-OF-LOG: is looked for at the start of a line, in any letter case, with its colon, and no
// later than the eighth line. Where it is not found, the file is taken for something else, and
// nothing in it is reported.
TEST(LogValidatorTest, AFileThatIsNoLogIsToldByItsTop) {
    const std::string longLine(600, 'x');
    const struct {
        std::string text;
        bool cabrillo;
    } cases[] = {
        {"START-OF-LOG: 3.0\nCALLSIGN: X\nCONTEST: Y\nEND-OF-LOG:", true},
        {"START-OF-LOG:", true},
        {"start-of-log: 3.0\nQS0: x\n", true},
        {"\xEF\xBB\xBFSTART-OF-LOG: 3.0\n", true},
        {"\n\n\r\nSTART-OF-LOG: 3.0\n", true},
        {"\n\n\n\n\n\n\nSTART-OF-LOG: 3.0\n", true},    // the eighth line
        {"\n\n\n\n\n\n\n\nSTART-OF-LOG: 3.0\n", false}, // the ninth
        {longLine + "\nSTART-OF-LOG: 3.0\n", false},
        {"", false},
        {"START-OF-LOG", false},
        {"2024-11-23 12:00:01 logger started, START-OF-LOG: 3.0\nQS0: x\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of what is expected, so the check below fails if Validate leaves
        // it unwritten.
        bool cabrillo = !c.cabrillo;
        const std::vector<std::string> findings = Validate(c.text, &cabrillo);
        EXPECT_EQ(cabrillo, c.cabrillo);
        // The texts that are logs do have findings, such as a missing END-OF-LOG:, but this test
        // leaves them alone. The last case holds a QS0: line, an error in a log, to show that it
        // goes untold here.
        if (!c.cabrillo) {
            EXPECT_TRUE(findings.empty());
        }
        // A text shorter than kStartBytes is taken whole, since substr cuts the count to what is
        // there.
        const std::string_view top = std::string_view(c.text).substr(0, LogValidator::kStartBytes);
        // StartsLog judges from the top of the file alone and must come to the same answer as a
        // validator that has gone through all the lines.
        EXPECT_EQ(LogValidator::StartsLog(top), c.cabrillo);
    }
}

// Where a line is cut must not matter, be it inside a tag, a field or right at a colon.
TEST(LogValidatorTest, LinesInAnyPiecesGiveTheSameFindings) {
    // Gives three findings: the empty line before START-OF-LOG:, the unknown tag QS0: and the
    // value "low". The mode SSB and the 30th of February add none, as a line with an unknown tag
    // is not read as a QSO.
    const std::string text = "\nSTART-OF-LOG: 3.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\n"
                             "QS0: 14025 SSB 2024-02-30 0000 SP9X DL1ABC\n"
                             "CATEGORY-POWER: low\n"
                             "END-OF-LOG:";
    // A piece as long as the text is longer than any of its lines, so each line that is not empty
    // goes over in one Text call. This list is the measure for the other sizes.
    const std::vector<std::string> whole = Validate(text, nullptr, text.size());
    // Without this, lists that were all empty would agree and prove nothing.
    EXPECT_EQ(whole.size(), 3u);
    // Size 1 cuts at each possible place, 13 cuts just after the colon of "START-OF-LOG:", and 64
    // exceeds the longest line, which has 42 bytes. The sizes are spelled as std::size_t because
    // the list needs one type throughout.
    for (std::size_t piece : {kWholeLines, std::size_t{1}, std::size_t{2}, std::size_t{3},
                              std::size_t{13}, std::size_t{64}}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(Validate(text, nullptr, piece), whole);
    }
}

// One validator takes a log, a file that is no log, and a log again, so that anything kept from
// one file would show in the next.
TEST(LogValidatorTest, EachFileStartsAfresh) {
    Recorder recorder;
    LogValidator validator(recorder);
    for (const std::string_view text :
         {std::string_view("START-OF-LOG: 2.0"), std::string_view("x"),
          std::string_view("START-OF-LOG: 3.0")}) {
        validator.StartFile();
        // After the first round this also shows that StartFile takes back the end that EndFile
        // set.
        EXPECT_FALSE(validator.Ended());
        validator.Text(text);
        validator.EndLine();
        validator.EndFile();
    }
    // The answer for the third file, although the second, "x", was no log.
    EXPECT_TRUE(validator.IsCabrillo());
    // The third file's errors alone: no CALLSIGN:, no CONTEST: and no END-OF-LOG:. The first file
    // has the same three, so a count carried over would be 6.
    EXPECT_EQ(validator.Errors(), 3u);
    EXPECT_EQ(validator.Warnings(), 0u);
}

} // namespace

} // namespace cabrillo
