#pragma once

#include <string>
#include <vector>

namespace platform {

// A mounted volume that holds files: the drive chooser's unit.
struct Volume {
    std::string mountPoint; // absolute, no trailing separator except for the root
    std::string label;      // volume label or network name; empty when there is none
};

// The volumes that a user opens, sorted by mount point; on Windows the
// drives present (C:\ and so on), in letter order, each with its label or
// network name, also those not ready. On POSIX: the root; every mount in a
// user's own place (under /media, /run/media and /mnt, the home folder and
// its own volume); network shares; and real file systems outside the
// system's trees (a data partition). Left out: pseudo file systems (proc,
// sysfs, cgroup, ...), the kernel's trees /proc, /sys and /dev, the system's
// trees (/run, /boot, /efi, /snap, /var, /usr, /opt, /etc), mounts below a
// hidden folder (an AppImage's, a container's layers), container and snap
// images and layers (overlay, squashfs, ...), and memory file systems (a
// tmpfs /tmp) outside a user's place. Their folders are still reached from
// the root. A volume that cannot be read is listed all the same: it fails
// only when it is entered. The root is always listed, so every folder has a
// volume. Never fails; an unreadable mount table yields the root alone.
std::vector<Volume> ListVolumes();

// The volume as the drive chooser names it: on Windows its letter in lower
// case with a colon ("c:"), on POSIX its mount point.
std::string VolumeName(const Volume& volume);

// The index in `volumes` of the volume that holds `folder` (the longest mount
// point that is `folder` or one of its ancestors; on Windows the drive of its
// letter, in either case), or -1 when none does.
int FindVolume(const std::vector<Volume>& volumes, const std::string& folder);

} // namespace platform
