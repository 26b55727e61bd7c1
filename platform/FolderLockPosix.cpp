#include "platform/FolderLock.h"

#include "platform/ErrorStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FolderLock::~FolderLock() {
    if (m_handle >= 0) {
        ::close(static_cast<int>(m_handle)); // releases the lock
    }
}

int FolderLock::Take(const std::string& folder, bool exclusive, bool& busy) {
    busy = false;
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return StatusFromSystemError(errno);
    }
    // flock: tied to this open of the folder, so that it holds against the
    // same program in another process and ends with this process.
    int result;
    do {
        result = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        busy = errno == EWOULDBLOCK;
        // Otherwise (ENOLCK, EBADF on NFS, EOPNOTSUPP) a folder without
        // locks, converted as before.
        ::close(fd);
        return 0;
    }
    m_handle = fd;
    return 0;
}

} // namespace platform
