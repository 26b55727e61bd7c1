#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// A mounted volume that holds files: the drive chooser's unit.
struct Volume {
    std::string mountPoint; // absolute, no trailing separator except for the root
    std::string label;      // volume label or network name; empty when there is none
};

// The mounted volumes that hold real files, sorted by mount point. Pseudo file
// systems (proc, sysfs, cgroup, devpts, ...) and the kernel's own trees under
// /proc, /sys and /dev are left out; tmpfs elsewhere (/tmp) holds user files
// and is listed. A volume that cannot be read is listed all the same: it fails
// only when it is entered. The root is always listed, so every folder has a
// volume. Never fails; an unreadable mount table yields the root alone.
std::vector<Volume> ListVolumes();

// The volume label of a block device named as a mount source ("/dev/sda1"),
// empty when it has none.
using LabelLookup = std::function<std::string(const std::string& source)>;

// Parses a mount table in the form of /proc/self/mountinfo into the volumes
// that ListVolumes offers, before any look at the mount points themselves.
// A network file system is labelled with its source (its network name),
// any other with what `labelOf` finds. Exposed for tests.
std::vector<Volume> VolumesFromMountInfo(const std::string& mountInfo, const LabelLookup& labelOf);

// The index in `volumes` of the volume that holds `folder` (the longest mount
// point that is `folder` or one of its ancestors), or -1 when none does.
int FindVolume(const std::vector<Volume>& volumes, const std::string& folder);

} // namespace platform
