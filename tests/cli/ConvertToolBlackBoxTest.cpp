// What a contester sees of razidediz-convert from outside: the bytes of the
// logs after a run, the names left in the folder and what is printed.

#include "conversion/NameFilter.h"
#include "platform/FolderLock.h"
#include "tests/cli/ToolProcess.h"
#include "tests/conversion/ResultTable.h"
#include "tests/support/FileTestFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

// The line model as a contester meets it: the result table of a folder run,
// the reading edges underneath it and the record tag at a line start.
std::vector<ResultCase> ResultRows() {
    std::vector<ResultCase> rows = LineModelResultTable();
    rows.insert(rows.end(),
                {
                    {"\x1A", "\r\n"},
                    {"a\x1A\x1A\x1A", "a\r\n"},
                    {"QSO; 1\r\n", "QSO: 1\r\n"},
                    {"QSO;QSO;\r\n", "QSO:QSO;\r\n"},
                    {"QSO;", "QSO:\r\n"},
                    {"QSO;\nQSO;x\rQSO;\r\nxQSO;", "QSO:\r\nQSO:x\r\nQSO:\r\nxQSO;\r\n"},
                    {"qso; 1\r\n QSO; 2\r\nQSO 3\r\nQSO: 4\r\nQSO\r\n",
                     "qso; 1\r\n QSO; 2\r\nQSO 3\r\nQSO: 4\r\nQSO\r\n"},
                    // Not text: left as it is.
                    {"a\0b\0\n\0"s, "a\0b\0\n\0"s},
                    {"\xFF\xFE"
                     "a\0\n\0"s,
                     "\xFF\xFE"
                     "a\0\n\0"s},
                    {"\xFE\xFF\n\x1A\n"s, "\xFE\xFF\n\x1A\n"s},
                });
    for (const std::size_t length : {254u, 255u, 256u, 300u, 510u, 5000u}) {
        rows.push_back(
            {"QSO;" + std::string(length, 'x') + "\n" + std::string(length, 'y'),
             "QSO:" + std::string(length, 'x') + "\r\n" + std::string(length, 'y') + "\r\n"});
    }
    // A CR LF on either side of a 128-byte fill, and split across two fills.
    for (std::size_t length = 124; length <= 132; ++length) {
        rows.push_back(
            {std::string(length, 'q') + "\r\nQSO;z\r", std::string(length, 'q') + "\r\nQSO:z\r\n"});
    }
    std::string other;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n' && byte != 0x1A) {
            other += static_cast<char>(byte);
        }
    }
    rows.push_back({other, other + "\r\n"});
    return rows;
}

std::string NameOf(std::size_t row) {
    // Room for any row number: GCC checks the format against the full range.
    char name[32];
    std::snprintf(name, sizeof name, "r%03zu.log", row);
    return name;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

TEST(ConvertToolBlackBoxTest, EveryRowOfTheResultTableAndASecondRunChangesNothing) {
    const std::vector<ResultCase> rows = ResultRows();
    FileTestFolder folder;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        folder.Write(NameOf(row), rows[row].before);
    }

    ASSERT_EQ(RunTool({"--quiet", folder.Path()}).status, 0);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(NameOf(row));
        EXPECT_EQ(folder.Read(NameOf(row)), rows[row].after);
    }
    ASSERT_EQ(folder.Names().size(), rows.size()) << "a scratch file was left behind";

    const ToolRun again = RunTool({folder.Path()});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find(": " + std::to_string(rows.size()) + " files converted, 0 changed"),
              std::string::npos)
        << again.out;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(NameOf(row));
        EXPECT_EQ(folder.Read(NameOf(row)), rows[row].after);
    }
}

// A log rewritten in place is rewritten for every name it has: a second
// link, in the same folder or elsewhere, shows the converted bytes too.
TEST(ConvertToolBlackBoxTest, HardLinkedFileIsRewrittenInPlaceForEveryName) {
    FileTestFolder folder;
    FileTestFolder elsewhere;
    folder.Write("a.log", "QSO; 1\n");
    ASSERT_EQ(::link(folder.PathOf("a.log").c_str(), folder.PathOf("b.log").c_str()), 0);
    ASSERT_EQ(::link(folder.PathOf("a.log").c_str(), elsewhere.PathOf("backup").c_str()), 0);
    const ino_t inode = InodeOf(folder.PathOf("a.log"));

    ASSERT_EQ(RunTool({"--quiet", folder.Path()}).status, 0);

    EXPECT_EQ(folder.Read("a.log"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(folder.Read("b.log"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(elsewhere.Read("backup"), "QSO: 1\r\n\r\n");
    EXPECT_EQ(InodeOf(folder.PathOf("a.log")), inode);
    EXPECT_EQ(InodeOf(folder.PathOf("b.log")), inode);
    EXPECT_EQ(InodeOf(elsewhere.PathOf("backup")), inode);
}

// A logging program keeps its log open for writing: the run refuses the log
// (it cannot hold its read lease) and leaves it exactly as it is, so what the
// logger writes afterwards lands in the log and nothing is lost.
TEST(ConvertToolBlackBoxTest, LoggerThatKeepsTheLogOpenLosesNothingLoggedAfterwards) {
    FileTestFolder folder;
    folder.Write("a.log", "QSO; 1\n");
    if (!ReadLeasesGranted(folder.PathOf("a.log"))) {
        GTEST_SKIP() << "the test folder's file system grants no leases";
    }
    const int logger = ::open(folder.PathOf("a.log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(logger, 0);

    const ToolRun run = RunTool({"--quiet", folder.Path()});
    const std::string next = "QSO; 2\n";
    const bool written =
        ::write(logger, next.data(), next.size()) == static_cast<ssize_t>(next.size());
    const bool closed = ::close(logger) == 0;

    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot open file " + folder.PathOf("a.log")), std::string::npos)
        << run.err;
    ASSERT_TRUE(written && closed);
    EXPECT_EQ(folder.Read("a.log"), "QSO; 1\nQSO; 2\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.log"});
}

// The size of the largest file that the process `pid` holds open on the
// folder's file system, other than `log` (its copies have no name while they
// are written, so only its descriptors show them).
std::size_t LargestCopy(pid_t pid, const std::string& folder, const std::string& log) {
    struct stat place {};
    struct stat original {};
    if (::stat(folder.c_str(), &place) != 0 || ::stat(log.c_str(), &original) != 0) {
        return 0;
    }
    const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd";
    std::size_t largest = 0;
    for (const std::string& fd : FileTestFolder::NamesIn(descriptors)) {
        struct stat info {};
        if (::stat((descriptors + "/" + fd).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_dev == place.st_dev && info.st_ino != original.st_ino) {
            largest = std::max(largest, static_cast<std::size_t>(info.st_size));
        }
    }
    return largest;
}

// A logging program that appends a QSO while the log is being converted: the
// line ends up in the converted log, or the run refuses the file and leaves it
// as the logger wrote it. It is never dropped.
TEST(ConvertToolBlackBoxTest, LineAppendedDuringTheConversionIsNotLost) {
    constexpr std::size_t kLines = 1 << 20;
    std::string before;
    std::string after;
    for (std::size_t line = 0; line < kLines; ++line) {
        before += "QSO; x\n";
        after += "QSO: x\r\n";
    }
    after += "\r\n";
    const std::string late = "QSO; late\n";
    FileTestFolder folder;
    folder.Write("a.log", before);

    ChildProcess tool(RAZIDEDIZ_CONVERT, {"--quiet", folder.Path()});
    // Once the converted copy holds half the converted text, the log is being
    // read for the last time: the line comes while the rest is read, or
    // after, before the replacement (the copy is written in one stream, so
    // the moment at which it is whole is too short to be caught for sure).
    const bool read = WaitUntil([&] {
        return LargestCopy(tool.Pid(), folder.Path(), folder.PathOf("a.log")) >= after.size() / 2;
    });
    FILE* log = std::fopen(folder.PathOf("a.log").c_str(), "ab");
    const bool appended = read && log != nullptr && std::fputs(late.c_str(), log) >= 0;
    const bool closed = log != nullptr && std::fclose(log) == 0;
    const ChildOutcome run = tool.Wait();

    ASSERT_TRUE(appended && closed) << "the run ended before the logger could append";
    const std::string result = folder.Read("a.log");
    if (run.status == 0) {
        EXPECT_NE(result.find("QSO: late\r\n"), std::string::npos) << "the appended QSO is lost";
    } else {
        EXPECT_EQ(result, before + late) << run.err;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.log"});
}

// A log that another program replaces while its converted copy waits for
// the rest of its group fails by its own name, though the run is on a later
// log by then, and the later log keeps its bytes.
TEST(ConvertToolBlackBoxTest, LogReplacedWhileItsGroupIsOpenFailsByItsOwnName) {
    std::string big;
    for (std::size_t line = 0; line < (1 << 20); ++line) {
        big += "QSO; x\n";
    }
    FileTestFolder folder;
    folder.Write("a.log", "QSO; 1\n");
    folder.Write("b.log", big);
    folder.Write("mine", "mine\n");

    ChildProcess tool(RAZIDEDIZ_CONVERT, {"--quiet", folder.Path()});
    // A large copy is b.log's: a.log waits for the group by then.
    const bool onLater = WaitUntil([&] {
        return LargestCopy(tool.Pid(), folder.Path(), folder.PathOf("b.log")) > (1 << 20);
    });
    const bool replaced =
        onLater && ::rename(folder.PathOf("mine").c_str(), folder.PathOf("a.log").c_str()) == 0;
    const ChildOutcome run = tool.Wait();

    ASSERT_TRUE(replaced) << "the run ended before a.log could be replaced";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "razidediz-convert: a.log: " + folder.PathOf("a.log") +
                           " changed during the conversion and was left as it is.\n");
    EXPECT_EQ(folder.Read("a.log"), "mine\n");
    EXPECT_EQ(folder.Read("b.log"), big);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.log", "b.log"}));
}

// A kill in the middle of a folder leaves every log whole (as it was or
// fully converted). A killed run cannot clean up: what it leaves are files of
// the scratch and replacement name series only, which no name filter picks
// up, and the next run converts every log and neither touches nor deletes
// them (a file of such a name may be the user's own). The killed run's lock
// file keeps nobody out: the next run takes it over and deletes it.
TEST(ConvertToolBlackBoxTest, RunAfterAKilledRunConvertsEveryLogAndLeavesTheRestAlone) {
    const std::string before = [] {
        std::string text;
        for (int line = 0; line < 20000; ++line) {
            text += "QSO; x\n";
        }
        return text;
    }();
    FileTestFolder folder;
    std::vector<std::string> logs;
    for (std::size_t file = 0; file < 200; ++file) {
        logs.push_back(NameOf(file));
        folder.Write(logs.back(), before);
    }

    ChildProcess killed(RAZIDEDIZ_CONVERT, {"--quiet", folder.Path()});
    ASSERT_TRUE(WaitUntil([&] { return folder.Names().size() > logs.size(); }))
        << "the run never got under way";
    ::kill(killed.Pid(), SIGKILL);
    EXPECT_EQ(killed.Wait().signal, SIGKILL);
    const std::string after = [] {
        std::string text;
        for (int line = 0; line < 20000; ++line) {
            text += "QSO: x\r\n";
        }
        return text + "\r\n";
    }();
    for (const std::string& log : logs) {
        const std::string bytes = folder.Read(log);
        EXPECT_TRUE(bytes == before || bytes == after) << log << " is neither old nor new";
    }
    struct Leftover {
        std::string name;
        std::string bytes;
        struct stat info;
    };
    std::vector<Leftover> leftovers;
    // The series' names, and the unforeseeable ones of the copies made
    // beside a log (stem-<16 hex digits>.txt).
    const std::regex series(R"(temp(-new|-written)?(-[0-9]+|-[0-9a-f]{16})?\.txt)");
    for (const std::string& name : folder.Names()) {
        if (std::find(logs.begin(), logs.end(), name) == logs.end() &&
            name != platform::FolderLock::kLockFileName) {
            EXPECT_TRUE(std::regex_match(name, series)) << name;
            EXPECT_FALSE(conversion::MatchesNameFilters(name)) << name;
            Leftover leftover{name, folder.Read(name), {}};
            ASSERT_EQ(::stat(folder.PathOf(name).c_str(), &leftover.info), 0);
            leftovers.push_back(std::move(leftover));
        }
    }

    const ToolRun next = RunTool({"--quiet", folder.Path()});

    EXPECT_EQ(next.status, 0) << next.err;
    for (const std::string& log : logs) {
        EXPECT_EQ(folder.Read(log), after) << log;
    }
    std::vector<std::string> names = logs;
    for (const Leftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.name);
        names.push_back(leftover.name);
        struct stat now {};
        ASSERT_EQ(::stat(folder.PathOf(leftover.name).c_str(), &now), 0) << "deleted";
        EXPECT_EQ(now.st_ino, leftover.info.st_ino);
        EXPECT_EQ(now.st_mtim.tv_sec, leftover.info.st_mtim.tv_sec);
        EXPECT_EQ(now.st_mtim.tv_nsec, leftover.info.st_mtim.tv_nsec);
        EXPECT_EQ(folder.Read(leftover.name), leftover.bytes);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folder.Names(), names) << "the next run left a file of its own";
}

} // namespace
