/*
 * Writes one small file for each name into a test folder, lets ConvertFolder run over the same
 * list, and compares the positions it reports with the indexes that MatchesNameFilters accepts. A
 * second check against fixed indexes fails even if both sides change together.
 */
#include "conversion/NameFilter.h"

#include "conversion/ConvertFolder.h"
#include "tests/support/VectorNameList.h"
#include "tests/support/FileTestFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace conversion {

namespace {

class RecordedPositions : public ProgressPosition {
public:
    void SetPosition(int position) override { m_positions.push_back(position); }
    std::vector<int> m_positions;
};

// Check mode picks its files with this filter while the run has its own: the
// two must choose the same names.
TEST(NameFilterTest, ChoosesTheNamesThatTheRunConverts) {
    const std::vector<std::string> names = {
        "B.LOG", "x.Cbr", "a.log.bak", "notes.logbook", "catalog", "log.txt", "a.txt",
        ".cbr",  "a.lo",  "xcbr",      "A.LoG",         "d.CBR",   "log",     "c.bc"};
    FileTestFolder folder;
    for (const std::string& name : names) {
        folder.Write(name, "a\r\n");
    }
    RecordedPositions progress;
    ConvertFolder(folder.Path(), VectorNameList(names), progress, [] {});

    std::vector<int> chosen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (MatchesNameFilters(names[i])) {
            chosen.push_back(static_cast<int>(i));
        }
    }
    EXPECT_EQ(chosen, progress.m_positions);
    // These names hold ".log" or ".cbr" in some letter case, not necessarily at the end: 2 is
    // "a.log.bak", 3 "notes.logbook". Without the dot, "xcbr" (9) and "log" (12) stay out.
    EXPECT_EQ(chosen, (std::vector<int>{0, 1, 2, 3, 7, 10, 11}));
}

} // namespace

} // namespace conversion
