#include "platform/OpenWritersPosix.h"

#include "platform/ErrorStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// The number that a /proc entry's name is, or -1 for any other name.
std::int64_t NumberNamed(const char* name) {
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(name, &end, 10);
    return name[0] >= '0' && name[0] <= '9' && *end == '\0' && errno == 0 ? number : -1;
}

// The value of the field `key` ("flags:") in a descriptor's fdinfo text, in
// `base`; false when the text has no such field.
bool FieldOf(const std::string& text, const char* key, int base, std::uint64_t& value) {
    const std::size_t at = ("\n" + text).find(std::string("\n") + key);
    if (at == std::string::npos) {
        return false;
    }
    value = std::strtoull(text.c_str() + at + std::strlen(key), nullptr, base);
    return true;
}

// The descriptors of one process that are open for writing. A process that
// ended meanwhile, or that this process may not look into, has none to give.
void WritersOf(std::int64_t process, OpenWriters& found) {
    const std::string path = "/proc/" + std::to_string(process) + "/fdinfo";
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    const Dir entries(::fdopendir(folder));
    if (!entries) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::int64_t number = NumberNamed(entry->d_name);
        if (number < 0) {
            continue;
        }
        const int info = ::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC);
        if (info < 0) {
            continue;
        }
        // pos, flags, mnt_id and ino come first; what follows (an epoll's or
        // inotify's lists) is of no use here.
        char text[256];
        const ssize_t size = ::read(info, text, sizeof(text));
        ::close(info);
        std::uint64_t flags = 0;
        const std::string fields(text, size > 0 ? static_cast<std::size_t>(size) : 0);
        if (!FieldOf(fields, "flags:", 8, flags) || (flags & O_ACCMODE) == O_RDONLY) {
            continue;
        }
        std::uint64_t inode = 0; // not told before Linux 5.14
        static_cast<void>(FieldOf(fields, "ino:", 10, inode));
        found.descriptors.push_back({inode, process, number});
    }
}

} // namespace

// Only the fdinfo texts are read, never the files: a descriptor on a network
// share whose server has stopped answering costs nothing here. A file is
// looked at (HeldForWritingInProc) only when its inode number is the one
// asked about.
int LookAtWritersInProc(OpenWriters& found) {
    found.descriptors.clear();
    const std::int64_t self = ::getpid();
    // A /proc that does not know this process is no list of this machine's
    // processes (not mounted, as in a chroot or a sandbox, or another PID
    // namespace's): it would show no writer at all.
    char named[32];
    const ssize_t length = ::readlink("/proc/self", named, sizeof named);
    if (length <= 0 ||
        std::string(named, static_cast<std::size_t>(length)) != std::to_string(self)) {
        return StatusFromSystemError(length < 0 ? errno : ENOENT);
    }
    const Dir processes(::opendir("/proc"));
    if (!processes) {
        return StatusFromSystemError(errno);
    }
    while (const dirent* entry = ::readdir(processes.get())) {
        const std::int64_t process = NumberNamed(entry->d_name);
        if (process >= 0 && process != self) {
            WritersOf(process, found);
        }
    }
    // By inode number: each question of a group's files then looks at the
    // few descriptors of its own number.
    std::sort(found.descriptors.begin(), found.descriptors.end(),
              [](const OpenWriters::Descriptor& a, const OpenWriters::Descriptor& b) {
                  return a.inode < b.inode;
              });
    return 0;
}

int HeldForWritingInProc(const OpenWriters& found, const FileStatus& identity, bool& held) {
    const auto onTheFile = [&identity](const OpenWriters::Descriptor& descriptor) {
        const std::string path = "/proc/" + std::to_string(descriptor.process) + "/fd/" +
                                 std::to_string(descriptor.number);
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && info.st_dev == identity.device &&
               info.st_ino == identity.inode;
    };
    // Those of an untold inode number come first, then those of the file's.
    const auto& all = found.descriptors;
    const auto told = std::find_if(all.begin(), all.end(),
                                   [](const auto& descriptor) { return descriptor.inode != 0; });
    const auto [first, last] =
        std::equal_range(told, all.end(), OpenWriters::Descriptor{identity.inode, 0, 0},
                         [](const auto& a, const auto& b) { return a.inode < b.inode; });
    held = std::any_of(all.begin(), told, onTheFile) || std::any_of(first, last, onTheFile);
    return 0;
}

} // namespace platform
