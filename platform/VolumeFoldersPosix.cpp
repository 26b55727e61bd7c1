/*
 * Keeps the folders in a map keyed by the exact mount point text; looking up an unrecorded one
 * adds nothing.
 */
#include "platform/VolumeFolders.h"

namespace platform {

std::string VolumeFolders::CurrentFolderOf(const std::string& mountPoint) const {
    const auto found = m_folders.find(mountPoint);
    return found == m_folders.end() ? mountPoint : found->second;
}

void VolumeFolders::Record(const std::string& mountPoint, const std::string& folder) {
    m_folders[mountPoint] = folder;
}

} // namespace platform
