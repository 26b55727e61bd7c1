#pragma once

#include "platform/PathSeparator.h"

#include <filesystem>
#include <string>
#include <vector>

// A temporary folder for one test (under /tmp; on Windows in the user's
// temporary folder), removed with everything in it (permissions and the
// read-only attribute undone first) when the test ends. Paths are UTF-8 and
// joined with the system's separator.
class FileTestFolder {
public:
    FileTestFolder();
    ~FileTestFolder();
    FileTestFolder(const FileTestFolder&) = delete;
    FileTestFolder& operator=(const FileTestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const {
        return m_path + platform::PathSeparator() + name;
    }

    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The names in the folder, sorted, "." and ".." left out.
    std::vector<std::string> Names() const { return NamesIn(m_path); }
    static std::vector<std::string> NamesIn(const std::string& folder);

private:
    std::string m_path;
};

// A UTF-8 path as the standard library's path, and back.
std::filesystem::path PathFromText(const std::string& path);
std::string PathText(const std::filesystem::path& path);

// The number of descriptors (on Windows: handles) this process holds open.
int OpenDescriptorCount();

// Whether permission checks bind this process (they do not for root).
bool PermissionsApply();

// Whether the file system of the existing file `path` grants read leases, so
// that the run notices another program's open for writing.
bool ReadLeasesGranted(const std::string& path);
