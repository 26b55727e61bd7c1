// razidediz-convert killed (SIGKILL: no handler runs) at random moments of a
// run over many logs: every log holds its old bytes or its new ones, and what
// is left besides is temp.txt and at most the one copy whose replacement was
// under way.

#include "platform/FolderLock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileTestFolder.h"
#include "tests/support/Shell.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLogs = 300;
constexpr int kKills = 12;

struct KillCase {
    const char* name;
    const char* tool;  // must be installed; nullptr: the test folder itself
    const char* mount; // run in the test folder: mounts on "mnt"
    const char* unmount;
    // A file system that cannot make a file without a name: the copies
    // waiting in the group have names, and a kill leaves them.
    bool copiesNamed = false;
};

const KillCase kKillCases[] = {
    {"TestFolder", nullptr, nullptr, nullptr},
    {"TmpfsAsRoot", "mount", "mount -t tmpfs tmpfs mnt", "umount mnt"},
    {"NtfsThroughFuseAsRoot", "ntfs-3g",
     "truncate -s 40M img && mkntfs -F -q -f img >/dev/null 2>&1 && ntfs-3g img mnt",
     "fusermount -u mnt", true},
};

std::string LogName(int log) {
    return std::string("log").append(std::to_string(1000 + log)).append(".log");
}

std::string LogBytes(int log) {
    return std::string("QSO; ").append(std::to_string(log)).append(" 14000 CW\n");
}

class KilledToolTest : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override {
        const KillCase& system = GetParam();
        if (system.mount == nullptr) {
            return;
        }
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root may mount a file system";
        }
        if (std::system(("command -v " + std::string(system.tool) + " >/dev/null").c_str()) != 0 ||
            std::system(
                ("cd " + Quoted(m_folder.Path()) + " && mkdir mnt && " + system.mount).c_str()) !=
                0) {
            GTEST_SKIP() << "could not mount: " << system.mount;
        }
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted) {
            static_cast<void>(std::system(("cd " + Quoted(m_folder.Path()) + " && { " +
                                           GetParam().unmount + "; } >/dev/null 2>&1")
                                              .c_str()));
        }
    }
    // A new folder of logs for one run, on the file system of the case: its
    // path within the test folder.
    std::string NewFolder() {
        const std::string folder = (m_mounted ? "mnt/run" : "run") + std::to_string(m_runs++);
        Shell("mkdir " + Quoted(m_folder.PathOf(folder)));
        for (int log = 0; log < kLogs; ++log) {
            m_folder.Write(folder + "/" + LogName(log), LogBytes(log));
        }
        return folder;
    }

    FileTestFolder m_folder;
    bool m_mounted = false;
    int m_runs = 0;
};

TEST_P(KilledToolTest, LeavesEveryLogWholeAndAtMostOneCopy) {
    // A whole run first: the converted bytes, and how long a run takes.
    const std::string reference = NewFolder();
    const auto start = std::chrono::steady_clock::now();
    {
        ChildProcess tool(RAZIDEDIZ_CONVERT, {m_folder.PathOf(reference)});
        ASSERT_EQ(tool.Wait().status, 0);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    std::vector<std::string> converted;
    for (int log = 0; log < kLogs; ++log) {
        converted.push_back(m_folder.Read(reference + "/" + LogName(log)));
        ASSERT_NE(converted.back(), LogBytes(log));
    }

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    for (int kill = 0; kill < kKills; ++kill) {
        const std::string folder = NewFolder();
        const auto after = std::chrono::microseconds(moment(random));
        SCOPED_TRACE("killed after " + std::to_string(after.count()) + " us");
        {
            ChildProcess tool(RAZIDEDIZ_CONVERT, {m_folder.PathOf(folder)});
            std::this_thread::sleep_for(after);
            ::kill(tool.Pid(), SIGKILL);
            tool.Wait();
        }
        int copies = 0;
        for (const std::string& name : FileTestFolder::NamesIn(m_folder.PathOf(folder))) {
            if (name.starts_with("temp-new-")) {
                ++copies;
            } else if (name != "temp.txt" && name != platform::FolderLock::kLockFileName &&
                       !name.starts_with(".fuse_hidden")) {
                EXPECT_TRUE(name.starts_with("log")) << name << " is left";
            }
        }
        if (!GetParam().copiesNamed) {
            EXPECT_LE(copies, 1) << "copies left";
        }
        for (int log = 0; log < kLogs; ++log) {
            const std::string bytes = m_folder.Read(folder + "/" + LogName(log));
            EXPECT_TRUE(bytes == LogBytes(log) || bytes == converted[log]) << LogName(log);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, KilledToolTest, ::testing::ValuesIn(kKillCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
