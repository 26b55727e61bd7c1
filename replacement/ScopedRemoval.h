#pragma once

#include "platform/FileApi.h"

#include <string>

namespace replacement {

// Deletes a file that this run created (a scratch or replacement file) in a
// folder that the run holds open, when the scope ends, normally or by a
// failure, unless it was disarmed because the file no longer bears that name.
// The deletion's outcome is ignored: the user's files never depend on these
// files.
class ScopedRemoval {
public:
    explicit ScopedRemoval(platform::FileApi& files) : m_files(files) {}
    ~ScopedRemoval() {
        if (!m_name.empty()) {
            m_files.DeleteAt(m_folder, m_name);
        }
    }
    ScopedRemoval(const ScopedRemoval&) = delete;
    ScopedRemoval& operator=(const ScopedRemoval&) = delete;

    void Arm(platform::FileHandle folder, const std::string& name) {
        m_folder = folder;
        m_name = name;
    }
    void Disarm() { m_name.clear(); }
    // Deletes the file now, if armed, and disarms.
    void RemoveNow() {
        if (!m_name.empty()) {
            m_files.DeleteAt(m_folder, m_name);
            m_name.clear();
        }
    }

private:
    platform::FileApi& m_files;
    platform::FileHandle m_folder = 0;
    std::string m_name;
};

} // namespace replacement
