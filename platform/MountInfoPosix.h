#pragma once

#include "platform/Volumes.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The volume label of a block device named as a mount source ("/dev/sda1"),
// empty when it has none.
using LabelLookup = std::function<std::string(const std::string& source)>;

// Parses a mount table in the form of /proc/self/mountinfo into the volumes
// that ListVolumes offers, before any look at the mount points themselves.
// A network file system is labelled with its source (its network name),
// any other with what `labelOf` finds. Exposed for tests.
std::vector<Volume> VolumesFromMountInfo(const std::string& mountInfo, const LabelLookup& labelOf);

} // namespace platform
