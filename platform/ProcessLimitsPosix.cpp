#include "platform/ProcessLimits.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// Descriptors counted one by one where /proc is missing: beyond these the
// count is only an estimate, and the limit then stands for the room.
constexpr int kCountedDescriptors = 4096;

std::size_t OpenDescriptors(std::size_t limit) {
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        std::size_t count = 0;
        while (const dirent* entry = ::readdir(folder)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        ::closedir(folder);
        return count > 0 ? count - 1 : 0; // the listing's own descriptor
    }
    std::size_t count = 0;
    const int last = limit < kCountedDescriptors ? static_cast<int>(limit) : kCountedDescriptors;
    for (int fd = 0; fd < last; ++fd) {
        count += ::fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    }
    return count;
}

} // namespace

void KeepRunningAtFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        // Refused, the limit stays as it was, and groups are sized to it.
        static_cast<void>(::setrlimit(RLIMIT_NOFILE, &limit));
    }
}

std::size_t OpenFileRoom() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= std::numeric_limits<std::size_t>::max()) {
        return std::numeric_limits<std::size_t>::max();
    }
    const auto soft = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t open = OpenDescriptors(soft);
    return open < soft ? soft - open : 0;
}

void ReserveOpenFiles(std::size_t count) {
    rlimit limit{};
    if (count < 2 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 2) {
        return;
    }
    const rlim_t top = std::min({static_cast<rlim_t>(count), limit.rlim_cur,
                                 static_cast<rlim_t>(std::numeric_limits<int>::max())}) -
                       1;
    // A copy of a standard descriptor at the lowest free number from `top` up
    // grows the table once; F_DUPFD, unlike dup2, closes nothing there.
    for (int standard = 0; standard <= 2; ++standard) {
        const int high = ::fcntl(standard, F_DUPFD_CLOEXEC, static_cast<int>(top));
        if (high >= 0) {
            ::close(high);
            return;
        }
        if (errno != EBADF) {
            return;
        }
    }
}

} // namespace platform
