/*
 * Gives a test its own folder and the means to fill, read and list it, with separate functions
 * that ask what the process and the file system allow. Failures in setting up, writing or reading
 * throw, which ends the test, while the destructor collects errors in an error_code and carries
 * on.
 */
#include "tests/platform/FileTestFolder.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

FileTestFolder::FileTestFolder() {
    std::string pattern = "/tmp/razidediz-test-XXXXXX";
    // mkdtemp overwrites the X's in place, so the string must be writable and holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

FileTestFolder::~FileTestFolder() {
    std::error_code error;
    // Tests make files and folders read-only or inaccessible; undo that first.
    for (auto it = fs::recursive_directory_iterator(m_path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // chmod follows links and would change the target, perhaps outside this folder. A
        // subfolder is unlocked before the iterator moves on into it.
        if (!it->is_symlink()) {
            ::chmod(it->path().c_str(), 0700);
        }
    }
    ::chmod(m_path.c_str(), 0700);
    fs::remove_all(m_path, error);
}

void FileTestFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + PathOf(name));
    }
}

std::string FileTestFolder::Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + PathOf(name));
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileTestFolder::Exists(const std::string& name) const {
    // lstat looks at the link itself, so a dangling link counts as existing.
    struct stat info {};
    return ::lstat(PathOf(name).c_str(), &info) == 0;
}

std::vector<std::string> FileTestFolder::NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator gives names in no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

int OpenDescriptorCount() {
    int count = 0;
    // The iterator's own descriptor is counted too, so compare two counts instead of relying on
    // one.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

bool PermissionsApply() {
    return ::geteuid() != 0;
}

bool ReadLeasesGranted(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    // A read lease needs a descriptor opened for reading only. Closing it gives the lease back.
    const bool granted = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return granted;
}
