#include "platform/ErrorStatus.h"
#include "tests/conversion/CheckFolderSupport.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/support/FileApiFaults.h"
#include "tests/support/HoldingLogger.h"
#include "tests/support/Shell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace conversion {

namespace {

using namespace std::chrono_literals;

// A backend on which no lease can be had, as on NFS or for another user's
// log: only the looks at the file's size and times guard it.
class LeaselessFiles : public FaultyFileApi {
public:
    int TakeReadLease(platform::FileHandle, bool& taken) override {
        taken = false;
        return 0;
    }
    int TakeWriteLease(platform::FileHandle, bool& taken) override {
        taken = false;
        return 0;
    }
};

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct WriterCase {
    const char* name;
    // A logger, played by bash in the log's folder: it numbers its lines
    // from 1, writes them at random moments until the file STOP appears, and
    // then leaves the count of its lines in COUNT.
    const char* loop;
    bool hardLinked; // a second name sends the log to the rewrite in place
    bool leases;
};

constexpr const char* kAppends = "echo \"QSO: $i\" >> x.log";
// The whole log written anew through O_TRUNC, as a logger that saves its
// log does.
constexpr const char* kRewrites = "c=$(cat x.log); printf '%s\\nQSO: %s\\n' \"$c\" \"$i\" > x.log";

const WriterCase kWriterCases[] = {
    {"Appends", kAppends, false, true},
    {"AppendsToAHardLinkedLog", kAppends, true, true},
    {"RewritesThroughTruncation", kRewrites, false, true},
    {"RewritesAHardLinkedLog", kRewrites, true, true},
    {"AppendsWithoutLeases", kAppends, false, false},
};

class WriterTest : public ::testing::TestWithParam<WriterCase> {};

// Every line the logger wrote must be in the log after the runs, once and in
// its order; a run either converts or fails saying the log was left as it
// is (or that it could not be opened while the logger held it).
TEST_P(WriterTest, NoWriteAtARandomMomentOfARunIsLost) {
    const WriterCase& writer = GetParam();
    FileTestFolder folder;
    folder.Write("x.log", "QSO: 0\n");
    if (writer.hardLinked) {
        ASSERT_EQ(::link(folder.PathOf("x.log").c_str(), folder.PathOf("x-link.txt").c_str()), 0);
    }
    if (writer.leases && !ReadLeasesGranted(folder.PathOf("x.log"))) {
        GTEST_SKIP() << "the test folder's file system grants no leases";
    }
    const std::string loop = std::string("i=0; while [ ! -e STOP ]; do i=$((i+1)); ") +
                             writer.loop + "; sleep 0.00$((RANDOM % 4)); done; echo $i > COUNT";
    const std::string command =
        "cd " + Quoted(folder.Path()) + " && bash -c " + Quoted(loop) + " &";
    ASSERT_EQ(std::system(command.c_str()), 0);

    LeaselessFiles leaseless;
    platform::FileApi* previous = writer.leases ? nullptr : platform::InstallFileApi(&leaseless);
    RecordedProgress progress;
    int converted = 0;
    std::vector<std::string> kept; // the lines of files that failures named
    for (int run = 0; run < 300; ++run) {
        try {
            ConvertFolder(folder.Path(), NameList({"x.log"}), progress, [] {});
            ++converted;
        } catch (const std::exception& failure) {
            const std::string message = failure.what();
            const std::string copy = "; its converted copy is ";
            const std::string saved = " the file as that program wrote it is ";
            if (message.find(saved) != std::string::npos) {
                const std::string path = message.substr(message.find(saved) + saved.size());
                std::istringstream lines(ReadAll(path));
                for (std::string line; std::getline(lines, line);) {
                    kept.push_back(line + "\n");
                }
                ASSERT_EQ(std::remove(path.c_str()), 0) << message;
                continue;
            }
            if (message.find(" was written by another program while it was rewritten in place: "
                             "what it wrote is in the file, among the converted lines" +
                             copy) != std::string::npos) {
                // Nothing lost, but the log's lines must be checked by hand:
                // done by the final comparison, after which the copy may go.
                const std::string path = message.substr(message.find(copy) + copy.size());
                ASSERT_EQ(std::remove(path.c_str()), 0) << message;
                continue;
            }
            EXPECT_TRUE(message.ends_with("was left as it is") ||
                        message.starts_with("Cannot open file "))
                << message;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(run % 7 * 150));
    }
    folder.Write("STOP", "");
    for (int wait = 0; wait < 1000 && !folder.Exists("COUNT"); ++wait) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(folder.Exists("COUNT"));
    ConvertFolder(folder.Path(), NameList({"x.log"}), progress, [] {});
    if (!writer.leases) {
        platform::InstallFileApi(previous);
    }

    const int count = std::stoi(folder.Read("COUNT"));
    std::string expected;
    for (int line = 0; line <= count; ++line) {
        expected += "QSO: " + std::to_string(line) + "\r\n";
    }
    // Each conversion ends the log with an empty line; the logger's lines
    // follow it. A line written during a rewrite in place without a lease
    // lands among the converted ones: the lines are compared as a set.
    std::vector<std::string> lines;
    std::istringstream text(folder.Read("x.log"));
    for (std::string line; std::getline(text, line);) {
        if (line != "\r") {
            lines.push_back(line + "\n");
        }
    }
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> wanted;
    std::istringstream wantedText(expected);
    for (std::string line; std::getline(wantedText, line);) {
        wanted.push_back(line + "\n");
    }
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::string> found = lines;
    found.insert(found.end(), kept.begin(), kept.end());
    for (std::string& line : found) {
        if (line.ends_with('\n') && !line.ends_with("\r\n")) {
            line.pop_back();
            line.append("\r\n");
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<std::string> missing;
    std::set_difference(wanted.begin(), wanted.end(), found.begin(), found.end(),
                        std::back_inserter(missing));
    std::vector<std::string> extra;
    std::set_difference(lines.begin(), lines.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(extra));
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(extra, std::vector<std::string>{});
    std::vector<std::string> names = {"COUNT", "STOP", "x.log"};
    if (writer.hardLinked) {
        names.insert(names.begin() + 2, "x-link.txt");
    }
    EXPECT_EQ(folder.Names(), names);
    RecordProperty("converted", converted);
}

// A writer that the lease cannot tell of: one that wrote and went between the
// opens' look at the log and the lease, or any writer where no lease can be
// had. Its write (`bytes`, put in place of the log's, or appended) comes at
// `moment`, and the look right before the replacement must find it.
class WriteAtAMoment : public FaultyFileApi {
public:
    enum class Moment { BeforeTheLease, AtTheFlush };
    WriteAtAMoment(std::string path, std::string bytes, bool append, Moment moment, bool leases)
        : m_path(std::move(path)), m_bytes(std::move(bytes)), m_append(append), m_moment(moment),
          m_leases(leases) {}

    int TakeReadLease(platform::FileHandle handle, bool& taken) override {
        if (m_moment == Moment::BeforeTheLease) {
            Write();
        }
        if (!m_leases) {
            taken = false;
            return 0;
        }
        return FaultyFileApi::TakeReadLease(handle, taken);
    }
    int FlushFiles(std::span<const platform::FileHandle> handles,
                   const std::function<void()>& between) override {
        if (m_moment == Moment::AtTheFlush) {
            Write();
        }
        return FaultyFileApi::FlushFiles(handles, between);
    }

private:
    void Write() {
        std::ofstream file(m_path, m_append ? std::ios::binary | std::ios::app : std::ios::binary);
        file << m_bytes;
    }

    std::string m_path;
    std::string m_bytes;
    bool m_append;
    Moment m_moment;
    bool m_leases;
};

TEST(WriterWithoutLeaseTest, WriteThatNoLeaseToldOfLeavesTheLogAsItIs) {
    struct Case {
        const char* name;
        WriteAtAMoment::Moment moment;
        bool leases;
        bool append;
        const char* bytes;
    };
    const Case cases[] = {
        {"AppendedBeforeTheLease", WriteAtAMoment::Moment::BeforeTheLease, true, true, "QSO: 2\n"},
        {"AppendedWithoutALease", WriteAtAMoment::Moment::AtTheFlush, false, true, "QSO: 2\n"},
        // The same size: only the modification time tells.
        {"RewrittenWithoutALease", WriteAtAMoment::Moment::AtTheFlush, false, false, "QSO: 9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileTestFolder folder;
        folder.Write("x.log", "QSO: 1\n");
        if (c.leases && !ReadLeasesGranted(folder.PathOf("x.log"))) {
            GTEST_SKIP() << "the test folder's file system grants no leases";
        }
        const std::string written = c.append ? std::string("QSO: 1\n") + c.bytes : c.bytes;
        // A time apart from the first write's, on file systems of coarse times.
        std::this_thread::sleep_for(20ms);
        WriteAtAMoment files(folder.PathOf("x.log"), c.bytes, c.append, c.moment, c.leases);
        ScopedFileApi installed(files);
        RecordedProgress progress;
        EXPECT_EQ(check_support::FailureOf(
                      [&] { ConvertFolder(folder.Path(), NameList({"x.log"}), progress, [] {}); }),
                  folder.PathOf("x.log") + " changed during the conversion and was left as it is");
        EXPECT_EQ(folder.Read("x.log"), written);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.log"});
    }
}

// Without a lease, a logger that opens the log while the run converts it,
// after the run's first look for writers, and keeps it open between QSOs
// writes nothing that the log's size or times could show. Opened before the
// group's flush, it is seen by the look right before the replacement, and its
// next QSO goes into the log; opened right before the log's exchange, it is
// seen by the look after the exchanges, and the replaced file that it writes
// is kept.
TEST(WriterWithoutLeaseTest, LoggerThatOpensTheLogDuringTheConversionKeepsItsLaterQsos) {
    enum class Moment { AtTheFlush, AtTheExchange };
    class OpenedAtAMoment : public LeaselessFiles {
    public:
        OpenedAtAMoment(std::string log, Moment moment) : m_log(std::move(log)), m_moment(moment) {}
        int FlushFiles(std::span<const platform::FileHandle> handles,
                       const std::function<void()>& between) override {
            Open(Moment::AtTheFlush);
            return LeaselessFiles::FlushFiles(handles, between);
        }
        int ExchangeAt(platform::FileHandle folder, const std::string& a,
                       const std::string& b) override {
            Open(Moment::AtTheExchange);
            return LeaselessFiles::ExchangeAt(folder, a, b);
        }
        std::unique_ptr<HoldingLogger> m_logger;

    private:
        void Open(Moment moment) {
            if (moment == m_moment && !m_logger) {
                m_logger = std::make_unique<HoldingLogger>(m_log, ">>", "printf 'QSO: 2\\n' >&3");
                EXPECT_TRUE(m_logger->Holds());
            }
        }
        std::string m_log;
        Moment m_moment;
    };
    for (const Moment moment : {Moment::AtTheFlush, Moment::AtTheExchange}) {
        SCOPED_TRACE(moment == Moment::AtTheFlush ? "at the flush" : "at the exchange");
        FileTestFolder folder;
        folder.Write("x.log", "QSO; 1\n");
        OpenedAtAMoment files(folder.PathOf("x.log"), moment);
        std::string message;
        {
            ScopedFileApi installed(files);
            RecordedProgress progress;
            try {
                ConvertFolder(folder.Path(), NameList({"x.log"}), progress, [] {});
                ADD_FAILURE() << "the run did not fail";
            } catch (const std::exception& failure) {
                message = failure.what();
            }
        }
        ASSERT_NE(files.m_logger, nullptr);
        EXPECT_EQ(files.m_logger->Finish().status, 0);
        const std::string logger = "QSO; 1\nQSO: 2\n";
        if (moment == Moment::AtTheFlush) {
            EXPECT_EQ(message, folder.PathOf("x.log") +
                                   " was opened for writing by another program during the "
                                   "conversion and was left as it is");
            EXPECT_EQ(folder.Read("x.log"), logger);
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.log"});
            continue;
        }
        const std::string kept = " was written by another program while it was replaced: the "
                                 "file as that program wrote it is ";
        ASSERT_TRUE(message.starts_with(folder.PathOf("x.log") + kept)) << message;
        EXPECT_EQ(ReadAll(message.substr(message.find(kept) + kept.size())), logger);
        EXPECT_EQ(folder.Read("x.log"), "QSO: 1\r\n\r\n");
        EXPECT_EQ(folder.Names().size(), 2u);
    }
}

// Where the other processes cannot be looked at (no /proc), a log without a
// lease is refused, whether the looks are refused from the first or from the
// one right before the replacement on.
TEST(WriterWithoutLeaseTest, LogWhoseWritersCannotBeLookedForIsLeftAsItIs) {
    for (const int refused : {1, 2}) {
        SCOPED_TRACE(refused);
        class RefusedLook : public LeaselessFiles {
        public:
            explicit RefusedLook(int refused) : m_refused(refused) {}
            int LookAtWriters(platform::OpenWriters& found) override {
                return ++m_looks >= m_refused ? platform::kStatusFileNotFound
                                              : LeaselessFiles::LookAtWriters(found);
            }

        private:
            int m_refused;
            int m_looks = 0;
        };
        FileTestFolder folder;
        folder.Write("x.log", "QSO; 1\n");
        RefusedLook files(refused);
        ScopedFileApi installed(files);
        RecordedProgress progress;
        EXPECT_EQ(check_support::FailureOf(
                      [&] { ConvertFolder(folder.Path(), NameList({"x.log"}), progress, [] {}); }),
                  folder.PathOf("x.log") +
                      " was left as it is: no lease can be had on it, and the programs of "
                      "this machine that hold it open could not be looked at");
        EXPECT_EQ(folder.Read("x.log"), "QSO; 1\n");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"x.log"});
    }
}

INSTANTIATE_TEST_SUITE_P(Loggers, WriterTest, ::testing::ValuesIn(kWriterCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace conversion
