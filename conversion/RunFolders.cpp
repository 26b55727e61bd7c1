/*
 * Cuts the folder prefix off a path and opens each distinct prefix once, handing out its index.
 */
#include "conversion/RunFolders.h"

#include "conversion/IoError.h"
#include "platform/PathSeparator.h"

#include <utility>

namespace conversion {

std::string FolderPrefix(const std::string& path) {
    const std::size_t last = path.rfind(platform::PathSeparator());
    // With "/" as separator, "logs/a.cbr" gives "logs/" and "a.cbr" gives "".
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::size_t RunFolders::Open(const std::string& prefix) {
    for (std::size_t at = 0; at < m_prefixes.size(); ++at) {
        // Compared as text, so two spellings of one folder get separate entries.
        if (m_prefixes[at] == prefix) {
            return at;
        }
    }
    platform::FileHandle handle = 0;
    // A refusal throws before either list grows, so a later call tries again.
    ThrowIfFailed(m_files.OpenFolder(prefix, handle));
    platform::OwnedFile opened(m_files, handle);
    m_prefixes.push_back(prefix);
    m_handles.push_back(std::move(opened));
    return m_handles.size() - 1;
}

} // namespace conversion
