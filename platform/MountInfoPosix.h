#pragma once

#include "platform/Volumes.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The volume label of a block device named as a mount source ("/dev/sda1"),
// empty when it has none.
using LabelLookup = std::function<std::string(const std::string& source)>;

// Whether a mount point is a folder (a bind mount of a single file, as
// containers use for /etc/hosts, is none).
using FolderCheck = std::function<bool(const std::string& mountPoint)>;

// Parses a mount table in the form of /proc/self/mountinfo into the volumes
// that ListVolumes offers, for the user whose home folder is `home` (empty:
// none). A network file system is labelled with its source
// (its network name), any other with what `labelOf` finds. `isFolder` (when
// set) drops mount points that are no folders, and is asked only of file
// systems the kernel answers for itself: a FUSE or network mount whose
// server has stopped answering blocks every look at it, and is listed
// unasked. Exposed for tests.
std::vector<Volume> VolumesFromMountInfo(const std::string& mountInfo, const std::string& home,
                                         const LabelLookup& labelOf,
                                         const FolderCheck& isFolder = nullptr);

} // namespace platform
