#pragma once

#include <string>
#include <vector>

// A temporary folder under /tmp for one test, removed with everything in it
// (permissions restored first) when the test ends.
class FileTestFolder {
public:
    FileTestFolder();
    ~FileTestFolder();
    FileTestFolder(const FileTestFolder&) = delete;
    FileTestFolder& operator=(const FileTestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The names in the folder, sorted, "." and ".." left out.
    std::vector<std::string> Names() const { return NamesIn(m_path); }
    static std::vector<std::string> NamesIn(const std::string& folder);

private:
    std::string m_path;
};

// The number of descriptors this process holds open.
int OpenDescriptorCount();

// Whether permission checks bind this process (they do not for root).
bool PermissionsApply();

// Whether the file system of the existing file `path` grants read leases, so
// that the run notices another program's open for writing.
bool ReadLeasesGranted(const std::string& path);
