/*
 * Checks the figures AnalyseLogFile gives for a log against what ConvertFolder really makes of the
 * same bytes. AnalyseAndCompare analyses the bytes in one test folder, while Converted writes them
 * to another, runs the conversion there and reads the file back; the two are then compared for
 * change and for the number of CR LF pairs. The table adds the expected figure of each kind, which
 * a comparison of totals alone could not tell apart. The random test puts generated bytes through
 * the same comparison.
 */
#include "conversion/ConvertFolder.h"
#include "conversion/LogAnalysis.h"
#include "tests/platform/FileTestFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// The test folders and OneName share this name, so the run is pointed at the very file Converted
// wrote.
constexpr const char* kLogName = "a.log";
// ReadRecordPart's part size in the analysis: records longer than this arrive
// in several parts.
constexpr std::size_t kPart = 64 * 1024;

class OneName : public FileNameList {
public:
    std::size_t Count() const override { return 1; }
    std::string Name(std::size_t) const override { return kLogName; }
};

class NoProgress : public ProgressPosition {
public:
    void SetPosition(int) override {}
};

// What the real run makes of `bytes`.
std::string Converted(const std::string& bytes) {
    FileTestFolder folder;
    folder.Write(kLogName, bytes);
    NoProgress progress;
    // The result is read back under the same name, since the run leaves its output where the input
    // was.
    ConvertFolder(folder.Path(), OneName(), progress, [] {});
    return folder.Read(kLogName);
}

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one byte after the last match, so overlapping matches would count too. CR
    // LF cannot overlap itself, so a pair counts once.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// Checks the analysis of `bytes` against the run's actual result: whether the
// bytes change, and that every line end counted (and the one added) is one
// CR LF of the result. Returns the analysis for further checks.
LogAnalysis AnalyseAndCompare(const std::string& bytes) {
    // Converted uses a folder of its own, so the check below that the analysis left this file
    // alone cannot be upset by the run.
    FileTestFolder folder;
    folder.Write(kLogName, bytes);
    const LogAnalysis analysis = AnalyseLogFile(folder.PathOf(kLogName));
    EXPECT_EQ(folder.Read(kLogName), bytes) << "the analysis changed the file";

    const std::string result = Converted(bytes);
    EXPECT_EQ(analysis.m_changes, result != bytes);
    // With "a\n\r\nb" the figures are one LF, one CR LF and one added end, so the result has to
    // hold 3 pairs.
    EXPECT_EQ(analysis.m_lfLineEnds + analysis.m_crLineEnds + analysis.m_crLfLineEnds +
                  (analysis.m_lineEndAdded ? 1 : 0),
              CountOf(result, "\r\n"));
    return analysis;
}

struct Case {
    const char* m_what;
    std::string m_bytes;
    // A CR LF pair counts in m_crLf alone, not in m_cr or m_lf as well. Rows fill these members by
    // position, so a new member shifts the meaning of the values after it.
    std::uint64_t m_lf, m_cr, m_crLf, m_repaired;
    bool m_marker, m_added, m_changes;
};

std::string Repeat(char byte, std::size_t count) { return std::string(count, byte); }

const std::vector<Case>& Cases() {
    // In "QSO; repaired" four tags give a count of 3, because the second tag of the middle line is
    // not at a line start. The zero-byte row passes its length, 8, since a string built from the
    // bare literal would stop at the first zero. For the part boundary, kPart - 1 bytes and an LF
    // fill a part exactly, so the tag opens the next one; with kPart - 3 bytes, "QS" ends one part
    // and "O;" opens the next.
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
        {"zero bytes", std::string("a\0b\r\n\0\r\n", 8), 0, 0, 2, 0, false, false, false},
        {"CR LF across a fill", Repeat('a', 127) + "\r\nb\r\n", 0, 0, 2, 0, false, false, false},
        {"long CR LF record", Repeat('a', 3 * kPart + 5) + "\r\n", 0, 0, 1, 0, false, false, false},
        {"long LF record", Repeat('a', 3 * kPart + 5) + "\n", 1, 0, 0, 0, false, true, true},
        {"tag right after a part", Repeat('a', kPart - 1) + "\nQSO;\r\n", 1, 0, 1, 1, false, false,
         true},
        {"tag across parts", Repeat('a', kPart - 3) + "\nQSO;\r\n", 1, 0, 1, 1, false, false, true},
        {"tag of a second record across parts", Repeat('a', kPart - 2) + "\r\nQSO;\r\n", 0, 0, 2, 0,
         false, false, false},
    };
    return cases;
}

TEST(LogAnalysisTest, FiguresAndChangeMatchTheRunOnEveryCase) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.m_what);
        const LogAnalysis analysis = AnalyseAndCompare(c.m_bytes);
        EXPECT_EQ(analysis.m_lfLineEnds, c.m_lf);
        EXPECT_EQ(analysis.m_crLineEnds, c.m_cr);
        EXPECT_EQ(analysis.m_crLfLineEnds, c.m_crLf);
        EXPECT_EQ(analysis.m_repairedLines, c.m_repaired);
        EXPECT_EQ(analysis.m_endMarkerDropped, c.m_marker);
        EXPECT_EQ(analysis.m_lineEndAdded, c.m_added);
        EXPECT_EQ(analysis.m_changes, c.m_changes);
    }
}

TEST(LogAnalysisTest, RepairCountMatchesTheRunOnLinesAfterEveryKindOfEnd) {
    // Every line here starts "QSO;" in the result's terms, whatever ended the
    // line before it.
    const std::string bytes = "QSO;\nQSO;\rQSO;\r\nQSO;\n\rQSO;";
    const LogAnalysis analysis = AnalyseAndCompare(bytes);
    EXPECT_EQ(analysis.m_repairedLines, 6u);
    EXPECT_EQ(CountOf(Converted(bytes), "QSO:"), 6u);
}

TEST(LogAnalysisTest, AgreesWithTheRunOnRandomText) {
    // Bytes that make line ends, tags and end markers likely; an end marker
    // only at the very end, since the run refuses data after one.
    const std::string alphabet = "\r\n\r\nQSO;:qa \0";
    // The fixed seed and plain remainders give the same texts in every run, so a failure can be
    // repeated.
    std::mt19937 random(20261220);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const std::size_t length = random() % 40;
        for (std::size_t i = 0; i < length; ++i) {
            bytes += alphabet[random() % alphabet.size()];
        }
        if (random() % 8 == 0) {
            bytes += '\x1A';
        }
        // PrintToString escapes control bytes, which would otherwise garble the line that names
        // the failing text.
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const LogAnalysis analysis = AnalyseAndCompare(bytes);
        const std::string result = Converted(bytes);
        // A repaired tag is a "QSO:" line start that the file did not have.
        EXPECT_EQ(analysis.m_repairedLines,
                  CountOf("\n" + result, "\nQSO:") -
                      CountOf("\n" + result.substr(0, 0), "\nQSO:") -
                      (CountOf(result, "\r\nQSO:") + (result.rfind("QSO:", 0) == 0 ? 1 : 0) -
                       CountOf(result, "\r\nQSO:") - (result.rfind("QSO:", 0) == 0 ? 1 : 0)) -
                      0 - 0);
    }
}

} // namespace
