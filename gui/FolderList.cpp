#include "gui/FolderList.h"

#include "platform/ErrorStatus.h"
#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "platform/PathSeparator.h"

namespace gui {

// A root ("/", "C:\\") ends with the separator, so below it none is added.
std::string PathInFolder(const std::string& folder, const std::string& name) {
    const char separator = platform::PathSeparator();
    return !folder.empty() && folder.back() == separator ? folder + name
                                                         : folder + separator + name;
}

namespace {

// The folder above `folder`; a root ("/", "C:\\") is its own.
std::string ParentPath(const std::string& folder) {
    const char separator = platform::PathSeparator();
    const std::size_t rootSize = folder.find(separator) + 1;
    const std::size_t last = folder.rfind(separator);
    return last == std::string::npos || last < rootSize ? folder.substr(0, rootSize)
                                                        : folder.substr(0, last);
}

// The refusals that mean the folder is no longer there (deleted, or a file
// now stands in its place or in one of its parents'), as opposed to one the
// user cannot enter.
bool IsGone(int status) {
    return status == platform::kStatusFileNotFound || status == platform::kStatusPathNotFound;
}

} // namespace

void FolderList::InitDirectory(const std::string& folder) {
    m_folder = folder;
}

void FolderList::SetVolumes(const std::vector<platform::Volume>& volumes) {
    m_volumes = volumes;
    if (const std::string drive = Drive(); !drive.empty()) {
        m_volumeFolders.Record(drive, m_folder);
    }
}

std::string FolderList::Drive() const {
    const int index = platform::FindVolume(m_volumes, m_folder);
    return index < 0 ? std::string() : m_volumes[static_cast<std::size_t>(index)].mountPoint;
}

void FolderList::SetDirectory(const std::string& path) {
    if (path == m_folder) {
        return;
    }
    Enter(path);
}

void FolderList::SetDrive(const std::string& mountPoint) {
    const bool sameDrive = mountPoint == Drive();
    if (sameDrive) {
        std::string resolved;
        if (!IsGone(platform::ResolveFolder(m_folder, resolved))) {
            return;
        }
    }
    EnterDrive(mountPoint, sameDrive ? m_folder : m_volumeFolders.CurrentFolderOf(mountPoint));
}

void FolderList::Update() {
    std::vector<std::string> subfolders;
    if (!m_folder.empty()) {
        platform::ThrowIfFailed(platform::ListSubfolders(m_folder, subfolders));
    }
    Rebuild(subfolders);
    Changed();
}

// A drive's current folder may have been deleted since it was recorded (the
// start-up folder too); the drive is then entered at the nearest folder above
// it that is still there, at worst its mount point, so that no drive is shut
// off for the rest of the session by one vanished folder.
void FolderList::EnterDrive(const std::string& mountPoint, std::string path) {
    std::string folder;
    int status = platform::ResolveFolder(path, folder);
    while (IsGone(status) && path.size() > mountPoint.size()) {
        path = ParentPath(path);
        status = platform::ResolveFolder(path, folder);
    }
    platform::ThrowIfFailed(status);
    EnterResolved(std::move(folder));
}

void FolderList::Enter(const std::string& path) {
    std::string folder;
    platform::ThrowIfFailed(platform::ResolveFolder(path, folder));
    EnterResolved(std::move(folder));
}

void FolderList::EnterResolved(std::string folder) {
    std::vector<std::string> subfolders;
    platform::ThrowIfFailed(platform::ListSubfolders(folder, subfolders));
    m_folder = std::move(folder);
    if (const std::string drive = Drive(); !drive.empty()) {
        m_volumeFolders.Record(drive, m_folder);
    }
    Rebuild(subfolders);
    Changed();
}

void FolderList::OpenItem(int row) {
    if (row < 0 || row >= static_cast<int>(m_items.size())) {
        return;
    }
    SetDirectory(ItemPath(row));
}

std::string FolderList::ItemPath(int row) const {
    if (row < 0 || row >= static_cast<int>(m_items.size())) {
        return {};
    }
    return m_items[static_cast<std::size_t>(row)].path;
}

void FolderList::Click() {
    if (m_onClick) {
        m_onClick();
    }
}

void FolderList::Rebuild(const std::vector<std::string>& subfolders) {
    std::vector<FolderItem> items;
    int currentRow = -1;
    if (!m_folder.empty()) {
        // The tree starts at the root of the current folder's drive, the
        // mount point of its volume, so no item leads off the drive; without
        // a known volume, at the folder's path up to its first separator
        // ("/", "C:\\").
        const char separator = platform::PathSeparator();
        const std::string drive = Drive();
        const std::string root =
            drive.empty() ? m_folder.substr(0, m_folder.find(separator) + 1) : drive;
        items.push_back({root, root, 0, true});
        int level = 1;
        std::size_t start =
            !root.empty() && root.back() == separator ? root.size() : root.size() + 1;
        while (start < m_folder.size()) {
            std::size_t end = m_folder.find(separator, start);
            if (end == std::string::npos) {
                end = m_folder.size();
            }
            items.push_back(
                {m_folder.substr(0, end), m_folder.substr(start, end - start), level++, true});
            start = end + 1;
        }
        currentRow = static_cast<int>(items.size()) - 1;
        for (const std::string& name : subfolders) {
            items.push_back({PathInFolder(m_folder, name), name, level, false});
        }
    }
    m_items = std::move(items);
    if (m_view != nullptr) {
        m_view->ShowFolders(m_items, currentRow);
    }
}

void FolderList::Changed() {
    if (m_onChange) {
        m_onChange();
    }
}

} // namespace gui
