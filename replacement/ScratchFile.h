#pragma once

#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/IoError.h"
#include "platform/OwnedFile.h"
#include "replacement/ScopedRemoval.h"
#include "replacement/ScratchNames.h"

#include <string>

namespace replacement {

// The run's one scratch file, created in the chosen folder when the first
// matching file comes and kept, empty, until the end of the run. No byte goes
// through it (the conversion writes each copy in one stream): it marks the
// folder as the run's while the run goes on, as it always has, and a user's
// own file of its name is left alone.
class ScratchFile {
public:
    explicit ScratchFile(platform::FileApi& files) : m_files(files), m_removal(files) {}

    // Creates the file on first use.
    void Create(platform::FileHandle folder) {
        if (m_handle.IsOpen()) {
            return;
        }
        // temp.txt where it can be had, otherwise a name nobody can block.
        platform::FileHandle created = 0;
        const int status = m_files.CreateNewAt(folder, ScratchFileName(), created);
        if (status == 0) {
            m_handle = platform::OwnedFile(m_files, created);
            m_name = ScratchFileName();
        } else if (platform::IsFileExistsStatus(status)) {
            m_name = CreateUnforeseeable(m_files, folder, kScratchStem, m_handle);
        } else {
            platform::ThrowIfFailed(status);
        }
        m_removal.Arm(folder, m_name);
    }
    const std::string& Name() const { return m_name; }

    // Releases and deletes the file now; neither outcome matters to any log.
    void Remove() {
        static_cast<void>(m_handle.Close());
        m_removal.RemoveNow();
    }

private:
    platform::FileApi& m_files;
    ScopedRemoval m_removal;      // declared first: deletes after the release
    platform::OwnedFile m_handle; // released first
    std::string m_name;
};

} // namespace replacement
