// Loaded into a program with LD_PRELOAD: every fsync of a folder fails with
// EIO, as on a device that went away after the files' renames. Every other
// fsync goes on to the C library's.

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

extern "C" int fsync(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = EIO;
        return -1;
    }
    using Fsync = int (*)(int);
    static const auto next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}
