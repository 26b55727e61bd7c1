#include "conversion/ConversionPasses.h"
#include "conversion/LineFile.h"
#include "conversion/PackedNameList.h"
#include "conversion/WorkPump.h"
#include "platform/IoError.h"
#include "platform/ProcessLimits.h"
#include "replacement/ReplacementGroup.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/ResultTable.h"
#include "tests/support/FileApiFaults.h"
#include "tests/support/NarrowedOpenFiles.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace conversion {

namespace {

using ConvertFolderTest = ConversionTest;

const std::string kCrLf = "\r\n";

TEST_F(ConvertFolderTest, ResultOnAFileFollowsTheLineModel) {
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

TEST_F(ConvertFolderTest, OnlyTheFirstFourBytesOfALineAreRepaired) {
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

// A line cut from a long record may start in one part of the record and go
// on in the next: its tag is repaired all the same, and so is nothing else.
TEST_F(ConvertFolderTest, TagSplitBetweenTwoPartsOfARecordIsRepaired) {
    for (const std::size_t before : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(before);
        const std::string head(kPartSize - before - 1, 'x');
        m_folder.Write("x.log", head + "\nQSO; 1\nQSO 2\nQS");
        Run({"x.log"});
        EXPECT_EQ(m_folder.Read("x.log"), head + "\r\nQSO: 1\r\nQSO 2\r\nQS\r\n");
    }
}

TEST_F(ConvertFolderTest, NamesContainingAFilterInAnyCaseAreConverted) {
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

TEST_F(ConvertFolderTest, NoMatchingNameTouchesNothing) {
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

// Twice per file, and right before and after the flush of a group with
// copies to flush (small files: nothing inside a file falls due).
TEST_F(ConvertFolderTest, ProgressCountsSkippedNamesAndPumpsTwicePerFileAndAroundTheFlush) {
    struct PumpCase {
        const char* bytes;
        int pumps;
    };
    for (const PumpCase c : {PumpCase{"x", 4 + 2}, PumpCase{"x\r\n", 4}}) {
        SCOPED_TRACE(c.bytes);
        FileTestFolder folder;
        for (const char* name : {"a.txt", "b.log", "c.txt", "d.CBR"}) {
            folder.Write(name, c.bytes);
        }
        m_progress.positions.clear();
        m_pumps = 0;
        RunIn(folder.Path(), {"a.txt", "b.log", "c.txt", "d.CBR"});
        EXPECT_EQ(m_progress.positions, (std::vector<int>{1, 3}));
        // Pumps that fall due while a slow disk flushes come on top.
        EXPECT_GE(m_pumps, c.pumps);
    }
}

// Reads that take as long as the pump's interval: every look for a request
// to stop inside a file then finds the pump due.
class SlowReads : public FaultyFileApi {
public:
    int Read(platform::FileHandle handle, void* buffer, std::size_t size,
             std::size_t& done) override {
        std::this_thread::sleep_for(conversion::WorkPump::kInterval);
        return FaultyFileApi::Read(handle, buffer, size, done);
    }
};

// The window is not left waiting for a whole large file: its events are
// handled inside the readability check and both passes too.
TEST_F(ConvertFolderTest, EventsArePumpedInsideALargeFile) {
    std::string bytes;
    while (bytes.size() < 4 * LineFile::kRunBufferSize) {
        bytes += "QSO; 14000 CW 2004-04-03 1200 SP9ABC 599 001 DL1XYZ 599 001\n";
    }
    m_folder.Write("big.log", bytes);
    SlowReads files;
    std::vector<int> readsAtPumps;
    m_onPump = [&] { readsAtPumps.push_back(files.CountOf("Read")); };
    {
        ScopedFileApi installed(files);
        Run({"big.log"});
    }
    bool refused = false;
    EXPECT_EQ(m_folder.Read("big.log"), ExpectedConversion(bytes, refused));
    // Beyond the two per file and the two around the flush, pumps between
    // reads of the file, in each of the three readings of it.
    ASSERT_GT(readsAtPumps.size(), 4u + 3u);
    const int reads = files.CountOf("Read");
    const auto inside = std::count_if(readsAtPumps.begin(), readsAtPumps.end(),
                                      [&](int at) { return at > 1 && at < reads - 1; });
    EXPECT_GE(inside, 1 + 3); // the one after the check among them
}

// The tool's own list, which nothing changes during the run, is read in
// place; the windows' list is copied. The run goes the same way on both.
TEST_F(ConvertFolderTest, ListThatStaysUnchangedIsReadInPlaceWithTheSameResult) {
    const std::vector<std::string> names{"a.txt", "b.log", "c.txt", "d.CBR", "e.log"};
    platform::PackedNames packed;
    for (const std::string& name : names) {
        packed.Add(name);
    }
    const PackedNameList inPlace(std::move(packed));
    ASSERT_TRUE(inPlace.StaysUnchanged());
    ASSERT_FALSE(NameList(names).StaysUnchanged());
    for (const bool copied : {true, false}) {
        SCOPED_TRACE(copied);
        FileTestFolder folder;
        for (const std::string& name : names) {
            folder.Write(name, "QSO; " + name + "\n");
        }
        RecordedProgress progress;
        if (copied) {
            ConvertFolder(folder.Path(), NameList(names), progress, [] {});
        } else {
            ConvertFolder(folder.Path(), inPlace, progress, [] {});
        }
        EXPECT_EQ(progress.positions, (std::vector<int>{1, 3, 4}));
        for (const std::string& name : names) {
            const bool converted = name.ends_with(".log") || name.ends_with(".CBR");
            EXPECT_EQ(folder.Read(name),
                      converted ? "QSO: " + name + "\r\n\r\n" : "QSO; " + name + "\n");
        }
    }
}

TEST_F(ConvertFolderTest, VanishedFileEndsTheRunNamingItsPath) {
    m_folder.Write("a.log", "1\n");
    m_folder.Write("c.log", "3\n");
    RunFails({"a.log", "b.log", "c.log"}, "Cannot open file " + m_folder.PathOf("b.log"));
    EXPECT_EQ(m_folder.Read("a.log"), "1\r\n\r\n");
    EXPECT_EQ(m_folder.Read("c.log"), "3\n");
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"a.log", "c.log"}));
}

TEST_F(ConvertFolderTest, LongLinesAndControlBytesPassUnchanged) {
    std::string line(5000, 'x');
    for (std::size_t i = 0; i < line.size(); i += 97) {
        line[i] = '\1';
    }
    const std::string bytes = line + kCrLf + std::string(256, 'y') + kCrLf + std::string(1, '\1');
    m_folder.Write("x.log", bytes);
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), bytes + kCrLf);
}

// A zero byte makes the file one that is not text: it is left as it is.
TEST_F(ConvertFolderTest, ZeroBytesLeaveTheFileAsItIs) {
    const std::string bytes = std::string(5000, 'x') + kCrLf + "QSO;\n" + std::string(1, '\0');
    m_folder.Write("x.log", bytes);
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), bytes);
}

TEST_F(ConvertFolderTest, SecondRunChangesNoByte) {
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

// A file system that says whether it keeps its files across a power cut, as
// the test wants, whatever the test folder's is.
class FileSystemKept : public FaultyFileApi {
public:
    explicit FileSystemKept(bool durable) : m_durable(durable) {}
    int FileSystemOf(platform::FileHandle folder, platform::FolderFileSystem& fileSystem) override {
        const int status = FaultyFileApi::FileSystemOf(folder, fileSystem);
        fileSystem.durable = m_durable;
        return status;
    }

private:
    bool m_durable;
};

// Durability is paid once per group: the new files are flushed together
// before any of them is renamed, and the folder once after the last rename.
// In memory (tmpfs) the copies have nothing to wait for.
TEST_F(ConvertFolderTest, OneScratchFileAndOneFlushPerGroupOfFiles) {
    struct GroupCase {
        int m_files;
        bool m_durable;
        int m_flushes;
    };
    std::vector<GroupCase> cases = {{3, true, 1}, {3, false, 0}};
#ifndef _WIN32
    // Under Wine a folder of a thousand files takes minutes; the grouping
    // is the same on both systems.
    const NarrowedOpenFiles narrowed(200);
    const int group = static_cast<int>(replacement::ReplacementGroup::MostFiles());
    EXPECT_LT(group, 100);
    cases.push_back({group + 2, true, 2});
#endif
    for (const GroupCase c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_files << (c.m_durable ? " kept" : " in memory"));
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
        FileSystemKept files(c.m_durable);
        {
            ScopedFileApi installed(files);
            RunIn(folder.Path(), names);
        }
        // Each copy made with a name, or named (once) where it had none.
        EXPECT_EQ(files.CountOf("CreateNewAt") + files.CountOf("LinkAt"), c.m_files + 1)
            << "one scratch file in all";
        EXPECT_EQ(files.CountOf("SyncToDisk"), 0);
        EXPECT_EQ(files.CountOf("SyncFileSystem"), 0) << "no other program's files flushed";
        EXPECT_EQ(files.CountOf("FlushFiles"), c.m_flushes);
        EXPECT_EQ(files.CountOf("SyncFolder"), 1);
        // Only the last looks at the replaced files (and their release) come
        // after the folder's flush.
        const auto last = std::find_if(
            files.Calls().rbegin(), files.Calls().rend(), [](const FaultyFileApi::Call& call) {
                return call.operation != "Close" && call.operation != "CloseFiles" &&
                       call.operation != "ReadLeaseHeld" && call.operation != "StatusOf";
            });
        ASSERT_NE(last, files.Calls().rend());
        EXPECT_EQ(last->operation, "SyncFolder") << "the renames are on disk at the end";
        std::vector<std::string> unflushed;
        int unflushedUnnamed = 0;
        for (const FaultyFileApi::Call& call : files.Calls()) {
            if (call.operation == "CreateNewAt") {
                unflushed.push_back(call.path);
            } else if (call.operation == "CreateUnnamedAt") {
                ++unflushedUnnamed;
            } else if (call.operation == "FlushFiles") {
                unflushed.clear();
                unflushedUnnamed = 0;
            } else if (call.operation == "LinkAt" && c.m_durable) {
                EXPECT_EQ(unflushedUnnamed, 0) << call.path << " named before it was flushed";
            } else if (call.operation == "RenameAt" && c.m_durable) {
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

// The readability check reads a file before pass 1 does: a file that fits in
// its one block is converted from the bytes the check read, and only a larger
// one is read again, from its start.
TEST_F(ConvertFolderTest, FileOfOneBlockIsReadOnceAndALargerOneFromItsStartAgain) {
    constexpr std::size_t kBlock = LineFile::kRunBufferSize;
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{100}, kBlock, kBlock + 1, 3 * kBlock + 5}) {
        SCOPED_TRACE(size);
        std::string bytes;
        for (int line = 0; bytes.size() < size; ++line) {
            bytes += (line % 2 == 0 ? "QSO; " : "X ") + std::to_string(line) + "\n";
        }
        bytes.resize(size);
        bool refused = false;
        const std::string expected = ExpectedConversion(bytes, refused);
        ASSERT_FALSE(refused);
        FileTestFolder folder;
        folder.Write("a.log", bytes);
        FaultyFileApi files;
        {
            ScopedFileApi installed(files);
            RunIn(folder.Path(), {"a.log"});
        }
        EXPECT_EQ(folder.Read("a.log"), expected);
        const bool whole = size <= kBlock;
        const auto blocks = [](std::size_t length) {
            return static_cast<int>((length + kBlock - 1) / kBlock);
        };
        // The check's reads, which end at the size that the read lease keeps;
        // unless whole, the counting pass's first fill, which finds the
        // first line to change, and the reads of the stream that writes the
        // copy, with the one that finds the end. Nothing written is read back.
        EXPECT_EQ(files.CountOf("Read"), blocks(size) + (whole ? 0 : 1 + blocks(size) + 1));
        // The file's rewinds where it is read again.
        EXPECT_EQ(files.CountOf("Seek"), whole ? 0 : 2);
        // Each converted byte written once, one call per full buffer.
        EXPECT_EQ(files.CountOf("Write"),
                  static_cast<int>((expected.size() + kBlock - 1) / kBlock));
    }
}

// A file system that gives other bytes at a later reading of a large file
// than at the first (a change that came without a word): once the file has
// been rewound twice, it reads as lines that are already right.
class BytesThatChangeBetweenReadings : public FaultyFileApi {
public:
    int Seek(platform::FileHandle handle, std::uint64_t offset) override {
        ++m_seeks;
        return FaultyFileApi::Seek(handle, offset);
    }
    int Read(platform::FileHandle handle, void* buffer, std::size_t size,
             std::size_t& done) override {
        const int status = FaultyFileApi::Read(handle, buffer, size, done);
        char* const bytes = static_cast<char*>(buffer);
        for (std::size_t at = 0; m_seeks >= 2 && at < done; ++at) {
            bytes[at] = at % 2 == 0 ? '\r' : '\n';
        }
        return status;
    }

private:
    int m_seeks = 0;
};

// The copy is written from a later reading of a large file than the one
// that found its bytes to change: one that then reads as a file that needs
// no change is left as it is, its copy deleted.
TEST_F(ConvertFolderTest, FileThatReadsOtherwiseTheSecondTimeIsLeftAsItIs) {
    const std::string bytes = std::string(3 * LineFile::kRunBufferSize, 'x') + "\nQSO; 1\n";
    ASSERT_EQ(bytes.size() % 2, 0u);
    m_folder.Write("big.log", bytes);
    BytesThatChangeBetweenReadings files;
    try {
        ScopedFileApi installed(files);
        Run({"big.log"});
        FAIL() << "the run did not fail";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  m_folder.PathOf("big.log") +
                      " changed during the conversion and was left as it is");
    }
    EXPECT_EQ(m_folder.Read("big.log"), bytes);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"big.log"});
}

TEST_F(ConvertFolderTest, ScratchFilesAreGoneAfterTheRun) {
    m_folder.Write("a.log", "a\n");
    m_folder.Write("b.log", "b\n");
    Run({"a.log", "b.log"});
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"a.log", "b.log"}));
}

} // namespace

} // namespace conversion
