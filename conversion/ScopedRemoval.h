#pragma once

#include "platform/FileApi.h"

#include <string>

// Deletes a file that this run created (a scratch or replacement file) when
// the scope ends, normally or by a failure, unless it was disarmed because
// the file no longer bears that name. The deletion's outcome is ignored: the
// user's files never depend on these files.
class ScopedRemoval {
public:
    explicit ScopedRemoval(platform::FileApi& files) : m_files(files) {}
    ~ScopedRemoval() {
        if (!m_path.empty()) {
            m_files.Delete(m_path);
        }
    }
    ScopedRemoval(const ScopedRemoval&) = delete;
    ScopedRemoval& operator=(const ScopedRemoval&) = delete;

    void Arm(const std::string& path) { m_path = path; }
    void Disarm() { m_path.clear(); }

private:
    platform::FileApi& m_files;
    std::string m_path;
};
