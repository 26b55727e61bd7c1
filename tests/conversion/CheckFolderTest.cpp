/*
 * Puts the same bytes through check mode and through the real conversion and expects the same
 * report, or the same failure message, from both. The table of cases, the text with mixed line
 * ends and the random texts go through CheckAndConvert, which compares the report with the
 * resulting bytes as well. RepairsByTheRun gives a second count of repaired tags that is taken
 * from no report. The remaining tests cover files that fail, read-only files and a list in which
 * one file fails, and there too the check comes before any conversion, because a conversion
 * rewrites the file.
 */
#include "tests/conversion/CheckFolderSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace conversion {

namespace {

using namespace std::string_literals;

using namespace check_support;

// The search goes on one byte after each hit, so overlapping hits would count separately; the CR
// LF pairs looked for here cannot overlap.
std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The check's prediction and the run's report of `bytes`, which must agree,
// checked against the run's actual result: the bytes change exactly when a
// byte figure is non-zero, and every line end counted (and the one added) is
// one CR LF of the result. Returns the report for further checks.
FileReport CheckAndConvert(const std::string& bytes) {
    FileTestFolder folder;
    folder.Write(kLogName, bytes);
    // The check has to come first: Converted rewrites the file, and a check after it would see
    // bytes that are already right.
    const FileReport predicted = Checked(folder);
    FileReport report;
    const std::string result = Converted(folder, report);
    EXPECT_EQ(predicted, report) << "the check predicted another conversion";
    EXPECT_EQ(report.BytesChange(), result != bytes);
    // For example "a\nb\n" becomes "a\r\nb\r\n\r\n": 2 LF ends and the added one make 3 CR LF.
    EXPECT_EQ(report.m_lfLineEnds + report.m_crLineEnds + report.m_crLfLineEnds +
                  (report.m_lineEndAdded ? 1 : 0),
              CountOf(result, "\r\n"));
    return report;
}

// One input and the figures expected in its report. The last three flags stand for a dropped end
// marker, an added line end and changed bytes.
struct Case {
    const char* m_what;
    std::string m_bytes;
    std::uint64_t m_lf, m_cr, m_crLf, m_repaired;
    bool m_marker, m_added, m_changes;
};

std::string Repeat(char byte, std::size_t count) {
    return std::string(count, byte);
}

// A final LF still gets a line end added, while a final CR or CR LF does not: compare "a\nb\n"
// with "a\rb\r". The last two cases move a tag around the part size: kPart - 1 letters and an LF
// put it at offset kPart exactly, and kPart - 3 letters put it at kPart - 2, so that "QS" and "O;"
// lie on different sides of the boundary.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"empty file", "", 0, 0, 0, 0, false, true, true},
        {"no line end", "a", 0, 0, 0, 0, false, true, true},
        {"LF ends", "a\nb\n", 2, 0, 0, 0, false, true, true},
        {"LF between", "a\nb", 1, 0, 0, 0, false, true, true},
        {"CR ends", "a\rb\r", 0, 2, 0, 0, false, false, true},
        {"CR LF ends", "a\r\nb\r\n", 0, 0, 2, 0, false, false, false},
        {"empty CR LF line", "a\r\n\r\n", 0, 0, 2, 0, false, false, false},
        {"LF then CR LF", "a\n\r\nb", 1, 0, 1, 0, false, true, true},
        {"CR then CR LF", "a\r\r\nb", 0, 1, 1, 0, false, true, true},
        {"LF then CR", "a\n\rb", 1, 1, 0, 0, false, true, true},
        {"LF alone", "\n", 1, 0, 0, 0, false, true, true},
        {"CR alone", "\r", 0, 1, 0, 0, false, false, true},
        {"trailing end marker", "a\r\n\x1A", 0, 0, 1, 0, true, false, true},
        {"several trailing end markers", "a\r\n\x1A\x1A\x1A", 0, 0, 1, 0, true, false, true},
        {"end marker only", "\x1A", 0, 0, 0, 0, true, true, true},
        {"end marker after a line", "a\x1A", 0, 0, 0, 0, true, true, true},
        {"QSO; repaired", "QSO; 1\r\nQSO;QSO;\r\nQSO;\r\n", 0, 0, 3, 3, false, false, true},
        {"QSO; after LF", "x\nQSO; 1\n", 2, 0, 0, 1, false, true, true},
        {"not a tag", "qso; 1\r\n QSO;\r\nQSO 1\r\nQSO: 1\r\nQSO\r\nQS\r\n", 0, 0, 6, 0, false,
         false, false},
        {"control bytes", std::string("a\1b\r\n\x7F\r\n", 8), 0, 0, 2, 0, false, false, false},
        {"CR LF across a fill", Repeat('a', 127) + "\r\nb\r\n", 0, 0, 2, 0, false, false, false},
        {"long CR LF record", Repeat('a', 3 * kPart + 5) + "\r\n", 0, 0, 1, 0, false, false, false},
        {"long LF record", Repeat('a', 3 * kPart + 5) + "\n", 1, 0, 0, 0, false, true, true},
        {"tag right after a part", Repeat('a', kPart - 1) + "\nQSO;\r\n", 1, 0, 1, 1, false, false,
         true},
        {"tag across parts", Repeat('a', kPart - 3) + "\nQSO;\r\n", 1, 0, 1, 1, false, false, true},
    };
    return cases;
}

// The tags that the run repairs in `bytes`, found by the run alone: the same
// text with every ";" made "#" converts to the same bytes except at the
// repaired tags, where one result has ":" and the other "#".
std::uint64_t RepairsByTheRun(const std::string& bytes) {
    std::string untaggable = bytes;
    // The replacement keeps the length, so both results should line up byte by byte. "QSO;"
    // becomes "QSO#", which is no tag to repair.
    std::replace(untaggable.begin(), untaggable.end(), ';', '#');
    const std::string result = Converted(bytes);
    const std::string reference = Converted(untaggable);
    EXPECT_EQ(result.size(), reference.size());
    std::uint64_t repairs = 0;
    // A size mismatch is reported above but does not stop the test, so the shorter length bounds
    // the loop.
    for (std::size_t i = 0; i < std::min(result.size(), reference.size()); ++i) {
        // A ";" that was not repaired gives ";" against "#", and a ":" of the input gives ":" on
        // both sides, so neither is counted.
        repairs += result[i] == ':' && reference[i] == '#' ? 1 : 0;
    }
    return repairs;
}

TEST(FileReportTest, FiguresMatchTheRunAndTheCheckOnEveryCase) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.m_what);
        const FileReport report = CheckAndConvert(c.m_bytes);
        EXPECT_EQ(report.m_lfLineEnds, c.m_lf);
        EXPECT_EQ(report.m_crLineEnds, c.m_cr);
        EXPECT_EQ(report.m_crLfLineEnds, c.m_crLf);
        EXPECT_EQ(report.m_repairedTags, c.m_repaired);
        EXPECT_EQ(report.m_endMarkerDropped, c.m_marker);
        EXPECT_EQ(report.m_lineEndAdded, c.m_added);
        EXPECT_EQ(report.BytesChange(), c.m_changes);
        // The folder's file was written without taking away its write permission, so there is
        // nothing to clear.
        EXPECT_FALSE(report.m_readOnlyCleared);
    }
}

TEST(FileReportTest, RepairCountMatchesTheRunOnLinesAfterEveryKindOfEnd) {
    // Every line here starts "QSO;" in the result's terms, whatever ended the
    // line before it.
    const std::string bytes = "QSO;\nQSO;\rQSO;\r\nQSO;\n\rQSO;";
    // The "\n\r" is two line ends with an empty line between them, so the tag after it still
    // starts a line. That last tag counts although no line end follows it, which makes 5.
    const FileReport report = CheckAndConvert(bytes);
    EXPECT_EQ(report.m_repairedTags, 5u);
    EXPECT_EQ(RepairsByTheRun(bytes), 5u);
}

TEST(FileReportTest, CheckAgreesWithTheRunOnRandomText) {
    // Pieces that make line ends, tags and near-tags likely; an end marker
    // only at the very end, since the run refuses data after one.
    const std::string pieces[] = {"\r", "\n", "\r\n", "QSO;", "QSO", ";", "Q", "a", "\1"s, ":"};
    // The fixed seed and the plain remainders below give the same 300 texts on every run, so a
    // failure can be repeated.
    std::mt19937 random(20261220);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        // Gives 0 to 15 pieces, so the empty text can occur too.
        const std::size_t length = random() % 16;
        for (std::size_t i = 0; i < length; ++i) {
            bytes += pieces[random() % std::size(pieces)];
        }
        if (random() % 8 == 0) {
            bytes += '\x1A';
        }
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const FileReport report = CheckAndConvert(bytes);
        // CheckAndConvert has shown that check and run agree; this would also catch a repair count
        // that is wrong in both.
        EXPECT_EQ(report.m_repairedTags, RepairsByTheRun(bytes));
    }
}

TEST(CheckFolderTest, PredictsTheRunsFailureWhereTheRunWouldFail) {
    struct FailureCase {
        const char* m_what;
        std::function<void(const FileTestFolder&)> m_make;
        const char* m_messageStart;
    };
    const FailureCase cases[] = {
        {"data after an end marker",
         [](const FileTestFolder& f) {
             // The literal is split because a "b" right after \x1A would be read as another hex
             // digit.
             f.Write(kLogName, "a\r\n\x1A"
                               "b");
         },
         "Data follows the end marker (0x1A) in "},
        {"missing file", [](const FileTestFolder&) {}, "Cannot open file "},
        {"folder",
         [](const FileTestFolder& f) {
             // A folder under the log's name exists but cannot be read as a file.
             std::filesystem::create_directory(PathFromText(f.PathOf(kLogName)));
         },
         "Cannot open file "},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.m_what);
        FileTestFolder folder;
        c.m_make(folder);
        ExpectTheRunsFailure(folder, c.m_messageStart);
    }
}

TEST(CheckFolderTest, ReadOnlyFileIsReportedAsClearedAndTheCheckChangesNothing) {
    struct ReadOnlyCase {
        const char* m_what;
        std::string m_bytes;
        bool m_bytesChange;
    };
    const ReadOnlyCase cases[] = {{"bytes already right", "QSO: 1\r\n", false},
                                  {"bytes change", "QSO; 1\nQSO; 2\n", true}};
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.m_what);
        FileTestFolder folder;
        folder.Write(kLogName, c.m_bytes);
        const std::filesystem::path path = PathFromText(folder.PathOf(kLogName));
        // Removes the write permission of owner, group and others alike, so that the file counts
        // as read-only.
        std::filesystem::permissions(path,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        const auto permsBefore = std::filesystem::status(path).permissions();
        // Both values are taken after the permission change, so a later difference can come only
        // from the check.
        const auto timeBefore = std::filesystem::last_write_time(path);

        const FileReport predicted = Checked(folder);

        EXPECT_EQ(std::filesystem::status(path).permissions(), permsBefore);
        EXPECT_EQ(std::filesystem::last_write_time(path), timeBefore);
        // The flag is expected in both cases, but BytesChange leaves it out: for "QSO: 1\r\n" the
        // permission would change and the bytes would not.
        EXPECT_TRUE(predicted.m_readOnlyCleared);
        EXPECT_EQ(predicted.BytesChange(), c.m_bytesChange);

        FileReport report;
        Converted(folder, report);
        EXPECT_EQ(report, predicted);
        // The real run must do what the check only announced and give the owner write access
        // again.
        EXPECT_NE(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
                  std::filesystem::perms::none);
    }
}

TEST(CheckFolderTest, GoesOnAfterAFileThatWouldFail) {
    FileTestFolder folder;
    folder.Write("a.log", "a\n");
    folder.Write("b.log", "b\x1A"
                          "b");
    folder.Write("c.log", "c\r\n");
    NoProgress progress;
    RecordingObserver observer;
    CheckFolder(
        folder.Path(), VectorNameList({"a.log", "b.log", "c.txt", "c.log"}), progress, [] {},
        observer);
    // b.log fails at index 1 and the check still goes on to c.log. The c.txt entry brings neither
    // a result nor a failure but keeps its place in the list, so c.log has index 3, not 2.
    ASSERT_EQ(observer.m_failures.size(), 1u);
    EXPECT_EQ(observer.m_failures.front().m_index, 1u);
    ASSERT_EQ(observer.m_done.size(), 2u);
    EXPECT_EQ(observer.m_done[0].m_name, "a.log");
    EXPECT_EQ(observer.m_done[1].m_index, 3u);
    EXPECT_FALSE(observer.m_done[1].m_report.Changes());
}

} // namespace

} // namespace conversion
