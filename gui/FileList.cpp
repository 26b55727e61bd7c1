#include "gui/FileList.h"

#include "platform/FolderListing.h"
#include "platform/IoError.h"

namespace gui {

void FileList::SetDirectory(const std::string& path) {
    // Compares text with the resolved path, so another spelling of the same folder is read again.
    if (path == m_folder) {
        return;
    }
    Read(path);
}

void FileList::Update() {
    Read(m_folder);
}

void FileList::Read(const std::string& path) {
    std::string folder;
    platform::ThrowIfFailed(platform::ResolveFolder(path, folder));
    std::vector<std::string> names;
    platform::ThrowIfFailed(platform::ListFolderFiles(folder, names));
    m_folder = std::move(folder);
    m_names = std::move(names);
    if (m_view != nullptr) {
        m_view->ShowFiles(m_names);
    }
}

void FileList::Click() {
    if (m_onClick) {
        m_onClick();
    }
}

void FileList::ClearHighlight() {
    if (m_view != nullptr) {
        m_view->ClearHighlight();
    }
}

} // namespace gui
