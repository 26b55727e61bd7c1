#pragma once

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
// only when it is entered. Never fails; an unreadable mount table yields the
// root alone.
std::vector<Volume> ListVolumes();

// Parses a mount table in the form of /proc/self/mountinfo into the volumes
// that ListVolumes offers (labels left empty unless the table names a network
// source). Exposed for tests.
std::vector<Volume> VolumesFromMountInfo(const std::string& mountInfo);

// The index in `volumes` of the volume that holds `folder` (the longest mount
// point that is `folder` or one of its ancestors), or -1 when none does.
int FindVolume(const std::vector<Volume>& volumes, const std::string& folder);

} // namespace platform
