#include "conversion/NameFilter.h"

#include "conversion/ConvertFolder.h"
#include "tests/platform/FileTestFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class Names : public FileNameList {
  public:
    explicit Names(const std::vector<std::string>& names) : m_names(names) {}
    std::size_t Count() const override { return m_names.size(); }
    std::string Name(std::size_t index) const override { return m_names.at(index); }

  private:
    const std::vector<std::string>& m_names;
};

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
    ConvertFolder(folder.Path(), Names(names), progress, [] {});

    std::vector<int> chosen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (MatchesNameFilters(names[i])) {
            chosen.push_back(static_cast<int>(i));
        }
    }
    EXPECT_EQ(chosen, progress.m_positions);
    EXPECT_EQ(chosen, (std::vector<int>{0, 1, 2, 3, 7, 10, 11}));
}

} // namespace
