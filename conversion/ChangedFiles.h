#pragma once

#include "platform/FileApi.h"

#include <cstdint>
#include <set>
#include <utility>

namespace conversion {

// The files that a check found its run would change, by identity (device and
// inode), kept from one folder's check to the next of the same run: a file
// listed again (the same folder given twice, a link to it, another hard
// link) is then read by the run already converted.
class ChangedFiles {
public:
    void Add(const platform::FileStatus& file) { m_files.emplace(file.device, file.inode); }
    bool Holds(const platform::FileStatus& file) const {
        return m_files.contains({file.device, file.inode});
    }

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_files;
};

} // namespace conversion
