#include "platform/FileApi.h"
#include "tests/conversion/ConversionFixture.h"
#include "tests/conversion/RecordingObserver.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <sys/xattr.h>
#include <unistd.h>

namespace conversion {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Logs on the file systems of USB sticks (FAT, exFAT and NTFS through FUSE),
// on overlayfs and on a file system that went read-only, mounted for real:
// only root may mount, so these run as root (CI runs them so) and skip for
// anyone else or where the machine lacks FUSE, loop devices or the tools.

struct FileSystemCase {
    const char* name;
    const char* tool;  // must be installed
    const char* mount; // run in the test folder: mounts on "mnt"
    const char* unmount;
    const char* failure; // the run's and the check's refusal; "" converts
};

// Named as root's cases are, also where the test's name shows its parameter.
void PrintTo(const FileSystemCase& system, std::ostream* out) {
    *out << system.name << "AsRoot";
}

const FileSystemCase kFileSystems[] = {
    {"FatThroughFuse", "fusefat",
     "truncate -s 40M img && mkfs.fat img >/dev/null && fusefat -o rw+ img mnt",
     "fusermount -u mnt", ""},
    {"ExfatThroughFuse", "mount.exfat-fuse",
     "truncate -s 40M img && mkfs.exfat img >/dev/null && losetup -f --show img > loop && "
     "mount.exfat-fuse $(cat loop) mnt 2>/dev/null",
     "fusermount -u mnt; losetup -d $(cat loop)", ""},
    {"NtfsThroughFuse", "ntfs-3g",
     "truncate -s 40M img && mkntfs -F -q -f img >/dev/null 2>&1 && ntfs-3g img mnt",
     "fusermount -u mnt", ""},
    // A log of the lower layer with a second name there: the run's write
    // test copies it up to a new inode.
    {"Overlay", "mount",
     "mkdir lower upper work && printf 'QSO; 1\\n' > lower/x.log && ln lower/x.log lower/y.txt && "
     "mount -t overlay overlay -o lowerdir=lower,upperdir=upper,workdir=work mnt",
     "umount mnt", ""},
    {"ReadOnly", "mount",
     "mount -t tmpfs tmpfs mnt && printf 'QSO; 1\\n' > mnt/x.log && mount -o remount,ro mnt",
     "umount mnt", "Read-only file system"},
};

class FileSystemTest : public ::testing::TestWithParam<FileSystemCase> {
protected:
    void SetUp() override {
        const FileSystemCase& system = GetParam();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "only root may mount a file system";
        }
        if (std::system(("command -v " + std::string(system.tool) + " >/dev/null").c_str()) != 0) {
            GTEST_SKIP() << system.tool << " is not installed (scripts/install-deps.sh test)";
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0 || ::access("/dev/loop-control", F_OK) != 0) {
            GTEST_SKIP() << "the machine has no FUSE or no loop devices";
        }
        const std::string command = "cd '" + m_folder.Path() + "' && mkdir mnt && " + system.mount;
        if (std::system(command.c_str()) != 0) {
            GTEST_SKIP() << "could not mount: " << system.mount;
        }
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted) {
            const std::string command =
                "cd '" + m_folder.Path() + "' && { " + GetParam().unmount + "; } >/dev/null 2>&1";
            static_cast<void>(std::system(command.c_str()));
        }
    }
    std::string Mounted() const { return m_folder.PathOf("mnt"); }

    FileTestFolder m_folder;
    bool m_mounted = false;
};

TEST_P(FileSystemTest, LogConvertsAsTheCheckSays) {
    const FileSystemCase& system = GetParam();
    const std::string log = Mounted() + "/x.log";
    if (::access(log.c_str(), F_OK) != 0) {
        std::ofstream(log, std::ios::binary) << "QSO; 1\n";
    }
    // NTFS: a hidden, system, read-only file, as Windows left it.
    const std::uint32_t attributes = 0x23;
    std::uint64_t created = 0;
    const bool ntfs =
        ::setxattr(log.c_str(), "system.ntfs_attrib", &attributes, sizeof attributes, 0) == 0;
    if (ntfs) {
        ASSERT_EQ(::getxattr(log.c_str(), "system.ntfs_crtime", &created, sizeof created),
                  static_cast<ssize_t>(sizeof created));
    }

    // Windows attributes are looked for where the folder's file system may
    // hold them, and only there.
    platform::FileHandle folder = 0;
    ASSERT_EQ(platform::Files().OpenFolder(Mounted(), folder), 0);
    platform::FolderFileSystem fileSystem;
    EXPECT_EQ(platform::Files().FileSystemOf(folder, fileSystem), 0);
    EXPECT_EQ(fileSystem.windowsAttributes, ntfs);
    EXPECT_EQ(platform::Files().Close(folder), 0);

    RecordedProgress progress;
    RecordingObserver check;
    CheckFolder(
        Mounted(), NameList({"x.log"}), progress, [] {}, check);
    RecordingObserver run;
    std::string failure;
    try {
        ConvertFolder(
            Mounted(), NameList({"x.log"}), progress, [] {}, &run);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (*system.failure != '\0') {
        ASSERT_EQ(check.m_failures.size(), 1u);
        EXPECT_NE(check.m_failures.front().m_message.find(system.failure), std::string::npos)
            << check.m_failures.front().m_message;
        EXPECT_NE(failure.find(system.failure), std::string::npos) << failure;
        EXPECT_EQ(ReadFile(log), "QSO; 1\n");
        return;
    }
    EXPECT_TRUE(check.m_failures.empty());
    ASSERT_EQ(failure, "");
    EXPECT_EQ(ReadFile(log), "QSO: 1\r\n\r\n");
    ASSERT_EQ(run.m_done.size(), 1u);
    EXPECT_EQ(run.m_done.front().m_report.m_readOnlyCleared, ntfs);
    if (ntfs) {
        std::uint32_t now = 0;
        std::uint64_t createdNow = 0;
        ASSERT_GT(::getxattr(log.c_str(), "system.ntfs_attrib", &now, sizeof now), 0);
        ASSERT_GT(::getxattr(log.c_str(), "system.ntfs_crtime", &createdNow, sizeof createdNow), 0);
        EXPECT_EQ(now, 0x22u) << "hidden and system kept, read-only cleared";
        EXPECT_EQ(createdNow, created);
    }
    std::vector<std::string> names = FileTestFolder::NamesIn(Mounted());
    std::erase_if(names, [](const std::string& name) { return name.starts_with(".fuse_hidden"); });
    EXPECT_EQ(names.front(), "x.log");
}

INSTANTIATE_TEST_SUITE_P(Mounted, FileSystemTest, ::testing::ValuesIn(kFileSystems),
                         [](const auto& info) { return std::string(info.param.name) + "AsRoot"; });

} // namespace

} // namespace conversion
