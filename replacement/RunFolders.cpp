/*
 * Keeps one slot per folder in parallel lists and answers questions about a folder from its slot.
 * Open hands out the index that the other methods take, unchecked, so it comes first. Answers are
 * asked through the folder's handle when first needed, then kept. A failed question throws and
 * leaves its slot unasked, except for the name listing, whose failure is kept as an answer.
 */
#include "replacement/RunFolders.h"

#include "platform/IoError.h"
#include "platform/PathSeparator.h"

#include <algorithm>
#include <utility>

namespace replacement {

std::string FolderPrefix(const std::string& path) {
    // With '/' as separator, "a/b.log" gives "a/" and "/b.log" gives "/".
    const std::size_t last = path.rfind(platform::PathSeparator());
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::size_t RunFolders::Open(const std::string& prefix) {
    // Prefixes are compared as text, so two spellings of one folder get a slot each.
    for (std::size_t at = 0; at < m_prefixes.size(); ++at) {
        if (m_prefixes[at] == prefix) {
            return at;
        }
    }
    platform::FileHandle handle = 0;
    platform::ThrowIfFailed(m_files.OpenFolder(prefix, handle));
    platform::OwnedFile opened(m_files, handle);
    // All five lists must grow together: an index means the same folder in each.
    m_prefixes.push_back(prefix);
    m_handles.push_back(std::move(opened));
    m_removal.push_back(Removal::Unknown);
    m_fileSystems.emplace_back();
    m_listings.emplace_back();
    return m_handles.size() - 1;
}

bool RunFolders::AllowsRemoval(std::size_t folder) {
    if (m_removal[folder] == Removal::Unknown) {
        bool allowed = true;
        platform::ThrowIfFailed(m_files.RemovalAllowedIn(Handle(folder), allowed));
        m_removal[folder] = allowed ? Removal::Allowed : Removal::Refused;
    }
    return m_removal[folder] == Removal::Allowed;
}

bool RunFolders::MayHoldName(std::size_t folder, const std::string& start,
                             const std::string& name) {
    Listing& listing = m_listings[folder];
    if (!listing.m_made) {
        // Set before the listing, so that a refused one is not tried again.
        listing.m_made = true;
        listing.m_complete = m_files.ListAt(Handle(folder), start, listing.m_names) == 0;
        std::sort(listing.m_names.begin(), listing.m_names.end());
    }
    return !listing.m_complete ||
           std::binary_search(listing.m_names.begin(), listing.m_names.end(), name);
}

// The reference points into a vector that Open may reallocate: use it before the next Open.
const platform::FolderFileSystem& RunFolders::FileSystem(std::size_t folder) {
    std::optional<platform::FolderFileSystem>& known = m_fileSystems[folder];
    if (!known) {
        platform::FolderFileSystem asked;
        platform::ThrowIfFailed(m_files.FileSystemOf(Handle(folder), asked));
        known = asked;
    }
    return *known;
}

bool RunFolders::MayHold(std::size_t folder, const platform::FileStatus& file,
                         bool platform::FolderFileSystem::*kind) {
    const platform::FolderFileSystem& known = FileSystem(folder);
    // With the folder on device 5 and the file on 7, the folder's "no" proves nothing, so the
    // result is true.
    return known.*kind || known.device != file.device;
}

bool RunFolders::MayHoldWindowsAttributes(std::size_t folder, const platform::FileStatus& file) {
    return MayHold(folder, file, &platform::FolderFileSystem::windowsAttributes);
}

bool RunFolders::MayHoldFileFlags(std::size_t folder, const platform::FileStatus& file) {
    return MayHold(folder, file, &platform::FolderFileSystem::fileFlags);
}

bool RunFolders::GivesDefaultAcl(std::size_t folder) {
    return FileSystem(folder).defaultAcl;
}

bool RunFolders::Durable(std::size_t folder) {
    return FileSystem(folder).durable;
}

} // namespace replacement
