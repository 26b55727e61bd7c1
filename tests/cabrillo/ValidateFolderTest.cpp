#include "cabrillo/ValidateFolder.h"
#include "cabrillo/LogValidator.h"
#include "conversion/ConvertFolder.h"
#include "tests/support/VectorNameList.h"
#include "tests/cabrillo/RealLogs.h"
#include "tests/conversion/RecordingObserver.h"
#include "tests/support/FileTestFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace cabrillo {

namespace {

// The validation is held against the run's own reading of the same files.
using namespace conversion;

// What a validation told, file by file: its findings as "name:line: error:
// message" (or warning:) and how each file ended.
class ValidationRecorder : public ProgressPosition,
                           public FindingObserver,
                           public ValidationObserver {
public:
    explicit ValidationRecorder(const FileNameList& names) : m_names(names) {}

    void SetPosition(int position) override {
        m_current = m_names.Name(static_cast<std::size_t>(position));
    }
    void Found(std::uint64_t line, Severity severity, const std::string& message) override {
        m_lines.push_back(m_current + ":" + std::to_string(line) +
                          (severity == Severity::Error ? ": error: " : ": warning: ") + message);
    }
    void FileValidated(std::size_t, const std::string& name, bool cabrillo) override {
        m_lines.push_back(name + (cabrillo ? ": validated" : ": not a Cabrillo log"));
    }
    void FileNotValidated(std::size_t, const std::string& name,
                          const std::exception& failure) override {
        m_lines.push_back(name + ": not validated: " + failure.what());
    }
    void FileSkipped(std::size_t, const std::string& name, const NotText& reason) override {
        m_lines.push_back(name + ": not text at " + std::to_string(reason.m_offset));
    }

    std::vector<std::string> m_lines;

private:
    const FileNameList& m_names;
    std::string m_current;
};

// A log as N1MM Logger+ writes it: CR LF, fields in columns, a transmitter id.
constexpr const char* kColumnLog =
    "START-OF-LOG: 3.0\r\n"
    "LOCATION: DX\r\n"
    "CALLSIGN: SP9X\r\n"
    "CLUB: SP-DX-CLUB\r\n"
    "CONTEST: CQ-WW-CW\r\n"
    "CATEGORY-OPERATOR: SINGLE-OP\r\n"
    "CATEGORY-ASSISTED: NON-ASSISTED\r\n"
    "CATEGORY-BAND: ALL\r\n"
    "CATEGORY-POWER: HIGH\r\n"
    "CATEGORY-MODE: CW\r\n"
    "CATEGORY-TRANSMITTER: ONE\r\n"
    "CATEGORY-OVERLAY: CLASSIC\r\n"
    "GRID-LOCATOR: JO90\r\n"
    "CLAIMED-SCORE: 1234\r\n"
    "OPERATORS: SP9X\r\n"
    "NAME: Jan Kowalski\r\n"
    "ADDRESS: ul. Polna 1\r\n"
    "ADDRESS-CITY: Krakow\r\n"
    "ADDRESS-POSTALCODE: 30-001\r\n"
    "ADDRESS-COUNTRY: Poland\r\n"
    "EMAIL: sp9x@example.org\r\n"
    "CREATED-BY: N1MM Logger+ 1.0.10000.0\r\n"
    "SOAPBOX: 73\r\n"
    "QSO:  3521 CW 2024-11-23 0000 SP9X          599 15     DL1ABC        599 14     0\r\n"
    "QSO:  7012 CW 2024-11-23 0001 SP9X          599 15     K1AR          599 05     0\r\n"
    "X-QSO: 7012 CW 2024-11-23 0001 SP9X         599 15     K1AR          599 05     0\r\n"
    "QSO: 14025 CW 2024-11-23 0002 SP9X          599 15     JA1ABC        599 25     0\r\n"
    "END-OF-LOG:\r\n";

// A log of a small logger on Linux: LF ends, the "QSO;" slip, a VHF band and
// no line end at the end. The conversion mends what a robot would refuse; a
// QSO on 432 in a 2M entry stays a warning.
constexpr const char* kLfLog = "START-OF-LOG: 3.0\n"
                               "CALLSIGN: SP9X\n"
                               "CONTEST: ARRL-VHF-JAN\n"
                               "CATEGORY-BAND: 2M\n"
                               "QSO; 144 PH 2024-01-20 1900 SP9X JO90 OK1KHL JN79\n"
                               "QSO: 144 PH 2024-01-20 1901 SP9X JO90 OK2KKW JN89\n"
                               "QSO; 432 FM 2024-01-20 1930 SP9X JO90 OK1KHL JN79\n"
                               "END-OF-LOG:";

// A log with one fault of each kind, CR alone as its line end (as old
// Macintosh editors write).
constexpr const char* kFaultyLog = "START-OF-LOG: 3.0\r"
                                   "CALLSIGN: SP9X\r"
                                   "CONTEST: CQ-WPX-SSB\r"
                                   "CATAGORY-BAND: ALL\r"
                                   "CATEGORY-POWER: LOW-POWER\r"
                                   "\r"
                                   "QSO: 14.2 PH 2024-03-30 0000 SP9X 59 001 DL1ABC 59 001\r"
                                   "QSO: 14200 SSB 2024-03-30 0001 SP9X 59 002 DL2ABC 59 002\r"
                                   "QSO: 14200 PH 2024-03-31 2400 SP9X 59 003 DL3ABC 59 003\r"
                                   "QSO: 14200 PH 2024-02-30 0002 SP9X 59 004 DL4ABC 59 004\r"
                                   "QSO: 14200 PH 2024-03-30 0003 SP9X 59 005 DL5ABC 59\r"
                                   "QSO: 14200 PH 2024-03-30 0001 SP9X 59 006 DL6ABC 59 006\r"
                                   "QSO: 14200 PH 2024-03-30 0004 SP9X\r"
                                   "SOAPBOX: \xC5\xBC\x61\r"
                                   "CONTEST: CQ-WPX-CW\r"
                                   "END-OF-LOG:\r"
                                   "END-OF-LOG:\r";

const std::vector<std::string> kFaultyFindings{
    "c.log:4: error: unknown tag CATAGORY-BAND:; did you mean CATEGORY-BAND:?",
    "c.log:5: error: \"LOW-POWER\" is not a CATEGORY-POWER: value (HIGH, LOW, QRP)",
    "c.log:7: error: frequency \"14.2\" is neither whole kHz nor a band designator (50, 70, 144, "
    "222, 432, 902, 1.2G, 2.3G, 3.4G, 5.7G, 10G, 24G, 47G, 75G, 122G, 134G, 241G, LIGHT)",
    "c.log:8: error: mode \"SSB\" is not one of CW, PH, FM, RY, DG",
    "c.log:9: error: time \"2400\" is not a real UTC time as hhmm",
    "c.log:10: error: date \"2024-02-30\" is not a real date as yyyy-mm-dd",
    "c.log:11: error: the received exchange (after DL5ABC) has 1 field, the sent one 2: a field "
    "is missing on the received side",
    "c.log:12: warning: the QSO is earlier than the one on line 11; QSOs go in time order",
    "c.log:13: error: QSO: has 5 fields; it needs at least frequency, mode, date, time, own call "
    "and the other station's call",
    "c.log:15: error: a second CONTEST: (the first is line 3)",
    "c.log:17: warning: a second END-OF-LOG: (the first is line 16)",
};

// The folder of the whole-log cases, and the names as the windows list them.
void WriteLogs(const FileTestFolder& folder) {
    folder.Write("a.cbr", kColumnLog);
    folder.Write("b.log", kLfLog);
    folder.Write("c.log", kFaultyLog);
    folder.Write("debug.log", "2024-11-23 00:00:01 started\nQSO: nothing here\n");
    folder.Write("notes.txt", "START-OF-LOG: 3.0\nnot a name that the run takes\n");
    std::filesystem::create_directory(PathFromText(folder.PathOf("sub.log")));
}

const VectorNameList kNames({"a.cbr", "b.log", "c.log", "debug.log", "notes.txt", "sub.log"});

std::vector<std::string> Expected(const FileTestFolder& folder) {
    std::vector<std::string> lines{
        "a.cbr: validated",
        "b.log:7: warning: a QSO on 432 in an entry of CATEGORY-BAND: 2M; robots move it to all "
        "bands or score that band alone",
        "b.log: validated"};
    lines.insert(lines.end(), kFaultyFindings.begin(), kFaultyFindings.end());
    lines.push_back("c.log: validated");
    lines.push_back("debug.log: not a Cabrillo log");
    lines.push_back("sub.log: not validated: Cannot open file " + folder.PathOf("sub.log"));
    return lines;
}

TEST(ValidateFolderTest, LogsOfLoggersAreToldWhatARobotWouldRefuseAndNothingChanges) {
    FileTestFolder folder;
    WriteLogs(folder);
    const std::vector<std::string> before = folder.Names();
    ValidationRecorder recorder(kNames);
    LogValidator validator(recorder);
    ValidateFolder(
        folder.Path(), kNames, recorder, [] {}, validator, recorder);
    EXPECT_EQ(recorder.m_lines, Expected(folder));
    EXPECT_EQ(folder.Read("a.cbr"), kColumnLog);
    EXPECT_EQ(folder.Read("b.log"), kLfLog);
    EXPECT_EQ(folder.Read("c.log"), kFaultyLog);
    EXPECT_EQ(folder.Names(), before);
}

// The text with each line end of `lines` ("\n" there) as `end`.
std::string WithLineEnds(std::string_view lines, std::string_view end) {
    std::string text;
    for (const char c : lines) {
        text += c == '\n' ? std::string(end) : std::string(1, c);
    }
    return text;
}

// The verdict of a log does not depend on its line ends: LF, CR or CR LF,
// and the empty lines after the last one, give the same findings at the
// same lines, and a byte-order mark or empty lines before START-OF-LOG: are
// found whatever ends the lines.
TEST(ValidateFolderTest, LineEndsChangeNoFinding) {
    struct Case {
        std::string what;
        std::string text;
    };
    std::vector<Case> cases;
    for (const RealLog& log : kRealLogs) {
        cases.push_back({log.source, log.text});
        cases.push_back({std::string(log.source) + ", two empty lines after it (JTDX, MSHV)",
                         std::string(log.text) + "\n"});
        cases.push_back({std::string(log.source) + ", after a byte-order mark and an empty line",
                         "\xEF\xBB\xBF\n" + std::string(log.text)});
    }
    std::string faulty = kFaultyLog; // its lines end in CR
    std::replace(faulty.begin(), faulty.end(), '\r', '\n');
    cases.push_back({"a log of faults", faulty});
    cases.push_back({"a log without END-OF-LOG:", std::string(kRealLogs[0].text, 200) + "\n\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> first;
        for (const std::string_view end : {"\n", "\r", "\r\n"}) {
            SCOPED_TRACE(end.size() == 2 ? "CR LF" : end == "\n" ? "LF" : "CR");
            FileTestFolder folder;
            folder.Write("x.log", WithLineEnds(c.text, end));
            const VectorNameList names({"x.log"});
            ValidationRecorder recorder(names);
            LogValidator validator(recorder);
            ValidateFolder(
                folder.Path(), names, recorder, [] {}, validator, recorder);
            ASSERT_FALSE(recorder.m_lines.empty());
            EXPECT_EQ(recorder.m_lines.back(), "x.log: validated");
            if (first.empty()) {
                first = recorder.m_lines;
            } else {
                EXPECT_EQ(recorder.m_lines, first);
            }
        }
    }
}

// What the run would skip or refuse, the validation names as the run does,
// by the run's own rules, and tells none of its findings: a UTF-16 export, a
// log with a NUL byte, a log with data after its end marker.
TEST(ValidateFolderTest, FilesThatTheRunSkipsOrRefusesAreNamedAsTheRunNamesThem) {
    FileTestFolder folder;
    const std::string head = "START-OF-LOG: 3.0\nCALLSIGN: SP9X\nCONTEST: CQ-WW-CW\n";
    // Not "nul.log": NUL is a device name on Windows.
    folder.Write("zero.log", head + "SOAPBOX: a" + std::string(1, '\0') + "b\nEND-OF-LOG:\n");
    folder.Write("utf16.log", std::string("\xFF\xFES\0T\0", 6));
    folder.Write("tail.log", head + "BOGUS: x\nEND-OF-LOG:\n\x1A" + "more");
    folder.Write("marker.log", head + "END-OF-LOG:\r\n\x1A\x1A");
    const VectorNameList names({"marker.log", "zero.log", "tail.log", "utf16.log"});
    ValidationRecorder recorder(names);
    LogValidator validator(recorder);
    ValidateFolder(
        folder.Path(), names, recorder, [] {}, validator, recorder);
    EXPECT_EQ(recorder.m_lines,
              (std::vector<std::string>{
                  "marker.log: validated",
                  "zero.log: not text at 61",
                  "tail.log: not validated: Data follows the end marker (0x1A) in " +
                      folder.PathOf("tail.log") + "; the file was not changed",
                  "utf16.log: not text at 0",
              }));
}

// Check mode with the validator: the same findings, in the one pass, beside
// what the conversion would do.
class CheckRecorder : public RecordingObserver {
public:
    CheckRecorder(ValidationRecorder& validation, const LogValidator& validator)
        : m_validation(validation), m_validator(validator) {}

    void FileDone(std::size_t index, const std::string& name, const FileReport& report) override {
        RecordingObserver::FileDone(index, name, report);
        m_validation.FileValidated(index, name, m_validator.IsCabrillo());
    }
    void FileWouldFail(std::size_t index, const std::string& name,
                       const std::exception& failure) override {
        RecordingObserver::FileWouldFail(index, name, failure);
        EXPECT_FALSE(m_validator.Ended()) << "a file that cannot be opened is never read";
        m_validation.FileNotValidated(index, name, failure);
    }

private:
    ValidationRecorder& m_validation;
    const LogValidator& m_validator;
};

TEST(ValidateFolderTest, CheckModeValidatesInTheSamePass) {
    FileTestFolder folder;
    WriteLogs(folder);
    ValidationRecorder recorder(kNames);
    LogValidator validator(recorder);
    CheckRecorder check(recorder, validator);
    CheckFolder(
        folder.Path(), kNames, recorder, [] {}, check, &validator);
    EXPECT_EQ(recorder.m_lines, Expected(folder));
    ASSERT_EQ(check.m_done.size(), 4u);
    EXPECT_FALSE(check.m_done[0].m_report.BytesChange()) << "a.cbr is right already";
    EXPECT_EQ(check.m_done[1].m_report.m_repairedTags, 2u);
    EXPECT_EQ(check.m_done[2].m_report.m_crLineEnds, 17u);
    EXPECT_EQ(folder.Read("c.log"), kFaultyLog);
}

} // namespace

} // namespace cabrillo
