/*
 * Prepares a pass over a folder's matching names, first taking or testing the folder's lock as
 * asked.
 */
#include "conversion/FolderLoop.h"

#include "conversion/FolderInUse.h"

namespace conversion {

FolderLoop::FolderLoop(const std::string& folder, const FileNameList& names,
                       ProgressPosition& progress, const EventPump& pumpEvents, Hold hold)
    : m_matching(names), m_progress(progress), m_pump(pumpEvents) {
    // Without a match the lock is neither taken nor tested.
    if (m_matching.Empty()) {
        return;
    }
    if (hold == Hold::Lock) {
        LockFolder(m_lock, folder);
    } else if (hold == Hold::RefuseWhileConverted) {
        RefuseWhileConverted(folder);
    }
}

} // namespace conversion
