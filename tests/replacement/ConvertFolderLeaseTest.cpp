#include "platform/ErrorStatus.h"
#include "replacement/ReplacementGroup.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/RecordingObserver.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileApiFaults.h"
#include "tests/support/NarrowedOpenFiles.h"
#include "tests/support/Shell.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace conversion {

namespace {

using namespace std::chrono_literals;

// A contest logger, played by the shell: another process that holds the log
// open for writing, or opens it while the run converts it.
class LeaseTest : public ConversionTest {
protected:
    void SetUp() override {
        m_folder.Write("x.log", "QSO; 1\n");
        if (!ReadLeasesGranted(m_folder.PathOf("x.log"))) {
            GTEST_SKIP() << "the test folder's file system grants no leases";
        }
    }
    void TearDown() override {
        if (m_holder > 0) {
            ::kill(m_holder, SIGTERM);
        }
    }
    // Starts `command` in the background in the folder; its process ID.
    pid_t Background(const std::string& command) {
        const std::string pidFile = m_side.PathOf("pid");
        const std::string line = "cd " + Quoted(m_folder.Path()) + " && { " + command +
                                 " & echo $! > " + Quoted(pidFile) + "; }";
        EXPECT_EQ(std::system(line.c_str()), 0);
        return static_cast<pid_t>(std::stol(m_side.Read("pid")));
    }

    // The files that the run saved from replaced files a writer reached.
    std::vector<std::string> SavedFiles() const {
        std::vector<std::string> saved;
        for (const std::string& name : m_folder.Names()) {
            if (name.starts_with("temp-written-")) {
                saved.push_back(name);
            }
        }
        return saved;
    }

    FileTestFolder m_side; // the shell's own files, outside the log folder
    pid_t m_holder = 0;
};

TEST_F(LeaseTest, LogHeldOpenForWritingCannotBeOpenedAndIsLeftAsItIs) {
    m_holder = Background("sleep 60 >> x.log");
    const std::string output = "/proc/" + std::to_string(m_holder) + "/fd/1";
    ASSERT_TRUE(WaitUntil(
        [&] {
            char target[4096] = {};
            const ssize_t size = ::readlink(output.c_str(), target, sizeof(target) - 1);
            return size > 0 &&
                   std::string(target, static_cast<std::size_t>(size)) == m_folder.PathOf("x.log");
        },
        5s))
        << "the logger holds the log open for writing";
    const std::string refusal = "Cannot open file " + m_folder.PathOf("x.log");

    CheckAndRunFail({"x.log"}, refusal);
    EXPECT_EQ(m_folder.Read("x.log"), "QSO; 1\n");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

TEST_F(LeaseTest, LogOpenedForWritingDuringTheConversionIsLeftAsItIsAndLosesNothing) {
    // After the readability check, with the lease taken: the logger's open
    // breaks the lease, which the run gives up at once, while the run goes
    // on, and then leaves the file without replacing it.
    m_onPump = [this] {
        if (m_pumps == 2) {
            Background("printf 'QSO: 2\\n' >> x.log");
            EXPECT_TRUE(WaitUntil([&] { return m_folder.Read("x.log") == "QSO; 1\nQSO: 2\n"; }, 5s))
                << "the logger's open went on during the conversion";
        }
    };
    RunFails({"x.log"}, m_folder.PathOf("x.log") +
                            " was opened for writing by another program during the conversion "
                            "and was left as it is");
    ASSERT_TRUE(WaitUntil([&] { return m_folder.Read("x.log") == "QSO; 1\nQSO: 2\n"; }, 5s))
        << "the logger's line went into the log itself";
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

TEST_F(LeaseTest, LogOpenedForWritingWhileItWaitsInItsGroupIsGivenUpAtOnce) {
    m_folder.Write("y.log", "QSO; 2\n");
    // x.log waits in its group, its copy written, while the run converts
    // y.log: the logger's open goes on at once all the same.
    m_onPump = [this] {
        if (m_pumps == 3) {
            Background("printf 'QSO: 3\\n' >> x.log");
            EXPECT_TRUE(WaitUntil([&] { return m_folder.Read("x.log") == "QSO; 1\nQSO: 3\n"; }, 5s))
                << "the logger's open went on while the log waited in its group";
        }
    };
    RunFails({"x.log", "y.log"}, m_folder.PathOf("x.log") +
                                     " was opened for writing by another program during the "
                                     "conversion and was left as it is");
    EXPECT_EQ(m_folder.Read("x.log"), "QSO; 1\nQSO: 3\n");
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"x.log", "y.log"}));
}

int g_heldFile = -1;

// Another program with a read lease of its own on a file, as a file server
// that lets a client cache the file has: asked to give the lease up (the
// run's open for writing breaks it), it does so at once when it `yields`, and
// otherwise keeps it until the kernel's break time, far beyond a run.
class LeaseHolder {
public:
    LeaseHolder(const std::string& path, bool yields) {
        int ready[2] = {-1, -1};
        if (::pipe(ready) != 0) {
            return;
        }
        const char* const name = path.c_str();
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            g_heldFile = ::open(name, O_RDONLY);
            struct sigaction onBreak {};
            onBreak.sa_handler =
                yields ? +[](int) { ::fcntl(g_heldFile, F_SETLEASE, F_UNLCK); } : SIG_IGN;
            ::sigaction(SIGIO, &onBreak, nullptr);
            sigset_t breaks;
            sigemptyset(&breaks);
            sigaddset(&breaks, SIGIO);
            ::sigprocmask(SIG_UNBLOCK, &breaks, nullptr); // blocked in the run's threads
            const char held = g_heldFile >= 0 && ::fcntl(g_heldFile, F_SETLEASE, F_RDLCK) == 0;
            static_cast<void>(::write(ready[1], &held, 1));
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char held = 0;
        m_held = m_child > 0 && ::read(ready[0], &held, 1) == 1 && held != 0;
        ::close(ready[0]);
    }
    ~LeaseHolder() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;
    bool Held() const { return m_held; }

private:
    pid_t m_child = -1;
    bool m_held = false;
};

struct HeldLogCase {
    const char* name;
    const char* log;
    bool yields;
    bool hardLinked; // rewritten in place
    bool converts;
};

const HeldLogCase kHeldLogCases[] = {
    {"KeepsItsLease", "QSO; 1\n", false, false, false},
    {"KeepsItsLeaseOnALogRewrittenInPlace", "QSO; 1\n", false, true, false},
    {"GivesItsLeaseUp", "QSO; 1\n", true, false, true},
    // Rewritten in place only where no other program has it open at all.
    {"GivesItsLeaseUpOnALogRewrittenInPlace", "QSO; 1\n", true, true, false},
    // Nothing to write: the refusal of the write test does not matter.
    {"KeepsItsLeaseOnALogAlreadyRight", "QSO: 1\r\n\r\n", false, false, true},
};

class HeldLogTest : public LeaseTest, public ::testing::WithParamInterface<HeldLogCase> {};

// The run's open for writing asks the other program to give its lease up; a
// program that does not is named, and its file is left as it is.
TEST_P(HeldLogTest, ProgramWithALeaseOfItsOwnIsAskedAndNamedWhenItKeepsIt) {
    const HeldLogCase& held = GetParam();
    m_folder.Write("x.log", held.log);
    if (held.hardLinked) {
        ASSERT_EQ(::link(m_folder.PathOf("x.log").c_str(), m_side.PathOf("x.txt").c_str()), 0);
    }
    LeaseHolder holder(m_folder.PathOf("x.log"), held.yields);
    ASSERT_TRUE(holder.Held());
    if (held.converts) {
        Run({"x.log"});
        EXPECT_EQ(m_folder.Read("x.log"), "QSO: 1\r\n\r\n");
    } else {
        RunFails({"x.log"}, m_folder.PathOf("x.log") + " was open in another program when it "
                                                       "was to be rewritten and was left as it is");
        EXPECT_EQ(m_folder.Read("x.log"), held.log);
    }
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldLogTest, ::testing::ValuesIn(kHeldLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A lease that another program takes after the write test: the in-place
// rewrite's own open for writing is refused for as long as the run tries.
class LeaseTakenAfterTheWriteTest : public FaultyFileApi {
public:
    int OpenWriteExistingAt(platform::FileHandle folder, const std::string& name,
                            platform::FileHandle& handle) override {
        if (++m_opens > 1) {
            return platform::StatusFromSystemError(EAGAIN);
        }
        return FaultyFileApi::OpenWriteExistingAt(folder, name, handle);
    }
    int m_opens = 0;
};

TEST_F(LeaseTest, RewriteInPlaceRefusedByAnotherProgramsLeaseNamesTheLog) {
    ASSERT_EQ(::link(m_folder.PathOf("x.log").c_str(), m_side.PathOf("x.txt").c_str()), 0);
    LeaseTakenAfterTheWriteTest files;
    ScopedFileApi installed(files);
    RunFails({"x.log"}, m_folder.PathOf("x.log") + " was open in another program when it was to "
                                                   "be rewritten and was left as it is");
    EXPECT_GT(files.m_opens, 2) << "the open was tried again";
    EXPECT_EQ(m_folder.Read("x.log"), "QSO; 1\n");
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"x.log"});
}

// Refuses the first lease with EAGAIN, as the kernel does for a moment while
// another program's handle of the file is being closed.
class MomentaryRefusal : public FaultyFileApi {
public:
    int TakeReadLease(platform::FileHandle handle, bool& taken) override {
        if (m_refusals > 0) {
            --m_refusals;
            taken = false;
            return platform::StatusFromSystemError(EAGAIN);
        }
        return FaultyFileApi::TakeReadLease(handle, taken);
    }
    int m_refusals = 1;
};

TEST_F(LeaseTest, MomentaryLeaseRefusalIsNoWritersAndTheLogIsConverted) {
    MomentaryRefusal files;
    ScopedFileApi installed(files);
    Run({"x.log"});
    EXPECT_EQ(m_folder.Read("x.log"), "QSO: 1\r\n\r\n");
}

// A logger whose open found the log's name right before it was replaced,
// and which breaks the lease and writes only once the run has looked at the
// replaced file for the last time: right before the run deletes it.
class WriterBeforeDeletion : public FaultyFileApi {
public:
    explicit WriterBeforeDeletion(const FileTestFolder& folder) : m_folder(folder) {}
    int DeleteAt(platform::FileHandle folder, const std::string& name) override {
        if (!m_written && name.starts_with("temp-new-")) {
            m_written = true;
            std::ofstream logger(m_folder.PathOf(name), std::ios::binary | std::ios::app);
            logger << "QSO: 2\n";
        }
        return FaultyFileApi::DeleteAt(folder, name);
    }

private:
    const FileTestFolder& m_folder;
    bool m_written = false;
};

TEST_F(LeaseTest, WriteToTheReplacedFileRightBeforeItsDeletionIsSaved) {
    WriterBeforeDeletion files(m_folder);
    ScopedFileApi installed(files);
    try {
        Run({"x.log"});
        ADD_FAILURE() << "the run did not fail";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(),
                    ::testing::StartsWith(m_folder.PathOf("x.log") +
                                          " was written by another program while it was "
                                          "replaced: the file as that program wrote it is " +
                                          m_folder.PathOf("temp-written-")));
    }
    EXPECT_EQ(m_folder.Read("x.log"), "QSO: 1\r\n\r\n");
    const std::vector<std::string> saved = SavedFiles();
    ASSERT_EQ(saved.size(), 1u) << "the replaced file, as the logger left it, is kept";
    EXPECT_EQ(m_folder.Read(saved.front()), "QSO; 1\nQSO: 2\n");
    const auto made =
        std::find_if(files.Calls().begin(), files.Calls().end(), [](const auto& call) {
            return call.operation == "CreateNewAt" && call.path.starts_with("temp-written-");
        });
    ASSERT_NE(made, files.Calls().end());
    EXPECT_NE(std::find_if(made, files.Calls().end(),
                           [](const auto& call) { return call.operation == "SyncFolder"; }),
              files.Calls().end())
        << "the saved file's name is on disk too";
}

// The replaced files of a group are looked at for the last time only when the
// next group ends: a writer's bytes saved from one of them end the run there,
// before that group changes anything, and the failure is told as the run's,
// not as the file's that the run was on.
TEST_F(LeaseTest, WriteToAReplacedFileOfTheGroupBeforeIsSavedBeforeTheNextGroupChangesAnything) {
    const NarrowedOpenFiles narrowed(200);
    const std::size_t group = replacement::ReplacementGroup::MostFiles();
    ASSERT_LT(group, 100u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < group + 2; ++i) {
        // Appended piece by piece: GCC 12 misreports chains of operator+ at -O3.
        names.push_back(std::string("f").append(std::to_string(1000 + i)).append(".log"));
        m_folder.Write(names.back(), std::string("QSO; ").append(std::to_string(i)).append("\n"));
    }
    WriterBeforeDeletion files(m_folder);
    ScopedFileApi installed(files);
    RecordingObserver observer;
    try {
        ConvertFolder(
            m_folder.Path(), NameList(names), m_progress, [] {}, &observer);
        ADD_FAILURE() << "the run did not fail";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(),
                    ::testing::StartsWith(m_folder.PathOf(names.front()) +
                                          " was written by another program while it was "
                                          "replaced: the file as that program wrote it is " +
                                          m_folder.PathOf("temp-written-")));
    }
    EXPECT_TRUE(observer.m_toldInFull);
    // The first group's files are in place, the others as they were.
    const std::size_t done = observer.m_done.size();
    EXPECT_GT(done, group / 2);
    EXPECT_LT(done, names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string line = std::to_string(i);
        EXPECT_EQ(m_folder.Read(names[i]),
                  i < done ? std::string("QSO: ").append(line).append("\r\n\r\n")
                           : std::string("QSO; ").append(line).append("\n"))
            << names[i];
    }
    const std::vector<std::string> saved = SavedFiles();
    ASSERT_EQ(saved.size(), 1u) << "the replaced file, as the logger left it, is kept";
    EXPECT_EQ(m_folder.Read(saved.front()), "QSO; 0\nQSO: 2\n");
}

} // namespace

} // namespace conversion
