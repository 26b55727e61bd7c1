#pragma once

#include "conversion/IoError.h"
#include "conversion/ScopedRemoval.h"
#include "conversion/ScratchNames.h"
#include "platform/ErrorStatus.h"
#include "platform/FileApi.h"
#include "platform/OwnedFile.h"

#include <string>

namespace conversion {

// The run's one scratch file, created in the chosen folder when the first
// matching file comes and kept open, reused for every file, until the end of
// the run.
class ScratchFile {
public:
    explicit ScratchFile(platform::FileApi& files) : m_files(files), m_removal(files) {}

    // The handle, emptied and at its start; the file is created on first use.
    platform::FileHandle Empty(platform::FileHandle folder) {
        if (!m_handle.IsOpen()) {
            // temp.txt where it can be had, otherwise a name nobody can block.
            platform::FileHandle created = 0;
            const int status = m_files.CreateNewAt(folder, ScratchFileName(), created);
            if (status == 0) {
                m_handle = platform::OwnedFile(m_files, created);
                m_name = ScratchFileName();
            } else if (platform::IsFileExistsStatus(status)) {
                m_name = CreateUnforeseeable(m_files, folder, kScratchStem, m_handle);
            } else {
                ThrowIfFailed(status);
            }
            m_removal.Arm(folder, m_name);
            return m_handle.Handle();
        }
        ThrowIfFailed(m_files.Truncate(m_handle.Handle(), 0));
        Rewind();
        return m_handle.Handle();
    }
    void Rewind() { ThrowIfFailed(m_files.Seek(m_handle.Handle(), 0)); }
    platform::FileHandle Handle() const { return m_handle.Handle(); }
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

} // namespace conversion
