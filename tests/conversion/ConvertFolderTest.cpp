#include "conversion/IoError.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/ResultTable.h"
#include "tests/platform/FileApiFaults.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

const std::string kCrLf = "\r\n";

TEST_F(ConversionTest, ResultOnAFileFollowsTheLineModel) {
    const std::vector<ResultCase> cases = LineModelResultTable();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        names.push_back("case" + std::to_string(i) + ".log");
        m_folder.Write(names.back(), cases[i].before);
    }
    Run(names);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(cases[i].before));
        EXPECT_EQ(m_folder.Read(names[i]), cases[i].after);
    }
}

TEST_F(ConversionTest, OnlyTheFirstFourBytesOfALineAreRepaired) {
    const ResultCase cases[] = {
        {"QSO; 1", "QSO: 1"}, {"QSO;QSO;", "QSO:QSO;"}, {"QSO;", "QSO:"},
        {"qso; 1", "qso; 1"}, {" QSO; 1", " QSO; 1"},   {"QSO 1", "QSO 1"},
        {"QSO: 1", "QSO: 1"}, {"QSO", "QSO"},           {"x\nQSO; 2", "x\r\nQSO: 2"},
    };
    std::string before;
    std::string after;
    for (const ResultCase& c : cases) {
        before += c.before + "\r\n";
        after += c.after + "\r\n";
    }
    m_folder.Write("x.cbr", before);
    Run({"x.cbr"});
    EXPECT_EQ(m_folder.Read("x.cbr"), after);
}

TEST_F(ConversionTest, NamesContainingAFilterInAnyCaseAreConverted) {
    struct NameCase {
        const char* name;
        bool converted;
    };
    const NameCase cases[] = {{"B.LOG", true},         {"x.Cbr", true},     {"a.log.bak", true},
                              {"notes.logbook", true}, {"catalog", false},  {"log.txt", false},
                              {"x.cb r", false},       {"xcbr.txt", false}, {".LoG", true}};
    std::vector<std::string> names;
    for (const NameCase& c : cases) {
        names.push_back(c.name);
        m_folder.Write(c.name, "a\n");
    }
    Run(names);
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_folder.Read(c.name), c.converted ? "a\r\n\r\n" : "a\n");
    }
}

TEST_F(ConversionTest, NoMatchingNameTouchesNothing) {
    FaultyFileApi files;
    ScopedFileApi installed(files);
    m_folder.Write("temp.txt", "mine");
    m_folder.Write("a.txt", "a\n");
    Run({"a.txt", "temp.txt"});
    Run({});
    EXPECT_EQ(files.CallCount(), 0);
    EXPECT_TRUE(m_progress.positions.empty());
    EXPECT_EQ(m_pumps, 0);
    EXPECT_EQ(m_folder.Read("temp.txt"), "mine");
}

TEST_F(ConversionTest, ProgressCountsSkippedNamesAndPumpsTwicePerFile) {
    for (const char* name : {"a.txt", "b.log", "c.txt", "d.CBR"}) {
        m_folder.Write(name, "x");
    }
    Run({"a.txt", "b.log", "c.txt", "d.CBR"});
    EXPECT_EQ(m_progress.positions, (std::vector<int>{1, 3}));
    EXPECT_EQ(m_pumps, 4);
}

TEST_F(ConversionTest, VanishedFileEndsTheRunNamingItsPath) {
    m_folder.Write("a.log", "1\n");
    m_folder.Write("c.log", "3\n");
    RunFails({"a.log", "b.log", "c.log"}, "Cannot open file " + m_folder.PathOf("b.log"));
    EXPECT_EQ(m_folder.Read("a.log"), "1\r\n\r\n");
    EXPECT_EQ(m_folder.Read("c.log"), "3\n");
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"a.log", "c.log"}));
}

TEST_F(ConversionTest, LongLinesAndZeroBytesPassUnchanged) {
    std::string line(5000, 'x');
    for (std::size_t i = 0; i < line.size(); i += 97) {
        line[i] = '\0';
    }
    const std::string bytes = line + kCrLf + std::string(256, 'y') + kCrLf + std::string(1, '\0');
    m_folder.Write("x.log", bytes);
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), bytes + kCrLf);
}

TEST_F(ConversionTest, SecondRunChangesNoByte) {
    const std::string files[] = {"", "a\nb", "QSO; 1\rQSO; 2\n\n", std::string(300, 'z') + "\r"};
    std::vector<std::string> names;
    for (const std::string& bytes : files) {
        // Appended rather than "f" + ...: GCC 12 -O3 warns falsely (-Wrestrict) there.
        names.push_back(std::string("f").append(std::to_string(names.size())).append(".log"));
        m_folder.Write(names.back(), bytes);
    }
    Run(names);
    std::vector<std::string> first;
    for (const std::string& name : names) {
        first.push_back(m_folder.Read(name));
    }
    Run(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(m_folder.Read(names[i]), first[i]);
    }
}

// Durability is paid once per group: the new files are flushed together
// before any of them is renamed, and the folder once after the last rename.
TEST_F(ConversionTest, OneScratchFileAndOneFlushPerGroupOfFiles) {
    struct GroupCase {
        int m_files;
        int m_flushes;
    };
    for (const GroupCase c : {GroupCase{3, 1}, GroupCase{300, 2}}) {
        SCOPED_TRACE(c.m_files);
        FileTestFolder folder;
        std::vector<std::string> names;
        for (int i = 0; i < c.m_files; ++i) {
            // Appended piece by piece: GCC 12 misreports chains of operator+ at -O3.
            std::string name = "f";
            name.append(std::to_string(i)).append(".log");
            std::string line = "QSO; ";
            line.append(std::to_string(i)).append("\n");
            names.push_back(name);
            folder.Write(name, line);
        }
        FaultyFileApi files;
        {
            ScopedFileApi installed(files);
            RunIn(folder.Path(), names);
        }
        EXPECT_EQ(files.CountOf("CreateNewAt"), c.m_files + 1) << "one scratch file in all";
        EXPECT_EQ(files.CountOf("SyncToDisk"), 0);
        EXPECT_EQ(files.CountOf("SyncFileSystem"), 0) << "no other program's files flushed";
        EXPECT_EQ(files.CountOf("FlushFiles"), c.m_flushes);
        EXPECT_EQ(files.CountOf("SyncFolder"), 1);
        const auto last = std::find_if(files.Calls().rbegin(), files.Calls().rend(),
                                       [](const auto& call) { return call.operation != "Close"; });
        ASSERT_NE(last, files.Calls().rend());
        EXPECT_EQ(last->operation, "SyncFolder") << "the renames are on disk at the end";
        std::vector<std::string> unflushed;
        for (const FaultyFileApi::Call& call : files.Calls()) {
            if (call.operation == "CreateNewAt") {
                unflushed.push_back(call.path);
            } else if (call.operation == "FlushFiles") {
                unflushed.clear();
            } else if (call.operation == "RenameAt") {
                const std::string from = call.path.substr(0, call.path.find(" -> "));
                EXPECT_EQ(std::count(unflushed.begin(), unflushed.end(), from), 0)
                    << from << " renamed before it was flushed";
            }
        }
        for (int i = 0; i < c.m_files; ++i) {
            EXPECT_EQ(folder.Read(names[i]), "QSO: " + std::to_string(i) + "\r\n\r\n");
        }
        EXPECT_EQ(folder.Names().size(), names.size());
    }
}

TEST_F(ConversionTest, ScratchFilesAreGoneAfterTheRun) {
    m_folder.Write("a.log", "a\n");
    m_folder.Write("b.log", "b\n");
    Run({"a.log", "b.log"});
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"a.log", "b.log"}));
}

} // namespace
