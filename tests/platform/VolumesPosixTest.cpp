#include "platform/Volumes.h"

#include "platform/MountInfoPosix.h"

#include "platform/FolderListing.h"
#include "platform/VolumeFolders.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// A mount table as a desktop system shows it, with the cases that decide
// what is a volume: a user opens the root, removable media, network shares
// and their own partitions, not the system's mounts.
const char* const kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "24 28 0:6 / /dev rw,relatime - devtmpfs udev rw,size=100k\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "27 24 0:25 / /dev/pts rw,relatime - devpts devpts rw\n"
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "29 28 0:26 / /run rw,nosuid shared:5 - tmpfs tmpfs rw\n"
    "30 29 0:27 / /run/user/1000 rw shared:6 - tmpfs tmpfs rw\n"
    "31 29 8:33 / /run/media/ann/usb rw shared:7 - ext4 /dev/sdc1 rw\n"
    "32 23 0:29 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "33 28 0:30 / /tmp rw shared:8 - tmpfs tmpfs rw\n"
    "34 28 8:17 / /media/ann/MY\\040STICK rw shared:9 - vfat /dev/sdb1 rw\n"
    "35 28 0:31 / /mnt/share rw shared:10 - nfs4 server:/export rw\n"
    "36 28 0:32 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n"
    "37 28 8:18 / /mnt/old rw - ext4 /dev/sdb2 rw\n"
    "38 28 0:33 / /mnt/old rw - tmpfs tmpfs rw\n"
    "39 28 0:34 / /mnt/hidden rw - ext4 /dev/sdb3 rw\n"
    "40 28 0:35 / /mnt/hidden rw - autofs systemd-1 rw\n"
    "41 28 8:2 / /boot rw - ext4 /dev/sda2 rw\n"
    "42 41 8:3 / /boot/efi rw - vfat /dev/sda3 rw\n"
    "43 28 7:1 / /snap/core22/1380 ro - squashfs /dev/loop1 ro\n"
    "44 28 0:45 / /var/snap/lxd/common/ns rw - tmpfs tmpfs rw\n"
    "45 28 0:46 / /var/lib/docker/overlay2/ab12/merged rw - overlay overlay rw\n"
    "46 30 0:47 / /run/user/1000/doc rw - fuse.portal portal rw\n"
    "47 30 0:48 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "48 28 0:49 / /tmp/.mount_LogbookAb rw - fuse.Logbook.AppImage Logbook.AppImage ro\n"
    "49 28 254:0 /@/var /var rw - btrfs /dev/sda1 rw\n"
    "50 28 8:4 / /home rw - ext4 /dev/sda4 rw\n"
    "51 28 8:5 / /data rw - xfs /dev/sda5 rw\n"
    "52 28 0:50 / /srv/club rw - cifs //club/logs rw\n"
    "53 50 0:51 / /home/ann/.local/share/containers/storage/overlay/cd34/merged rw"
    " - fuse.fuse-overlayfs fuse-overlayfs rw\n"
    "54 50 0:52 / /home/ann/ramdisk rw - tmpfs tmpfs rw\n"
    "malformed line\n";

std::string LabelOf(const std::string& source) {
    if (source == "/dev/sda1") {
        return "system";
    }
    return source == "/dev/sdb1" ? "MY STICK" : "";
}

std::vector<std::string> Shown(const std::vector<platform::Volume>& volumes) {
    std::vector<std::string> shown;
    for (const platform::Volume& volume : volumes) {
        shown.push_back(volume.mountPoint +
                        (volume.label.empty() ? "" : " [" + volume.label + "]"));
    }
    return shown;
}

// Kernel trees, pseudo, runtime, snap, container and memory file systems and
// the system's trees are left out; a network share shows its network name;
// the last mount over a point wins. What lies in or holds the home folder is
// the user's, whatever it is.
TEST(VolumesTest, MountTableGivesTheVolumesThatAUserOpens) {
    const std::vector<std::string> common = {"/ [system]",
                                             "/data",
                                             "/home",
                                             "/media/ann/MY STICK [MY STICK]",
                                             "/mnt/old",
                                             "/mnt/share [server:/export]",
                                             "/run/media/ann/usb",
                                             "/srv/club [//club/logs]"};
    const struct {
        const char* home;
        std::vector<std::string> extra; // sorted into the common ones
    } cases[] = {
        {"/home/ann", {"/home/ann/ramdisk"}},
        {"", {}},
        {"/", {}},
        // A home folder kept under /var (as image-based systems do) makes
        // the /var volume the user's.
        {"/var/home/ann", {"/var [system]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("home ") + c.home);
        std::vector<std::string> expected = common;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Shown(platform::VolumesFromMountInfo(kMountInfo, c.home, &LabelOf)), expected);
    }
}

TEST(VolumesTest, OnlyMountsTheKernelAnswersForAreExamined) {
    const char* const table = "28 1 254:0 / / rw - ext4 /dev/sda1 rw\n"
                              "40 28 254:0 /data/hosts /data/hosts rw - ext4 /dev/sda1 rw\n"
                              "41 28 0:40 / /mnt/club rw - fuse.sshfs ann@club:/logs rw\n"
                              "42 28 8:17 / /media/ann/NTFS rw - fuseblk /dev/sdb1 rw\n"
                              "43 28 0:41 / /mnt/fat rw - fuse fusefat rw\n"
                              "44 28 0:42 / /mnt/nfs rw - nfs4 server:/export rw\n"
                              "45 28 0:43 / /mnt/nfs3 rw - nfs server:/old rw\n"
                              "46 28 0:44 / /mnt/smb rw - cifs //box/share rw\n"
                              "47 28 0:45 / /mnt/host rw - 9p hostshare rw\n"
                              "48 28 0:46 / /mnt/ram rw - tmpfs tmpfs rw\n";
    std::vector<std::string> examined;
    const std::vector<platform::Volume> volumes = platform::VolumesFromMountInfo(
        table, "", nullptr, [&examined](const std::string& mountPoint) {
            examined.push_back(mountPoint);
            return mountPoint != "/data/hosts";
        });
    std::vector<std::string> shown;
    for (const platform::Volume& volume : volumes) {
        shown.push_back(volume.mountPoint);
    }
    // A FUSE daemon or server that stopped answering would block the look
    // for good; those mounts are listed unexamined. A bind-mounted file on a
    // local file system is no volume.
    EXPECT_EQ(examined, (std::vector<std::string>{"/", "/data/hosts", "/mnt/ram"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"/", "/media/ann/NTFS", "/mnt/club", "/mnt/fat",
                                               "/mnt/host", "/mnt/nfs", "/mnt/nfs3", "/mnt/ram",
                                               "/mnt/smb"}));
}

// What the child of the unanswered-mount case reports by its exit status.
enum UnansweredMountOutcome { kListed = 0, kNotListed = 1, kNoFuse = 77 };

// In a mount namespace of its own, mounts a FUSE file system whose daemon
// never answers (nothing reads the device), lists the volumes and reports
// whether the mount is among them. Its source names a file on a mount that
// does not answer either (here itself), as an archive mounted from a share.
[[noreturn]] void ListBesideAnUnansweredMount() {
    char folder[] = "/tmp/razidediz-unanswered.XXXXXX";
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mkdtemp(folder) == nullptr) {
        _exit(kNoFuse);
    }
    const int device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    const std::string options =
        "fd=" + std::to_string(device) + ",rootmode=40000,user_id=0,group_id=0";
    const std::string source = std::string(folder) + "/contest.zip";
    if (device < 0 || mount(source.c_str(), folder, "fuse.razidediz-test", MS_NOSUID | MS_NODEV,
                            options.c_str()) != 0) {
        rmdir(folder);
        _exit(kNoFuse);
    }
    bool listed = false;
    for (const platform::Volume& volume : platform::ListVolumes()) {
        listed = listed || volume.mountPoint == folder;
    }
    umount2(folder, MNT_DETACH);
    rmdir(folder);
    _exit(listed ? kListed : kNotListed);
}

// A FUSE daemon stopped (SIGSTOP, a crash in a debugger) or a server gone
// leaves its mount in the table; showing the drives must not wait for it.
TEST(VolumesTest, MountWhoseDaemonNeverAnswersIsListedWithoutWaitingAsRoot) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a FUSE file system needs root";
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "no /dev/fuse: " << std::strerror(errno);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ListBesideAnUnansweredMount();
    }
    // A watchdog, not a speed target: a listing that waits for the mount
    // never ends, so the child is killed (which also ends its mount).
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "listing the volumes waits for a FUSE mount that never answers";
    }
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoFuse) {
        GTEST_SKIP() << "no FUSE mount could be made here (no mount namespace or no fuse module)";
    }
    EXPECT_EQ(WEXITSTATUS(status), kListed) << "the unanswered mount is left out of the list";
}

TEST(VolumesTest, FolderBelongsToTheDeepestVolumeHoldingIt) {
    const std::vector<platform::Volume> volumes = {{"/", ""}, {"/mnt/a", ""}, {"/mnt/ab", ""}};
    const struct {
        std::string folder;
        int volume;
    } cases[] = {
        {"/", 0},       {"/mnt", 0},     {"/mnt/a", 1}, {"/mnt/a/x", 1},
        {"/mnt/ab", 2}, {"/mnt/abc", 0}, {"", -1},      {"relative", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(platform::FindVolume(volumes, c.folder), c.volume);
    }
    EXPECT_EQ(platform::FindVolume({{"/mnt/a", ""}}, "/home"), -1);
}

TEST(VolumesTest, SystemListHoldsTheCurrentFolderAndNoKernelTree) {
    const std::vector<platform::Volume> volumes = platform::ListVolumes();
    std::string here;
    ASSERT_EQ(platform::ResolveFolder(".", here), 0);
    EXPECT_GE(platform::FindVolume(volumes, here), 0);
    for (const platform::Volume& volume : volumes) {
        SCOPED_TRACE(volume.mountPoint);
        EXPECT_NE(volume.mountPoint.rfind("/proc", 0), 0u);
        EXPECT_NE(volume.mountPoint.rfind("/sys", 0), 0u);
    }
}

TEST(VolumeFoldersTest, VolumeIsEnteredAtTheFolderLastRecordedForIt) {
    platform::VolumeFolders folders;
    EXPECT_EQ(folders.CurrentFolderOf("/mnt/a"), "/mnt/a");
    folders.Record("/mnt/a", "/mnt/a/x");
    folders.Record("/", "/home");
    EXPECT_EQ(folders.CurrentFolderOf("/mnt/a"), "/mnt/a/x");
    EXPECT_EQ(folders.CurrentFolderOf("/"), "/home");
}

} // namespace
