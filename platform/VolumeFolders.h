#pragma once

#include <map>
#include <string>

namespace platform {

// The current folder that the process keeps for each volume: where choosing a
// volume enters it. POSIX keeps no such thing, so the process keeps it here
// for its whole life; a volume not yet entered is entered at its mount point.
class VolumeFolders {
public:
    // The folder last recorded for the volume mounted at `mountPoint`, or the
    // mount point itself.
    std::string CurrentFolderOf(const std::string& mountPoint) const;

    // Records `folder` as the current folder of the volume at `mountPoint`.
    void Record(const std::string& mountPoint, const std::string& folder);

private:
    std::map<std::string, std::string> m_folders;
};

} // namespace platform
