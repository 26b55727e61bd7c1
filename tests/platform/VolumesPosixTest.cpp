#include "platform/Volumes.h"

#include "platform/MountInfoPosix.h"

#include "platform/FolderListing.h"
#include "platform/VolumeFolders.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A mount table as a desktop system shows it, with the cases that decide
// what is a volume.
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
    "malformed line\n";

std::string LabelOf(const std::string& source) {
    if (source == "/dev/sda1") {
        return "system";
    }
    return source == "/dev/sdb1" ? "MY STICK" : "";
}

TEST(VolumesTest, MountTableGivesTheVolumesThatHoldFiles) {
    const std::vector<platform::Volume> volumes =
        platform::VolumesFromMountInfo(kMountInfo, &LabelOf);
    std::vector<std::string> shown;
    for (const platform::Volume& volume : volumes) {
        shown.push_back(volume.mountPoint + " [" + volume.label + "]");
    }
    // Kernel trees, pseudo and runtime file systems are left out; a network
    // share shows its network name; the last mount over a point wins.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "/ [system]",
                         "/media/ann/MY STICK [MY STICK]",
                         "/mnt/old []",
                         "/mnt/share [server:/export]",
                         "/run/media/ann/usb []",
                         "/tmp []",
                     }));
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
