/*
 * Flushes the folders marked as renamed; a mark is cleared only after its flush succeeded, so a
 * failed one stays due.
 */
#include "replacement/FolderFlushes.h"

#include "platform/IoError.h"

namespace replacement {

void FolderFlushes::SyncRenamed() {
    for (std::size_t folder = 0; folder < m_renamed.size(); ++folder) {
        if (m_renamed[folder]) {
            platform::ThrowIfFailed(m_files.SyncFolder(m_folders.Handle(folder)));
            m_renamed[folder] = false;
        }
    }
}

} // namespace replacement
