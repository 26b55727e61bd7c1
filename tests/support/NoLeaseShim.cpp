// Loaded into a program with LD_PRELOAD: every F_SETLEASE fails with EINVAL,
// as on a file system without leases (NFS, SMB, many FUSE file systems).
// Every other fcntl call goes on to the C library's.

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using Fcntl = int (*)(int, int, ...);

int Forwarded(Fcntl next, int fd, int command, void* argument) {
    if (command == F_SETLEASE) {
        errno = EINVAL;
        return -1;
    }
    return next(fd, command, argument);
}

Fcntl Next(const char* name) {
    return reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The argument is an int or a pointer, passed alike in a register.
extern "C" int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* const argument = va_arg(arguments, void*);
    va_end(arguments);
    static const Fcntl next = Next("fcntl");
    return Forwarded(next, fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* const argument = va_arg(arguments, void*);
    va_end(arguments);
    static const Fcntl next = Next("fcntl64");
    return Forwarded(next, fd, command, argument);
}
