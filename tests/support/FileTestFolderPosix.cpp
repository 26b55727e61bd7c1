/*
 * Makes and removes the test folder on POSIX, and asks the kernel which descriptors, user rights
 * and leases the process has.
 */
#include "tests/support/FileTestFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

FileTestFolder::FileTestFolder() {
    std::string pattern = "/tmp/razidediz-test-XXXXXX";
    // Replaces the X's in place, so the string must be writable and afterwards holds the folder's
    // real name.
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
        // chmod follows links, so without this check a link would change the mode of its target,
        // perhaps outside the folder.
        if (!it->is_symlink()) {
            ::chmod(it->path().c_str(), 0700);
        }
    }
    ::chmod(m_path.c_str(), 0700);
    fs::remove_all(m_path, error);
}

int OpenDescriptorCount() {
    int count = 0;
    // The iterator's own descriptor is counted too, so compare two results rather than rely on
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
    // A read lease needs a descriptor opened read-only; closing it below gives the lease up again.
    const bool granted = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return granted;
}
