#pragma once

#include "platform/FileApi.h"
#include "replacement/RunFolders.h"

#include <cstddef>
#include <vector>

namespace replacement {

// Which of the run's folders have had renames (and deletions) since their
// last flush.
class FolderFlushes {
public:
    FolderFlushes(platform::FileApi& files, const RunFolders& folders)
        : m_files(files), m_folders(folders) {}

    void Renamed(std::size_t folder) {
        if (m_renamed.size() <= folder) {
            m_renamed.resize(folder + 1);
        }
        m_renamed[folder] = true;
    }

    // Puts the renames (and deletions) done so far on disk.
    void SyncRenamed();

private:
    platform::FileApi& m_files;
    const RunFolders& m_folders;
    std::vector<bool> m_renamed;
};

} // namespace replacement
