#include "platform/FolderListing.h"

#include "platform/ErrorStatus.h"
#include "platform/NameCollation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

enum class EntryKind { File, Folder, Other };

// What an entry is, as a user sees it: a symbolic link counts as what it
// points at (a dangling one as nothing listable). d_type saves a stat where
// the file system reports it.
EntryKind KindOf(int folderFd, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other; // FIFOs, sockets, devices
    }
    struct stat status {};
    if (fstatat(folderFd, entry.d_name, &status, 0) != 0) {
        return EntryKind::Other;
    }
    if (S_ISREG(status.st_mode)) {
        return EntryKind::File;
    }
    return S_ISDIR(status.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

struct MallocFree {
    void operator()(char* text) const { std::free(text); }
};

// Calls `add` with the plain name of every non-hidden entry of `folder` of
// the kind wanted, in the folder's own order.
template <typename Add> int ListEntries(const std::string& folder, EntryKind wanted, Add add) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) {
        return StatusFromSystemError(errno);
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                return StatusFromSystemError(errno);
            }
            return 0;
        }
        // Hidden names, "." and ".." among them, never show.
        if (entry->d_name[0] == '.') {
            continue;
        }
        if (KindOf(dirfd(dir.get()), *entry) == wanted) {
            add(entry->d_name);
        }
    }
}

int ListSorted(const std::string& folder, EntryKind wanted, std::vector<std::string>& names) {
    std::vector<std::string> found;
    if (const int status =
            ListEntries(folder, wanted, [&found](const char* name) { found.emplace_back(name); })) {
        return status;
    }
    SortNamesIgnoringCase(found);
    names = std::move(found);
    return 0;
}

// Whether the folder at `path` may be entered: a folder (after links), which
// making it the current folder would allow, as that takes search permission.
int CheckEnterable(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0) {
        return StatusFromSystemError(errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return StatusFromSystemError(ENOTDIR);
    }
    if (faccessat(AT_FDCWD, path, X_OK, AT_EACCESS) != 0) {
        return StatusFromSystemError(errno);
    }
    return 0;
}

// Whether `path` leads to a folder, followed one name at a time, as a path
// longer than the system takes in one call must be.
bool LeadsToAFolder(const std::string& path) {
    int at = open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t start = 0; at >= 0 && start < path.size();) {
        std::size_t end = path.find('/', start);
        end = end == std::string::npos ? path.size() : end;
        if (end > start) {
            const std::string name = path.substr(start, end - start);
            const int next = openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            close(at);
            at = next;
        }
        start = end + 1;
    }
    if (at < 0) {
        return false;
    }
    close(at);
    return true;
}

} // namespace

int ResolveFolder(const std::string& path, std::string& folder) {
    if (path.empty()) {
        return StatusFromSystemError(ENOENT);
    }
    const std::unique_ptr<char, MallocFree> resolved(realpath(path.c_str(), nullptr));
    if (!resolved) {
        return StatusFromSystemError(errno);
    }
    if (const int status = CheckEnterable(resolved.get())) {
        return status;
    }
    folder = resolved.get();
    return 0;
}

std::string PathFrom(const std::string& folder, const std::string& path) {
    if (path.empty() || path.front() == '/' || folder.empty()) {
        return path;
    }
    return folder.back() == '/' ? folder + path : folder + '/' + path;
}

int ResolveFolderToConvert(const std::string& path, std::string& folder, bool& tooLong) {
    tooLong = false;
    const int status = ResolveFolder(path, folder);
    if (status != StatusFromSystemError(ENAMETOOLONG)) {
        return status;
    }
    if (path.size() >= PATH_MAX) {
        tooLong = LeadsToAFolder(path);
        return status;
    }
    // Too deep to be named from the root, and named from here in fewer
    // characters than the system takes.
    std::string given = path;
    while (given.size() > 1 && given.back() == '/') {
        given.pop_back();
    }
    if (const int enterable = CheckEnterable(given.c_str())) {
        return enterable;
    }
    folder = given;
    return 0;
}

int ListFolderFiles(const std::string& folder, std::vector<std::string>& names) {
    return ListSorted(folder, EntryKind::File, names);
}

int ListFolderFiles(const std::string& folder, PackedNames& names) {
    PackedNames found;
    if (const int status =
            ListEntries(folder, EntryKind::File, [&found](const char* name) { found.Add(name); })) {
        return status;
    }
    SortNamesIgnoringCase(found);
    names = std::move(found);
    return 0;
}

int ListSubfolders(const std::string& folder, std::vector<std::string>& names) {
    return ListSorted(folder, EntryKind::Folder, names);
}

} // namespace platform
